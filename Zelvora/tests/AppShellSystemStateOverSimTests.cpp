// The shell's own view of the system over its real parts on the simulated desktop: the capability
// table following the Accessibility grant, the permission guide of a stale grant, and a change of
// interface language with the real string tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/UserDefaultsLanguagePreference.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Desktop/testing/SimInputFaults.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

std::optional<std::string> noEnvironment(std::string_view) { return std::nullopt; }

class SystemStateOverSimTest : public ::testing::Test {
 protected:
  SystemStateOverSimTest() {
    // The world's parts, over texts read from the real tables in the language stored in the world's
    // settings.
    auto from = world.borrowed(test.ui());
    parts = std::make_shared<AppShellParts>(AppShellParts::Borrowed{
        .env = from.env,
        .ui = from.ui,
        .l10n = l10n,
        .desktop = from.desktop,
        .preferences = from.preferences,
        .defaults = from.defaults,
        .debugLog = from.debugLog,
        .systemLog = from.systemLog,
        .engineLog = from.engineLog,
        .environment = from.environment,
        .argv0 = from.argv0,
        .installLocationFacts = from.installLocationFacts,
        .bridgeSocketPath = from.bridgeSocketPath,
        .browserConfigFolder = from.browserConfigFolder,
        .shortVersion = from.shortVersion,
        .buildNumber = from.buildNumber,
    });
    delegate = AppDelegate::make(env, parts, {"1.2 (34)", [] {}});
  }
  ~SystemStateOverSimTest() override {
    delegate.reset();
    parts.reset();
    env.runUntilIdle();
    world.desktop.release();
  }

  void report(ui::ApplicationEvents::Kind kind) {
    test.ui().applicationEvents().report(kind);
    env.runUntilIdle();
  }
  std::vector<std::string> languageLines() {
    std::vector<std::string> lines;
    for (auto& line : testing::messageLines(world.logFile.fileURL(0))) {
      if (line.starts_with("language: ")) lines.push_back(line);
    }
    return lines;
  }
  desktop::Sim& sim() { return *world.desktop.simulated(); }
  const ManagerSettings& settings() { return parts->managerModel().settings(); }

  ui::testing::UiTestEnvironment test;
  runtime::TestEnv& env = test.env();
  testing::ShellTestWorld world{env};
  UserDefaultsLanguagePreference preference{world.defaults};
  L10n l10n{ZELVORA_SOURCE_BUNDLE_DIR, [this] { return gatherLanguageInputs(noEnvironment, preference); }, nullptr};
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

// The element tree follows the grant at the next read of the table, and the hiding entries, which
// depend on it, with it.
TEST_F(SystemStateOverSimTest, GrantingAccessibilityChangesTheElementTreeAndTheHidingEntriesAtTheNextRead) {
  desktop::SimFaults(sim()).setTrusted(false);
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  const auto missing = CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility));
  const auto before = delegate->pinCapabilities();
  EXPECT_EQ(before[Capability::elementTree], missing);
  EXPECT_EQ(before[Capability::hideSource], missing);
  EXPECT_EQ(before[Capability::takeOverSystemHiding], missing);

  desktop::SimFaults(sim()).setTrusted(true);
  const auto after = delegate->pinCapabilities();
  EXPECT_EQ(after[Capability::elementTree], CapabilityStatus::available());
  EXPECT_EQ(after[Capability::hideSource], CapabilityStatus::available());
  EXPECT_EQ(after[Capability::takeOverSystemHiding], CapabilityStatus::available());
  // The manager's copy is the one the last refresh gave it.
  EXPECT_EQ(parts->managerModel().pinCapabilities()[Capability::elementTree], missing);
  parts->refreshSystemState();
  EXPECT_EQ(parts->managerModel().pinCapabilities()[Capability::hideSource], CapabilityStatus::available());
}

// Trusted, but no tap can be made: the settings show Accessibility missing, and its button opens the
// guide in the stale stage.
TEST_F(SystemStateOverSimTest, AStaleAccessibilityGrantShowsAsMissingAndOpensTheGuideStale) {
  desktop::SimFaults(sim()).setTrusted(true);
  desktop::SimInputFaults(sim()).refuseEventTaps(true);
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  EXPECT_FALSE(settings().permissions.at(Permission::accessibility));
  EXPECT_TRUE(settings().permissions.at(Permission::screenRecording));

  std::vector<Permission> opened;
  parts->openPermissionSettings = [&opened](Permission permission) { opened.push_back(permission); };
  parts->managerModel().actions().openPermissionSettings(Permission::accessibility);
  const auto& flow = parts->permissionGuide().flow();
  ASSERT_TRUE(flow.has_value());
  EXPECT_EQ(flow->permission, Permission::accessibility);
  EXPECT_EQ(flow->stage, PermissionGuideStage::stale);
  EXPECT_EQ(opened, std::vector<Permission>{Permission::accessibility});

  parts->managerModel().actions().openPermissionSettings(Permission::screenRecording);
  EXPECT_EQ(parts->permissionGuide().flow()->permission, Permission::screenRecording);
  EXPECT_EQ(parts->permissionGuide().flow()->stage, PermissionGuideStage::waiting);
  parts->permissionGuide().stop();
}

// Choosing another language relabels the picker, the special windows' names and the version once;
// an activation afterwards reads the language again and, with nothing changed, relabels nothing.
// A choice stored behind the program's back is taken at the next activation.
TEST_F(SystemStateOverSimTest, ALanguageSwitchRelabelsOnceAndALaterActivationOnlyReloads) {
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  ASSERT_EQ(l10n.language(), "en");
  ASSERT_EQ(settings().versionString, "Version 1.2 (34)");

  parts->managerModel().actions().setAppLanguage(AppLanguage::simplifiedChinese);
  env.runUntilIdle();
  EXPECT_EQ(l10n.language(), "zh-Hans");
  EXPECT_EQ(parts->pickerModel()->labels().wholeWindow, "整个窗口");
  const auto names = parts->composition()->windows()->displayNames();
  EXPECT_EQ(names.desktopWidget, "桌面小组件");
  EXPECT_EQ(names.unknownApp, "未知应用");
  EXPECT_EQ(settings().versionString, "版本 1.2（34）");
  EXPECT_EQ(settings().appLanguage, AppLanguage::simplifiedChinese);
  EXPECT_EQ(languageLines(), std::vector<std::string>{"language: simplifiedChinese"});

  report(ui::ApplicationEvents::Kind::activation);
  report(ui::ApplicationEvents::Kind::localeChange);
  EXPECT_EQ(languageLines(), std::vector<std::string>{"language: simplifiedChinese"});

  preference.setAppLanguage("en");
  report(ui::ApplicationEvents::Kind::activation);
  EXPECT_EQ(l10n.language(), "en");
  EXPECT_EQ(parts->pickerModel()->labels().wholeWindow, l10n.string("picker.wholeWindow"));
  EXPECT_EQ(settings().versionString, "Version 1.2 (34)");
  EXPECT_EQ(languageLines(), (std::vector<std::string>{"language: simplifiedChinese", "language: english"}));

  // Once the observers are gone, an activation reads nothing.
  parts->removeLanguageObservers();
  preference.setAppLanguage("zh-Hans");
  report(ui::ApplicationEvents::Kind::activation);
  EXPECT_EQ(l10n.language(), "en");
}

}  // namespace
}  // namespace zelvora
