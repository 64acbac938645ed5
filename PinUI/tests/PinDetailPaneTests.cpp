#include "PinUI/PinDetailPaneView.hpp"

#include <gtest/gtest.h>

#include "PinUI/PinDetailActionBar.hpp"
#include "PinUI/PinDetailSettingsSections.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinMenu.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/tests/PinsPageFixture.hpp"
#include "PinUI/tests/ResolvedColor.hpp"

namespace zelvora {
namespace {

using testing::capturePin;
using testing::desktopWidgetPin;
using testing::resolved;
using testing::webPin;

const ui::LaidOutNode* firstOfKind(const ui::LaidOutNode* node, ui::NodeKind kind) {
  if (!node) return nullptr;
  if (node->kind() == kind) return node;
  for (const auto& child : node->children) {
    if (const auto* found = firstOfKind(&child, kind)) return found;
  }
  return nullptr;
}

class PinDetailPaneTests : public ::testing::Test, public testing::PinsPageFixture {
 protected:
  // Shows the pane `width` wide over rows of `specs` (with `status` on each).
  void showPane(const std::vector<PinSpec>& specs, double width = 560, std::optional<PinListStatus> status = std::nullopt) {
    std::vector<PinRow> rows;
    for (const PinSpec& spec : specs) rows.emplace_back(spec, false, status);
    model.setRows(std::move(rows));
    paneWidth = width;
    host = test.ui().makeDeclarativeHost(
        [this](const ui::DeclarativeEnvironment& environment) {
          return PinDetailPaneView{model, l10n, icons, times, test.ui(), interactions, paneWidth}.body(environment);
        },
        width);
    host->setSize({width, 900});
    test.runUntilIdle();
  }
  std::string text(std::string_view key) const { return l10n.string(key); }
  // The titles of the action bar's buttons in its one-row arrangement, close last.
  std::vector<std::string> actionTitles() const {
    std::vector<std::string> titles;
    const auto* bar = laid(PinDetailActionBar::oneRowId);
    if (!bar) bar = laid(PinDetailActionBar::twoRowsId);
    const auto walk = [&](const auto& self, const ui::LaidOutNode& node) -> void {
      if (node.kind() == ui::NodeKind::button) titles.push_back(node.node->title);
      for (const auto& child : node.children) self(self, child);
    };
    if (bar) walk(walk, *bar);
    return titles;
  }
  const ui::ViewNode* action(std::string_view key) const { return host->find("detail.action." + text(key)); }
  const ui::LaidOutNode* control(const std::string& title) const { return laid(PinDetailSettingsSections::controlId(title)); }

