// The application delegate over its real parts: the composition over the simulated desktop, the
// coordinator in a private data folder, the status menu on the test interface and the bridge on a
// private socket.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "PinUI/L10nAccessors.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/DemoDesktop.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using ::testing::HasSubstr;

class AppShellOverSimTest : public ::testing::Test {
 protected:
  AppShellOverSimTest() {
    parts = std::make_shared<AppShellParts>(world.borrowed(test.ui()));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [this] { ++quitRequests; }});
  }
  ~AppShellOverSimTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    desktop.release();
  }

  // Chooses an item of the status menu, as the user would after opening it.
  void choose(std::string_view key) {
    auto& menu = parts->menuBar();
    menu.statusItem()->open();
    const auto item = menu.menu()->item(l10n.string(key));
    ASSERT_NE(item, nullptr) << key;
    item->action();
  }

  ui::testing::UiTestEnvironment test;
  runtime::TestEnv& env = test.env();
  testing::ShellTestWorld world{env};
  testing::TemporaryFolder& folder = world.folder;
  DesktopChoice& desktop = world.desktop;
  LogFile& logFile = world.logFile;
  L10n& l10n = world.l10n;
  int quitRequests = 0;
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(AppShellOverSimTest, CapabilitiesReadBeforeTheProbeFollowOnlyTrustAndStage) {
  delegate->applicationDidFinishLaunching();
  const auto notProbed = CapabilityStatus::unavailable(UnavailableReason::notProbed());
  auto before = parts->menuBar().pinCapabilitiesProvider();
  EXPECT_EQ(before[Capability::shareFreeCapture], notProbed);
  EXPECT_EQ(before[Capability::globalHotkey], notProbed);
  EXPECT_EQ(before[Capability::elementTree], CapabilityStatus::available());
  EXPECT_NE(before[Capability::hideSource], notProbed);
  env.runUntilIdle();
  auto after = parts->menuBar().pinCapabilitiesProvider();
  EXPECT_TRUE(after[Capability::shareFreeCapture].isUsable());
  EXPECT_EQ(after[Capability::hideSource], before[Capability::hideSource]);
}

TEST_F(AppShellOverSimTest, TheMenusQuitRequestsQuitAndTheQuitEndsWithTheLogWritten) {
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  choose("menuBar.quit");
  EXPECT_EQ(quitRequests, 1);
  bool ended = false;
  runtime::TaskBody quit = [this, &ended]() -> runtime::Async<void> {
    co_await delegate->applicationShouldTerminate();
    ended = true;
  };
  runtime::spawn(env, env.mainActor(), "quit", std::move(quit));
  env.runUntilIdle();
  EXPECT_TRUE(ended);
  EXPECT_THAT(testing::readFile(logFile.fileURL(0)),
              HasSubstr("launch: version=1.2 (34) lite=false takeOverHiding=true keepCoveredDrawing=false"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "pins.json"));
}

// The settings pages show what this desktop offers: both permissions as the desktop answers them, the
// stage's settings once the probe ran, no covered-source switch, no updater, no login item from the
// build folder, the log export and the version; a grant seen by a later refresh reaches the permissions.
TEST_F(AppShellOverSimTest, TheManagersSettingsFollowWhatTheDesktopOffers) {
  ::zelvora::desktop::SimFaults(*desktop.simulated()).setTrusted(false);
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  const ManagerSettings& settings = parts->managerModel().settings();
  EXPECT_EQ(settings.permissions,
            (std::map<Permission, bool>{{Permission::screenRecording, true}, {Permission::accessibility, false}}));
  EXPECT_TRUE(settings.canTakeOverSystemHiding) << "a missing permission still offers the stage's settings";
  EXPECT_TRUE(settings.canConfigureVirtualDisplay);
  EXPECT_FALSE(settings.canKeepCoveredSourcesDrawing);
  EXPECT_EQ(settings.hiddenSourceCount, 0);
  EXPECT_TRUE(settings.canRecordHotkeys);
  EXPECT_EQ(settings.startPickingHotkey, Hotkey::startPicking);
  EXPECT_EQ(settings.selectionKeys, SelectionKeys::standard());
  EXPECT_TRUE(settings.canExportLogs);
  EXPECT_EQ(settings.automaticallyChecksForUpdates, std::nullopt);
  // The test program runs from the build folder, where there is no login item.
  EXPECT_EQ(settings.launchAtLogin, LaunchAtLoginState::unavailable);
  EXPECT_EQ(settings.launchAtLoginError, L10n::LoginItem(l10n).notFromAppBundle());
  EXPECT_EQ(settings.versionString, "Version 1.2 (34)");
  EXPECT_EQ(parts->managerModel().pinCapabilities()[Capability::elementTree],
            CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility)));

  ::zelvora::desktop::SimFaults(*desktop.simulated()).setTrusted(true);
  parts->refreshSystemState();
  EXPECT_TRUE(parts->managerModel().settings().permissions.at(Permission::accessibility));
}

