// The manager's launch-at-login switch, its settings button and the permission buttons, carried out
// by the shell's parts over the demo desktop, with the login item in a private configuration folder.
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
#include "Zelvora/tests/LogTestSupport.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class LoginItemOverSimTest : public ::testing::Test {
 protected:
  // `installed`: the program sits in <folder>/prefix/bin beside its desktop entry; otherwise in a
  // build folder.
  void launch(bool installed) {
    const fs::path prefix = folder.path() / "prefix";
    fs::create_directories(prefix / "share" / "applications");
    testing::writeFile(prefix / "share" / "applications" / "zelvora.desktop", "[Desktop Entry]\n");
    auto borrowed = world.borrowed(test.ui());
    const fs::path executable = installed ? prefix / "bin" / "zelvora" : folder.path() / "build" / "Zelvora" / "zelvora";
    borrowed.loginItemPlace = LoginItemController::Place{executable, configHome};
    parts = std::make_shared<AppShellParts>(std::move(borrowed));
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }
  ~LoginItemOverSimTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }
  const ManagerSettings& settings() { return parts->managerModel().settings(); }
  const ManagerActions& actions() { return parts->managerModel().actions(); }
  std::string logged() {
    env.runUntilIdle();
    return testing::readFile(world.logFile.fileURL(0));
  }

  ui::testing::UiTestEnvironment test;
  runtime::TestEnv& env = test.env();
  testing::ShellTestWorld world{env};
  testing::TemporaryFolder& folder = world.folder;
  fs::path configHome = folder.path() / "config";
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(LoginItemOverSimTest, TheSwitchWritesTheEntryAndTheSettingsFollow) {
  launch(true);
  EXPECT_EQ(settings().launchAtLogin, LaunchAtLoginState::disabled);
  actions().setLaunchAtLogin(true);
  EXPECT_EQ(settings().launchAtLogin, LaunchAtLoginState::enabled);
  EXPECT_EQ(settings().launchAtLoginError, std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(configHome / "autostart" / "zelvora.desktop"));
  actions().setLaunchAtLogin(false);
  EXPECT_EQ(settings().launchAtLogin, LaunchAtLoginState::disabled);
  EXPECT_FALSE(fs::exists(configHome / "autostart" / "zelvora.desktop"));
}

// A failed change is logged and shown under the switch until a change succeeds; from a build folder
// the switch is unavailable with its reason.
TEST_F(LoginItemOverSimTest, AFailedChangeIsLoggedAndShownUntilOneSucceeds) {
  testing::writeFile(configHome, "a file where the folder should be");
  launch(true);
  actions().setLaunchAtLogin(true);
  EXPECT_EQ(settings().launchAtLogin, LaunchAtLoginState::disabled);
  ASSERT_TRUE(settings().launchAtLoginError);
  const std::string lead = L10n::LoginItem(world.l10n).enableFailed("");
  EXPECT_THAT(*settings().launchAtLoginError, HasSubstr(lead));
  EXPECT_THAT(logged(), HasSubstr("error [loginItem] LoginItemError: " + lead));

  fs::remove(configHome);
  actions().setLaunchAtLogin(true);
  EXPECT_EQ(settings().launchAtLogin, LaunchAtLoginState::enabled);
  EXPECT_EQ(settings().launchAtLoginError, std::nullopt);
}

TEST_F(LoginItemOverSimTest, FromABuildFolderTheSwitchIsUnavailableWithItsReason) {
  launch(false);
  const std::string reason = L10n::LoginItem(world.l10n).notFromAppBundle();
  EXPECT_EQ(settings().launchAtLogin, LaunchAtLoginState::unavailable);
  EXPECT_EQ(settings().launchAtLoginError, reason);
  actions().setLaunchAtLogin(true);
  EXPECT_EQ(settings().launchAtLogin, LaunchAtLoginState::unavailable);
  EXPECT_EQ(settings().launchAtLoginError, reason);
  EXPECT_THAT(logged(), HasSubstr("error [loginItem] LoginItemError: " + reason));
  EXPECT_FALSE(fs::exists(configHome));
}

// The permission button asks for the permission, brings the demo's settings window forward through
// its privacy address and starts the guide under it; the login-items button opens the autostart
// folder through the same opener.
TEST_F(LoginItemOverSimTest, ThePermissionButtonOpensTheDemoSettingsAndStartsTheGuide) {
  launch(true);
  desktop::SimFaults(*world.desktop.simulated()).setTrusted(false);
  actions().openPermissionSettings(Permission::accessibility);
  env.runUntilIdle();
  const auto* opener = dynamic_cast<const DemoOpener*>(parts->opening().opener.get());
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(opener->targets(), std::vector<std::string>{"zelvora-sim:privacy?Privacy_Accessibility"});
  auto& guide = parts->permissionGuide();
  ASSERT_TRUE(guide.flow());
  EXPECT_EQ(guide.flow()->permission, Permission::accessibility);
  EXPECT_EQ(guide.model().stage.get(), PermissionGuideStage::waiting);
  test.advance(PermissionGuideController::pollInterval);
  EXPECT_TRUE(guide.panelIfMade() && guide.panelIfMade()->isVisible()) << "the settings window was brought forward";

  actions().openLoginItemsSettings();
  env.runUntilIdle();
  EXPECT_EQ(opener->targets().back(), (configHome / "autostart").string());
}

}  // namespace
}  // namespace zelvora
