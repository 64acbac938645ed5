#include "PinUI/GeneralSettingsView.hpp"

#include <gtest/gtest.h>

#include "PinUI/PinMenu.hpp"
#include "PinUI/tests/SettingsPageFixture.hpp"

namespace zelvora {
namespace {

using testing::firstOfKind;
using testing::SettingsPageFixture;
using ui::NodeKind;

class GeneralSettingsViewTest : public ::testing::Test, public SettingsPageFixture {};

TEST_F(GeneralSettingsViewTest, TheStartupGroupFollowsTheLoginItemState) {
  struct Case {
    const char* name;
    std::optional<LaunchAtLoginState> state;
    std::optional<std::string> error;
    bool shown;
    bool isOn;
    bool enabled;
    bool banner;
  };
  const Case cases[] = {
      {"none read", std::nullopt, std::nullopt, false, false, true, false},
      {"enabled", LaunchAtLoginState::enabled, std::nullopt, true, true, true, false},
      {"disabled", LaunchAtLoginState::disabled, std::nullopt, true, false, true, false},
      {"waiting for approval, with an error", LaunchAtLoginState::requiresApproval, "Could not register.", true, true, true, true},
      {"unavailable", LaunchAtLoginState::unavailable, "No login items here.", true, false, false, false},
  };
  show(ManagerPage::general);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle([&](ManagerSettings& settings) {
      settings.launchAtLogin = c.state;
      settings.launchAtLoginError = c.error;
    });
    calls.clear();
    EXPECT_EQ(shows("settings.startup.section"), c.shown);
    EXPECT_EQ(shows("settings.launchAtLogin.approval.title"), c.banner);
    EXPECT_EQ(shows("settings.openSystemSettings"), c.banner);
    if (c.error) {
      EXPECT_NE(host->layout().find(*c.error), nullptr) << "the error is the section's footer";
    }
    if (!c.shown) {
      EXPECT_EQ(row("settings.launchAtLogin.title"), nullptr);
      continue;
    }
    const auto* toggle = control("settings.launchAtLogin.title");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->node->isOn, c.isOn);
    EXPECT_EQ(toggle->node->disabled, !c.enabled);
    EXPECT_EQ(host->toggle(settingsControlId("settings.launchAtLogin.title")), c.enabled);
    if (c.enabled) {
      EXPECT_EQ(calls, std::vector<std::string>{c.isOn ? "setLaunchAtLogin(false)" : "setLaunchAtLogin(true)"});
    } else {
      EXPECT_TRUE(calls.empty());
    }
    // The switch shows what the model holds, not what was asked for.
    test.runUntilIdle();
    EXPECT_EQ(control("settings.launchAtLogin.title")->node->isOn, c.isOn);
    if (c.banner) {
      calls.clear();
      EXPECT_TRUE(host->tap(text("settings.openSystemSettings")));
      EXPECT_EQ(calls, std::vector<std::string>{"openLoginItemsSettings()"});
    }
  }
}

TEST_F(GeneralSettingsViewTest, ASwitchOnlyAsksAndShowsTheModelsValueAtTheNextRender) {
  show(ManagerPage::general);
  const std::string hide = settingsControlId("settings.hideInScreenshots.title");
  ASSERT_TRUE(host->toggle(hide));
  EXPECT_EQ(calls, std::vector<std::string>{"setHidePinsInScreenshots(true)"});
  test.runUntilIdle();
  EXPECT_EQ(control("settings.hideInScreenshots.title")->node->isOn, false) << "the application refused";

  settle([](ManagerSettings& settings) { settings.hidePinsInScreenshots = true; });
  EXPECT_EQ(control("settings.hideInScreenshots.title")->node->isOn, true);
  ASSERT_TRUE(host->toggle(settingsControlId("settings.defaultKeepOnTop.title")));
  EXPECT_EQ(calls.back(), "setDefaultKeepOnTop(false)");

  // Callbacks assigned after the page was drawn are the ones called.
  ManagerActions replaced = model.actions();
  int later = 0;
  replaced.setHidePinsInScreenshots = [&later](bool) { ++later; };
  model.setActions(replaced);
  ASSERT_TRUE(host->toggle(hide));
  EXPECT_EQ(later, 1);
}

TEST_F(GeneralSettingsViewTest, ThePopUpsListTheirChoicesAndReportAPick) {
  show(ManagerPage::general);
  const auto picker = [&](std::string_view titleKey) { return firstOfKind(control(titleKey), NodeKind::picker); };
  const auto titles = [&](std::string_view titleKey) {
    std::vector<std::string> shown;
    for (const auto& item : picker(titleKey)->node->pickerItems) shown.push_back(item.isSeparator ? "-" : item.title);
    return shown;
  };
  EXPECT_EQ(titles("settings.language.title"),
            (std::vector<std::string>{text("settings.language.system"), "-", text("settings.language.simplifiedChinese"),
                                      text("settings.language.english")}));
  EXPECT_EQ(titles("settings.defaultOpacity.title"),
            (std::vector<std::string>{label(Opacity::full), label(Opacity::high), label(Opacity::medium), label(Opacity::low)}));
  EXPECT_EQ(titles("settings.deck.popOnChange.title"),
            (std::vector<std::string>{text("settings.deck.popOnChange.pop"), text("settings.deck.popOnChange.pulse")}));

  settle([](ManagerSettings& settings) {
    settings.appLanguage = AppLanguage::english;
    settings.deckPopsOnChange = false;
  });
  EXPECT_EQ(picker("settings.language.title")->node->selectedIndex, 3u);
  EXPECT_EQ(picker("settings.deck.popOnChange.title")->node->selectedIndex, 1u);

  ASSERT_TRUE(host->chooseLine(picker("settings.language.title")->identity, 2));
  ASSERT_TRUE(host->chooseLine(picker("settings.defaultOpacity.title")->identity, 3));
  ASSERT_TRUE(host->chooseLine(picker("settings.deck.popOnChange.title")->identity, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"setAppLanguage(1)", "setDefaultOpacity(3)", "setDeckPopsOnChange(true)"}));
  EXPECT_FALSE(host->chooseLine(picker("settings.language.title")->identity, 1)) << "the separator";
}

TEST_F(GeneralSettingsViewTest, AutoSleepOffKeepsShowingItsDelayDisabled) {
  show(ManagerPage::general);
  settle([](ManagerSettings& settings) { settings.webCardAutoSleep = WebCardAutoSleepPolicy(false, 30); });
  const auto* delay = firstOfKind(host->layout().find(GeneralSettingsView::autoSleepDelayId), NodeKind::picker);
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->node->selectedIndex, 2u);
  EXPECT_EQ(delay->node->pickerItems[2].title, l10n.format("settings.autoSleep.afterMinutes", {std::int64_t{30}}));
  EXPECT_TRUE(delay->node->disabled);
  EXPECT_FALSE(host->chooseLine(delay->identity, 0));
  const auto* toggle = host->layout().find(GeneralSettingsView::autoSleepSwitchId);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->node->isOn, false);
  ASSERT_TRUE(host->toggle(GeneralSettingsView::autoSleepSwitchId));

  settle([](ManagerSettings& settings) { settings.webCardAutoSleep = WebCardAutoSleepPolicy(true, 30); });
  delay = firstOfKind(host->layout().find(GeneralSettingsView::autoSleepDelayId), NodeKind::picker);
  ASSERT_TRUE(host->chooseLine(delay->identity, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"setWebCardAutoSleepEnabled(true)", "setWebCardAutoSleepMinutes(5)"}));
}

}  // namespace
}  // namespace zelvora