  PinInteractionStates interactions{test.ui().observation()};
  double paneWidth = 560;
};

TEST_F(PinDetailPaneTests, theThumbnailNarrowsWithThePane) {
  struct Case {
    double available;
    Size size;
  };
  const Case cases[] = {{379, {209, 131}}, {380, {224, 140}}, {600, {224, 140}}, {350, {180, 113}}, {300, {136, 85}}, {0, {136, 85}}};
  for (const Case& c : cases) EXPECT_EQ(PinDetailPaneView::thumbnailSize(c.available), c.size) << c.available;
}

TEST_F(PinDetailPaneTests, withoutPinsThePaneIsAnEmptySurface) {
  showPane({});
  EXPECT_FALSE(laid(PinDetailPaneView::titleId));
  EXPECT_FALSE(laid(PinDetailActionBar::closeId));
  EXPECT_EQ(resolved(host->layout().node->background), resolved(PinColor::bgWindow()));
}

TEST_F(PinDetailPaneTests, theStatusLineAndBannerFollowFreezingAndTheListStatus) {
  PinSpec frozen = capturePin();
  frozen.frozen = FrozenSnapshot{{100, 80}, Date{}};
  const PinListStatus needsLogin(PinListStatus::Kind::needsLogin);
  const PinListStatus sourceLost(PinListStatus::Kind::sourceLost);
  struct Case {
    const char* name;
    PinSpec spec;
    std::optional<PinListStatus> status;
    std::optional<PinStatusTone> dot;  // none: the snowflake
    bool banner;
  };
  const Case cases[] = {
      {"frozen with a status", frozen, needsLogin, std::nullopt, false},
      {"needs login", capturePin(), needsLogin, PinStatusTone::stale, true},
      {"source lost", capturePin(), sourceLost, PinStatusTone::lost, true},
      {"live", capturePin(), std::nullopt, PinStatusTone::live, false},
  };
  for (const Case& c : cases) {
    showPane({c.spec}, 560, c.status);
    const auto* status = laid(PinDetailPaneView::statusId);
    ASSERT_TRUE(status) << c.name;
    const auto* dot = status->find(PinStatusDot::coreId);
    if (c.dot) {
      ASSERT_TRUE(dot) << c.name;
      EXPECT_EQ(resolved(dot->node->fill), resolved(c.dot->color())) << c.name;
    } else {
      EXPECT_FALSE(dot) << c.name;
      EXPECT_TRUE(status->find("snowflake")) << c.name;
    }
    EXPECT_EQ(bool(laid(PinDetailPaneView::bannerId)), c.banner) << c.name;
    if (c.banner) {
      EXPECT_TRUE(laid(PinDetailPaneView::bannerId)->find(c.status->detail(l10n))) << c.name;
    }
  }
}

TEST_F(PinDetailPaneTests, aWebPinShowsItsPageAndTheValuesOfBothRowsLineUp) {
  for (const PinSpec& spec : {webPin("https://www.example.com/inbox?x=1"), capturePin()}) {
    showPane({spec});
    const bool web = spec.content.web() != nullptr;
    EXPECT_EQ(bool(host->find(text("detail.webPage"))), web);
    EXPECT_EQ(bool(host->find(text("detail.sourceWindow"))), !web);
    const auto* first = laid(PinDetailPaneView::firstValueId);
    const auto* second = laid(PinDetailPaneView::secondValueId);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->frame.minX(), second->frame.minX()) << "the region's empty icon slot keeps them in line";
  }
  EXPECT_EQ(laid(PinDetailPaneView::firstValueId)->node->title, "Shopping");
}

TEST_F(PinDetailPaneTests, theActionBarOffersTheCommandsOfALiveOrFrozenPin) {
  PinSpec frozenWeb = webPin("https://example.com");
  frozenWeb.frozen = FrozenSnapshot{{100, 80}, Date{}};
  PinSpec frozenCapture = capturePin();
  frozenCapture.frozen = FrozenSnapshot{{100, 80}, Date{}};
  const PinMenu menu(l10n);
  struct Case {
    const char* name;
    PinSpec spec;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"live capture", capturePin(),
       {text("detail.showPin"), text("detail.showSourceWindow"), text("menu.repick"), text("menu.freeze"), text("detail.closePin")}},
      {"live web", webPin("https://example.com"),
       {text("detail.showPin"), text("detail.openOriginalPage"), text("menu.reloadPage"), text("menu.freeze"), text("detail.closePin")}},
      {"frozen capture", frozenCapture,
       {text("menu.unfreeze"), text("detail.showPin"), text("toolbar.refreshFrozen"), text("menu.copyImage"), text("detail.closePin")}},
      {"frozen web", frozenWeb,
       {text("menu.unfreeze"), text("detail.showPin"), text("toolbar.refreshFrozen"), text("menu.copyImage"),
        text("detail.openOriginalPage"), text("detail.closePin")}},
  };
  for (const Case& c : cases) {
    showPane({c.spec}, 900);
    EXPECT_EQ(actionTitles(), c.titles) << c.name;
  }
}

TEST_F(PinDetailPaneTests, theSourceAndFreezeButtonsExplainThemselves) {
  struct Case {
    const char* name;
    PinSpec spec;
    bool sourceEnabled;
    std::string sourceHelp;
    std::string freezeHelp;
  };
  const Case cases[] = {
      {"a window", capturePin(), true, text("detail.showSourceWindow"), text("menu.freeze.captureHelp")},
      {"a desktop widget", desktopWidgetPin(), false, "", text("menu.freeze.captureHelp")},
  };
  for (const Case& c : cases) {
    showPane({c.spec}, 900);
    const auto* source = action("detail.showSourceWindow");
    ASSERT_TRUE(source) << c.name;
    EXPECT_EQ(!source->disabled, c.sourceEnabled) << c.name;
    if (c.sourceEnabled) {
      EXPECT_EQ(source->help, c.sourceHelp) << c.name;
    } else {
      EXPECT_FALSE(source->help.empty()) << c.name;
      EXPECT_NE(source->help, text("detail.showSourceWindow")) << "the reason, not the title";
    }
    EXPECT_EQ(action("menu.freeze")->help, c.freezeHelp) << c.name;
  }
  showPane({webPin("https://example.com")}, 900);
  EXPECT_EQ(action("menu.freeze")->help, text("menu.freeze.webHelp"));
}