// Configuring the manager reads the system's state at once, before the launch task's probe: the
// permissions and the capabilities are there as soon as the synchronous launch steps ran.
TEST_F(AppShellOverSimTest, ConfiguringTheManagerReadsTheSystemStateBeforeTheProbe) {
  ::zelvora::desktop::SimFaults(*desktop.simulated()).setTrusted(false);
  EXPECT_TRUE(parts->managerModel().settings().permissions.empty());
  delegate->applicationDidFinishLaunching();
  const ManagerSettings& settings = parts->managerModel().settings();
  EXPECT_EQ(settings.permissions,
            (std::map<Permission, bool>{{Permission::screenRecording, true}, {Permission::accessibility, false}}));
  EXPECT_EQ(parts->managerModel().pinCapabilities()[Capability::elementTree],
            CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility)));
}

// On the demo desktop the guide sits under the settings application's window once it shows, and
// reports the grant when the simulated trust turns on.
TEST_F(AppShellOverSimTest, ThePermissionGuideFollowsTheDemoSettingsWindowAndReportsTheGrant) {
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  int grants = 0;
  parts->onPermissionGranted([&] { ++grants; });
  ::zelvora::desktop::SimFaults(*desktop.simulated()).setTrusted(false);
  auto& guide = parts->permissionGuide();
  guide.start(Permission::accessibility, PermissionGuideStage::waiting);
  test.advance(PermissionGuideController::pollInterval);
  EXPECT_FALSE(guide.panelIfMade());  // the settings window is not open yet

  ASSERT_TRUE(showDemoSettingsWindow(*desktop.simulated()));
  test.advance(PermissionGuideController::pollInterval);
  ASSERT_TRUE(guide.panelIfMade() && guide.panelIfMade()->isVisible());
  // The demo's settings window: top-left (420, 160), 640 x 480, on a 900 point high display.
  const Rect panel = guide.panelIfMade()->frame();
  EXPECT_EQ(panel.maxY(), 900 - 160 - 480 - 12);
  EXPECT_EQ(panel.midX(), 420 + 320);
  EXPECT_TRUE(guide.model().dragURL.get() == std::nullopt);

  ::zelvora::desktop::SimFaults(*desktop.simulated()).setTrusted(true);
  test.advance(std::chrono::seconds(1));
  EXPECT_EQ(grants, 1);
}

}  // namespace
}  // namespace zelvora

namespace zelvora {
namespace {

// The manager's actions the parts carry out: each writes its preference and the settings' field.
class ManagerActionsOverSimTest : public AppShellOverSimTest {
 protected:
  ManagerActionsOverSimTest() {
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }
  const ManagerActions& actions() { return parts->managerModel().actions(); }
  const ManagerSettings& settings() { return parts->managerModel().settings(); }
  AppPreferences& preferences = world.preferences;
};

TEST_F(ManagerActionsOverSimTest, TheStageSwitchWritesOnlyThePreferenceAndTheField) {
  actions().setVirtualDisplayRetina(true);
  EXPECT_TRUE(preferences.virtualDisplayRetina());
  EXPECT_TRUE(settings().virtualDisplayRetina);
}

TEST_F(ManagerActionsOverSimTest, TheWebCardSwitchKeepsTheStoredDelay) {
  struct Case {
    std::int64_t stored;
    std::int64_t shown;
  };
  for (const Case c : {Case{30, 30}, Case{7, 10}}) {
    SCOPED_TRACE(c.stored);
    preferences.setWebCardAutoSleepMinutes(c.stored);
    actions().setWebCardAutoSleepEnabled(false);
    EXPECT_FALSE(preferences.webCardAutoSleepEnabled());
    EXPECT_EQ(settings().webCardAutoSleep, WebCardAutoSleepPolicy(false, c.shown));
  }
}

TEST_F(ManagerActionsOverSimTest, RecordingAGlobalHotkeyShowsTheStoredOneOrTheRefusal) {
  const Hotkey controlOptionD{2, Hotkey::Modifiers{Hotkey::Modifiers::control, Hotkey::Modifiers::option}};
  const auto before = settings().toggleAllPinsHotkey;
  EXPECT_EQ(actions().setToggleAllPinsHotkey(Hotkey::startPicking),
            l10n.format("hotkey.error.usedByAction", {l10n.string("hotkey.action.startPicking")}));
  EXPECT_EQ(settings().toggleAllPinsHotkey, before);
  EXPECT_EQ(actions().setToggleAllPinsHotkey(controlOptionD), std::nullopt);
  EXPECT_EQ(settings().toggleAllPinsHotkey, controlOptionD);
}

}  // namespace
}  // namespace zelvora
