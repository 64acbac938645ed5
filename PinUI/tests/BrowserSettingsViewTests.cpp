#include "PinUI/BrowserSettingsView.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/SettingsPageFixture.hpp"

namespace zelvora {
namespace {

using testing::SettingsPageFixture;
using ui::NodeKind;

class BrowserSettingsViewTest : public ::testing::Test, public SettingsPageFixture {
 protected:
  BrowserSettingsViewTest() {
    ManagerActions actions = model.actions();
    actions.refreshBrowserExtensionState = [this] { ++refreshes; };
    actions.clearWebData = [this] { calls.push_back("clearWebData()"); };
    actions.performChromeExtensionAction = [this](const ChromeExtensionRowAction& action) { performed.push_back(action); };
    model.setActions(std::move(actions));
  }

  const ui::LaidOutNode* profileRow(const std::string& id, std::size_t occurrence = 0) const {
    return host->layout().find(PinSection::rowNodeId(PinFormResolvedID::keyed(id, occurrence)));
  }

  int refreshes = 0;
  std::vector<ChromeExtensionRowAction> performed;
};

TEST_F(BrowserSettingsViewTest, RefreshesAtOnceAndEveryTwoSecondsWhileShown) {
  show(ManagerPage::browser);
  test.runUntilIdle();
  EXPECT_EQ(refreshes, 1);
  test.advance(std::chrono::milliseconds(1999));
  EXPECT_EQ(refreshes, 1);
  test.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(refreshes, 2);
  test.advance(std::chrono::seconds(4));
  EXPECT_EQ(refreshes, 4);

  settle([](ManagerSettings& settings) { settings.chromeExtensionRows = {}; });
  EXPECT_EQ(refreshes, 4) << "a redraw starts no second refresh";
  model.setPage(ManagerPage::general);
  test.runUntilIdle();
  test.advance(std::chrono::seconds(10));
  EXPECT_EQ(refreshes, 4);
}

TEST_F(BrowserSettingsViewTest, ARefreshThatWritesTheRowsWhileThePageIsFirstDrawnIsShown) {
  ManagerActions actions = model.actions();
  actions.refreshBrowserExtensionState = [this] {
    ++refreshes;
    model.modifySettings([this](ManagerSettings& settings) {
      settings.chromeExtensionRows = {ChromeExtensionRow{.id = "chrome:" + std::to_string(refreshes),
                                                         .title = "Home",
                                                         .avatar = std::nullopt,
                                                         .tone = ChromeExtensionStatusTone::live,
                                                         .statusText = "Connected",
                                                         .action = std::nullopt}};
    });
  };
  model.setActions(std::move(actions));
  show(ManagerPage::browser);
  test.runUntilIdle();
  EXPECT_EQ(refreshes, 1);
  EXPECT_NE(profileRow("chrome:1"), nullptr);
  test.advance(BrowserSettingsView::refreshInterval);
  EXPECT_EQ(refreshes, 2);
  EXPECT_NE(profileRow("chrome:2"), nullptr);
}

TEST_F(BrowserSettingsViewTest, DrawsEachProfileRowAndPassesItsActionOn) {
  ChromeExtensionRow stale{.id = "chrome:Default",
                           .title = "Work",
                           .avatar = ChromeExtensionRow::Avatar{"W", std::nullopt},
                           .tone = ChromeExtensionStatusTone::stale,
                           .statusText = "Needs repair",
                           .action = ChromeExtensionRowAction::repair()};
  ChromeExtensionRow twin{.id = "chrome:Profile 1",
                          .title = "Work",
                          .avatar = std::nullopt,
                          .tone = ChromeExtensionStatusTone::live,
                          .statusText = "Connected",
                          .action = std::nullopt};
  show(ManagerPage::browser);
  settle([&](ManagerSettings& settings) { settings.chromeExtensionRows = {stale, twin}; });

  const auto* first = profileRow("chrome:Default");
  const auto* second = profileRow("chrome:Profile 1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr) << "equal titles, different ids: two rows";
  EXPECT_NE(first->find("W"), nullptr);
  const auto* status = first->find("Needs repair");
  ASSERT_NE(status, nullptr);
  EXPECT_NE(first->find(text("extensionStatus.action.repair")), nullptr);
  EXPECT_EQ(second->find(text("extensionStatus.action.repair")), nullptr) << "no action, no button";

  ASSERT_TRUE(host->tap(text("extensionStatus.action.repair")));
  EXPECT_EQ(performed, std::vector<ChromeExtensionRowAction>{ChromeExtensionRowAction::repair()});
  ASSERT_TRUE(host->tap(text("settings.webData.clear")));
  EXPECT_EQ(calls, std::vector<std::string>{"clearWebData()"});
}

TEST_F(BrowserSettingsViewTest, WithoutRowsOnlyTheWebCardsSectionShows) {
  show(ManagerPage::browser);
  settle([](ManagerSettings& settings) { settings.chromeExtensionRows = {}; });
  EXPECT_FALSE(shows("settings.browserExtension.section"));
  EXPECT_FALSE(shows("settings.browserExtension.footer"));
  EXPECT_TRUE(shows("settings.webCards.section"));
  EXPECT_NE(row("settings.webData.title"), nullptr);
}

TEST(BrowserSettingsViewActions, EachActionHasItsLabel) {
  SettingsPageFixture fixture;
  const std::pair<ChromeExtensionRowAction, const char*> cases[] = {
      {ChromeExtensionRowAction::install(std::nullopt), "extensionStatus.action.install"},
      {ChromeExtensionRowAction::enableInChrome("Default", "abc"), "extensionStatus.action.enableInChrome"},
      {ChromeExtensionRowAction::connect(), "extensionStatus.action.connect"},
      {ChromeExtensionRowAction::repair(), "extensionStatus.action.repair"},
  };
  for (const auto& [action, key] : cases) EXPECT_EQ(BrowserSettingsView::actionTitle(action, fixture.l10n), fixture.text(key)) << key;
}

}  // namespace
}  // namespace zelvora