TEST_F(PinDetailPaneTests, theButtonsSendTheirCommandsAndANarrowPaneMovesCloseDown) {
  const PinSpec pin = capturePin();
  showPane({pin}, 900);
  EXPECT_TRUE(laid(PinDetailActionBar::oneRowId));
  ASSERT_TRUE(host->tap("detail.action." + text("detail.showPin")));
  ASSERT_TRUE(host->tap(PinDetailActionBar::closeId));
  EXPECT_EQ(calls, (std::vector<std::string>{"showPin " + pin.id.description(), "perform " + pin.id.description()}));
  showPane({pin}, 330);
  EXPECT_FALSE(laid(PinDetailActionBar::oneRowId));
  EXPECT_TRUE(laid(PinDetailActionBar::twoRowsId));
}

TEST_F(PinDetailPaneTests, theSettingsSectionsFollowThePinsKindAndState) {
  PinSpec frozen = capturePin();
  frozen.frozen = FrozenSnapshot{{100, 80}, Date{}};
  PinSpec isolated = webPin("https://example.com");
  isolated.content.web()->isolateSession = true;
  const PinSpec fixedRegion = capturePin("Notes", "com.example.notes", std::string("Shopping"), TargetSpec::fixedRegion({0, 0, 50, 40}));
  const std::string follow = PinMenu(l10n).followContent(*fixedRegion.content.capture())->submenuInfo()->title;
  struct Case {
    const char* name;
    PinSpec spec;
    std::vector<std::string> sections;
    bool followRow;
  };
  const Case cases[] = {
      {"frozen", frozen, {text("detail.pin.section")}, false},
      {"whole window", capturePin(), {text("detail.pin.section"), text("detail.refreshAndTracking.section")}, false},
      {"fixed region", fixedRegion, {text("detail.pin.section"), text("detail.refreshAndTracking.section")}, true},
      {"web", isolated, {text("detail.pin.section"), text("detail.signIn.section")}, false},
  };
  for (const Case& c : cases) {
    showPane({c.spec}, 700);
    for (const auto& section : {text("detail.pin.section"), text("detail.refreshAndTracking.section"), text("detail.signIn.section")}) {
      const bool expected = std::find(c.sections.begin(), c.sections.end(), section) != c.sections.end();
      EXPECT_EQ(bool(host->find(section)), expected) << c.name << ": " << section;
    }
    EXPECT_EQ(bool(control(follow)), c.followRow) << c.name;
  }
  // The isolated web pin: its switch on, resync disabled with the reason under its title.
  const std::string isolate = PinMenu(l10n).isolateWebSessionRowTitle();
  EXPECT_EQ(firstOfKind(control(isolate), ui::NodeKind::toggle)->node->isOn, true);
  const auto resync = PinMenu(l10n).resyncWebSession(isolated)->itemInfo();
  ASSERT_TRUE(control(resync->title));
  EXPECT_TRUE(control(resync->title)->node->disabled);
  EXPECT_TRUE(host->find(*resync->toolTip)) << "the reason shows as the row's detail";
}

TEST_F(PinDetailPaneTests, aHiddenSourceThatIsNotAllowedIsGreyedWithItsReason) {
  showPane({desktopWidgetPin()}, 700);
  const auto entry = PinMenu(l10n).autoHideSource(desktopWidgetPin(), PinOperations(desktopWidgetPin().content, CapabilityTable()));
  ASSERT_TRUE(entry);
  const auto info = entry->itemInfo();
  const auto* toggle = firstOfKind(control(info->title), ui::NodeKind::toggle);
  ASSERT_TRUE(toggle);
  EXPECT_FALSE(*toggle->node->isOn);
  EXPECT_TRUE(control(info->title)->node->disabled);
  ASSERT_TRUE(info->toolTip);
  EXPECT_TRUE(host->find(*info->toolTip));
}

TEST_F(PinDetailPaneTests, aSwitchSendsItsActionOnceAndThePopUpShowsThePinsOpacity) {
  PinSpec pin = capturePin();
  pin.display.opacity = Opacity::medium;
  showPane({pin}, 700);
  const std::string keepOnTop = PinMenu(l10n).keepOnTop(pin).itemInfo()->title;
  const std::string id = PinDetailSettingsSections::controlId(keepOnTop);
  const bool before = *firstOfKind(laid(id), ui::NodeKind::toggle)->node->isOn;
  ASSERT_TRUE(host->toggle(id));
  test.runUntilIdle();
  EXPECT_EQ(calls, std::vector<std::string>{"perform " + pin.id.description()});
  EXPECT_EQ(*firstOfKind(laid(id), ui::NodeKind::toggle)->node->isOn, before) << "the switch shows the model's value";

  const std::string opacity = PinMenu(l10n).opacity(pin).submenuInfo()->title;
  const auto* picker = firstOfKind(control(opacity), ui::NodeKind::picker);
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->node->selectedIndex, 2u) << "full, high, medium, low";
}

}  // namespace
}  // namespace zelvora
