#include "PinUI/PermissionsSettingsView.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/SettingsPageFixture.hpp"

namespace zelvora {
namespace {

using testing::firstOfKind;
using testing::SettingsPageFixture;
using ui::NodeKind;

class PermissionsSettingsViewTest : public ::testing::Test, public SettingsPageFixture {
 protected:
  // The status text and whether the row offers the way to the system settings.
  std::pair<std::string, bool> state(std::string_view titleKey) const {
    const auto* trailing = control(titleKey);
    if (!trailing) return {"no row", false};
    std::string status;
    for (const char* key : {"settings.permission.granted", "settings.permission.notGranted"}) {
      if (trailing->find(text(key))) status = key;
    }
    return {status, trailing->find(text("settings.openSystemSettings")) != nullptr};
  }
};

TEST_F(PermissionsSettingsViewTest, AMissingPermissionOffersTheSystemSettingsAndAGrantedOneDoesNot) {
  struct Case {
    const char* name;
    std::map<Permission, bool> permissions;
    bool screenGranted, accessibilityGranted;
  };
  const Case cases[] = {
      {"none reported", {}, false, false},
      {"screen recording held", {{Permission::screenRecording, true}, {Permission::accessibility, false}}, true, false},
      {"both held", {{Permission::screenRecording, true}, {Permission::accessibility, true}}, true, true},
  };
  show(ManagerPage::permissions);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle([&](ManagerSettings& settings) { settings.permissions = c.permissions; });
    const auto expected = [](bool granted) {
      return std::pair<std::string, bool>{granted ? "settings.permission.granted" : "settings.permission.notGranted", !granted};
    };
    EXPECT_EQ(state("settings.permission.screenRecording.title"), expected(c.screenGranted));
    EXPECT_EQ(state("settings.permission.accessibility.title"), expected(c.accessibilityGranted));
    const auto* screenDot = firstOfKind(control("settings.permission.screenRecording.title"), NodeKind::statusLine);
    ASSERT_NE(screenDot, nullptr);
  }
  EXPECT_TRUE(shows("settings.permissions.footer"));
}

TEST_F(PermissionsSettingsViewTest, TheAccessibilityButtonAsksForAccessibility) {
  show(ManagerPage::permissions);
  settle([](ManagerSettings& settings) { settings.permissions = {{Permission::screenRecording, true}}; });
  ASSERT_TRUE(host->tap(text("settings.openSystemSettings")));
  EXPECT_EQ(calls, std::vector<std::string>{"openPermissionSettings(accessibility)"});
}

TEST_F(PermissionsSettingsViewTest, AboutShowsOnlyWhatTheApplicationOffers) {
  struct Case {
    const char* name;
    std::optional<bool> checks;
    bool exports;
  };
  const Case cases[] = {{"neither", std::nullopt, false}, {"an updater checking by hand", false, false}, {"log export", std::nullopt, true}};
  show(ManagerPage::about);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle([&](ManagerSettings& settings) {
      settings.versionString = "Version 1.4 (212)";
      settings.automaticallyChecksForUpdates = c.checks;
      settings.canExportLogs = c.exports;
    });
    const auto* icon = host->layout().find(AboutSettingsView::iconId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->frame.size, (Size{64, 64}));
    EXPECT_NE(host->layout().find(AboutSettingsView::productName), nullptr);
    const auto* version = host->layout().find(AboutSettingsView::versionId);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->displayText, "Version 1.4 (212)");
    EXPECT_TRUE(version->node->textSelectable) << "the version can be copied";
    EXPECT_EQ(shows("settings.updates.section"), c.checks.has_value());
    EXPECT_EQ(row("settings.checkForUpdates.title") != nullptr, c.checks.has_value());
    if (c.checks) {
      EXPECT_EQ(control("settings.autoUpdate.title")->node->isOn, *c.checks);
    }
    EXPECT_EQ(row("settings.diagnostics.title") != nullptr, c.exports);
  }
  calls.clear();
  ASSERT_TRUE(host->tap(text("settings.diagnostics.export")));
  settle([](ManagerSettings& settings) { settings.automaticallyChecksForUpdates = false; });
  ASSERT_TRUE(host->toggle(settingsControlId("settings.autoUpdate.title")));
  ASSERT_TRUE(host->tap(text("settings.checkForUpdates.button")));
  EXPECT_EQ(calls, (std::vector<std::string>{"exportLogs()", "setAutomaticallyChecksForUpdates(true)", "checkForUpdates()"}));
}

}  // namespace
}  // namespace zelvora
