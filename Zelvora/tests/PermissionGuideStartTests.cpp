// Starting the permission guide over desktops that answer as X11 does: Accessibility is the
// accessibility bus's status (off until requested; requesting turns it on), screen recording is
// always allowed. The guide's stage, the requests made, the settings page opened (none on X11) and
// what the next refresh of the permissions reads.
#include "Zelvora/PermissionGuideStart.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Zelvora/ManagerSettingsFilling.hpp"

namespace zelvora {
namespace {

// The accessibility bus's status and whether event taps can be made; every call recorded.
struct X11StyleDesktop {
  bool statusEnabled = false;
  bool tapsWork = true;
  std::vector<std::string> calls;
  std::optional<std::pair<Permission, PermissionGuideStage>> started;

  PermissionGuideSteps steps(bool hasSettingsPage) {
    PermissionGuideSteps steps{
        .hasAccessibility = [this] { return statusEnabled; },
        .isAccessibilityEffective = [this] { return statusEnabled && tapsWork; },
        .requestAccessibility =
            [this] {
              calls.push_back("requestAccessibility");
              statusEnabled = true;
            },
        .requestScreenRecording = [this] { calls.push_back("requestScreenRecording"); },
        .openSettings = {},
        .startGuide =
            [this](Permission permission, PermissionGuideStage stage) {
              calls.push_back("startGuide");
              started = {permission, stage};
            },
    };
    if (hasSettingsPage) steps.openSettings = [this](Permission) { calls.push_back("openSettings"); };
    return steps;
  }
  // The permissions as the next refresh of the system state writes them.
  std::map<Permission, bool> refreshed() {
    const L10n l10n(std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; },
                    nullptr);
    ManagerSettings settings(l10n);
    fillSystemState(settings, SystemState{.screenRecording = true, .accessibility = statusEnabled && tapsWork});
    return settings.permissions;
  }
};

TEST(PermissionGuideStartTests, TheStageAndTheStepsFollowWhatTheDesktopAnswers) {
  using Stage = PermissionGuideStage;
  struct Case {
    const char* name;
    bool statusEnabled, tapsWork, hasSettingsPage;
    Permission permission;
    bool grantedBefore;
    Stage stage;
    std::vector<std::string> calls;
    bool grantedAfter;
  };
  const Case cases[] = {
      {"status off: waiting, and the request sets the status", false, true, false, Permission::accessibility, false,
       Stage::waiting, {"requestAccessibility", "startGuide"}, true},
      {"trusted but no tap: a stale grant", true, false, false, Permission::accessibility, false, Stage::stale,
       {"requestAccessibility", "startGuide"}, false},
      {"status on with taps: waits for the grant it sees at the first poll", true, true, false,
       Permission::accessibility, true, Stage::waiting, {"requestAccessibility", "startGuide"}, true},
      {"a desktop with a settings page opens it between the request and the guide", false, true, true,
       Permission::accessibility, false, Stage::waiting, {"requestAccessibility", "openSettings", "startGuide"}, true},
      {"screen recording: granted with no request of Accessibility", false, true, false, Permission::screenRecording,
       false, Stage::waiting, {"requestScreenRecording", "startGuide"}, false},
  };
  for (const auto& c : cases) {
    X11StyleDesktop desktop;
    desktop.statusEnabled = c.statusEnabled;
    desktop.tapsWork = c.tapsWork;
    EXPECT_EQ(desktop.refreshed().at(Permission::accessibility), c.grantedBefore) << c.name;
    EXPECT_TRUE(desktop.refreshed().at(Permission::screenRecording)) << c.name;
    const Stage stage = showPermissionGuide(c.permission, desktop.steps(c.hasSettingsPage));
    EXPECT_EQ(stage, c.stage) << c.name;
    EXPECT_EQ(desktop.started, std::make_optional(std::pair{c.permission, c.stage})) << c.name;
    EXPECT_EQ(desktop.calls, c.calls) << c.name;
    EXPECT_EQ(desktop.refreshed().at(Permission::accessibility), c.grantedAfter) << c.name;
  }
}

}  // namespace
}  // namespace zelvora
