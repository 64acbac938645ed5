// What the shell writes into the manager's settings: which hiding settings are
// offered, the permissions, and the parts that exist only on some systems (the covered-source
// keeper, the updater) left out where they are absent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Zelvora/ManagerSettingsFilling.hpp"

namespace zelvora {
namespace {

L10n english() {
  return L10n(std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr);
}

TEST(ManagerSettingsFillingTests, HidingSettingsAreOfferedWithAStageUnlessTheSystemOrBuildLacksThem) {
  using R = UnavailableReason;
  struct Case {
    const char* name;
    CapabilityStatus status;
    bool hasSourceHiding;
    bool offered;
  };
  const Case cases[] = {
      {"no stage", CapabilityStatus::available(), false, false},
      {"available", CapabilityStatus::available(), true, true},
      {"degraded", CapabilityStatus::degraded(DegradedReason::occlusionSensitive), true, true},
      {"permission missing", CapabilityStatus::unavailable(R::permissionMissing(Permission::accessibility)), true, true},
      {"not probed yet", CapabilityStatus::unavailable(R::notProbed()), true, true},
      {"system unsupported", CapabilityStatus::unavailable(R::systemUnsupported()), true, false},
      {"not in this build", CapabilityStatus::unavailable(R::notIncludedInThisBuild()), true, false},
  };
  const L10n l10n = english();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManagerSettings settings(l10n);
    settings.canTakeOverSystemHiding = !c.offered;
    settings.canConfigureVirtualDisplay = !c.offered;
    fillSystemState(settings, {.takeOverSystemHiding = c.status, .hasSourceHiding = c.hasSourceHiding});
    EXPECT_EQ(settings.canTakeOverSystemHiding, c.offered);
    EXPECT_EQ(settings.canConfigureVirtualDisplay, c.offered);
  }
}

TEST(ManagerSettingsFillingTests, ARefreshReplacesBothPermissionsAndTheLanguageButNotAnUnreadLoginItem) {
  const L10n l10n = english();
  ManagerSettings settings(l10n);
  settings.permissions = {{Permission::accessibility, true}};
  settings.launchAtLogin = LaunchAtLoginState::requiresApproval;
  settings.launchAtLoginError = "refused";
  fillSystemState(settings, {.appLanguage = AppLanguage::english, .screenRecording = true, .accessibility = false});
  EXPECT_EQ(settings.permissions,
            (std::map<Permission, bool>{{Permission::screenRecording, true}, {Permission::accessibility, false}}));
  EXPECT_EQ(settings.appLanguage, AppLanguage::english);
  EXPECT_EQ(settings.launchAtLogin, LaunchAtLoginState::requiresApproval);
  EXPECT_EQ(settings.launchAtLoginError, "refused");
}

// After a failed change ("refused"), a read login item shows its state and keeps that text, unless
// it is unavailable, which shows why.
TEST(ManagerSettingsFillingTests, AReadLoginItemKeepsTheFailureTextUnlessItIsUnavailable) {
  const L10n l10n = english();
  struct Case {
    LaunchAtLoginState state;
    std::string reason;
    std::string error;
  };
  const Case cases[] = {
      {LaunchAtLoginState::requiresApproval, "", "refused"},
      {LaunchAtLoginState::enabled, "", "refused"},
      {LaunchAtLoginState::disabled, "", "refused"},
      {LaunchAtLoginState::unavailable, "Not run from an installed program", "Not run from an installed program"},
  };
  for (const auto& c : cases) {
    ManagerSettings settings(l10n);
    settings.launchAtLogin = LaunchAtLoginState::disabled;
    settings.launchAtLoginError = "refused";
    fillSystemState(settings, {.loginItem = LoginItemReading{c.state, c.reason}});
    EXPECT_EQ(settings.launchAtLogin, c.state) << c.error;
    EXPECT_EQ(settings.launchAtLoginError, c.error);
  }
}

TEST(ManagerSettingsFillingTests, WhatTheSystemLacksIsWrittenAsAbsent) {
  const L10n l10n = english();
  struct Case {
    const char* name;
    std::optional<bool> keeper;
    std::optional<bool> updater;
    bool canKeepCovered, keepsCovered;
  };
  const Case cases[] = {
      {"no keeper, no updater (Linux)", std::nullopt, std::nullopt, false, false},
      {"keeper off, updater on", false, true, true, false},
      {"keeper on", true, std::nullopt, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManagerSettings settings(l10n);
    settings.keepCoveredSourcesDrawing = !c.keepsCovered;
    settings.automaticallyChecksForUpdates = !c.updater.value_or(false);
    fillConfiguredSettings(settings, {.keepCoveredSourcesDrawing = c.keeper, .automaticallyChecksForUpdates = c.updater});
    EXPECT_EQ(settings.canKeepCoveredSourcesDrawing, c.canKeepCovered);
    EXPECT_EQ(settings.keepCoveredSourcesDrawing, c.keepsCovered);
    EXPECT_EQ(settings.automaticallyChecksForUpdates, c.updater);
    // Recording hotkeys and exporting the logs work everywhere.
    EXPECT_TRUE(settings.canRecordHotkeys);
    EXPECT_TRUE(settings.canExportLogs);
  }
}

TEST(ManagerSettingsFillingTests, AClearedHotkeyStaysClearedAndTheStoredDelayIsKept) {
  const L10n l10n = english();
  ManagerSettings settings(l10n);
  ASSERT_TRUE(settings.startPickingHotkey);
  fillConfiguredSettings(settings, {.startPickingHotkey = std::nullopt,
                                    .toggleAllPinsHotkey = Hotkey::startPicking,
                                    .selectionKeys = SelectionKeys::standard(),
                                    .webCardAutoSleep = WebCardAutoSleepPolicy(false, 30)});
  EXPECT_EQ(settings.startPickingHotkey, std::nullopt);
  EXPECT_EQ(settings.toggleAllPinsHotkey, Hotkey::startPicking);
  EXPECT_EQ(settings.selectionKeys, SelectionKeys::standard());
  EXPECT_FALSE(settings.webCardAutoSleep.isEnabled);
  EXPECT_EQ(settings.webCardAutoSleep.delayMinutes, 30);
}

}  // namespace
}  // namespace zelvora
