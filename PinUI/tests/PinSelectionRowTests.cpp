#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinSelectionRows.hpp"
#include "PinUI/PinSwitch.hpp"
#include "PinUI/tests/ResolvedColor.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"
#include "Platform/UI/tests/LayoutFrames.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::DeclarativeEnvironment;
using ui::ViewNode;
using ui::testing::LaidOutBody;
using ui::testing::UiTestEnvironment;
using zelvora::testing::resolved;

TEST(PinSelectionBackground, SelectionWinsOverHoverAndNeitherShowsNoFill) {
  struct Case {
    bool selected;
    bool hovered;
    ui::UiColor fill;
  };
  const Case cases[] = {
      {true, true, PinColor::accentSoft()},
      {true, false, PinColor::accentSoft()},
      {false, true, PinColor::fillHover()},
      {false, false, ui::UiColor::fixed(ui::Color::clear())},
  };
  for (const auto& c : cases) {
    const ViewNode node = PinSelectionBackground{c.selected, c.hovered}.body({});
    EXPECT_EQ(resolved(node.background), resolved(c.fill)) << c.selected << c.hovered;
    EXPECT_DOUBLE_EQ(node.cornerRadius, PinRadius::sm);
  }
}

// Two sidebar rows over an observed selection, with their hover kept in a store.
struct Sidebar {
  explicit Sidebar(std::optional<std::int64_t> count = std::nullopt, std::string locale = "en_US")
      : selected(test.ui().observation(), "Pins") {
    host = test.ui().makeDeclarativeHost(
        [this, count, locale](const DeclarativeEnvironment& environment) {
          std::vector<ViewNode> rows;
          for (const char* title : {"Pins", "General"}) {
            const std::string name = title;
            rows.push_back(PinSidebarRow{name, "pin", count, selected.get() == name,
                                         [this, name] {
                                           ++selections;
                                           selected.set(name);
                                         },
                                         states[name], locale}
                               .body(environment)
                               .withId(name));
          }
          return ui::VStack(std::move(rows), 0);
        },
        220);
  }
  const ui::LaidOutNode& row(const std::string& name) const {
    const auto* found = host->layout().find(name)->find(PinSidebarRow::rowId);
    EXPECT_NE(found, nullptr);
    return *found;
  }

  UiTestEnvironment test;
  ui::Observed<std::string> selected;
  PinInteractionStates states{test.ui().observation()};
  std::unique_ptr<ui::DeclarativeHost> host;
  int selections = 0;
};

TEST(PinSidebarRow, APressSelectsBeforeTheReleaseAndNotTheSelectedRowAgain) {
  Sidebar sidebar;
  const std::string general = sidebar.row("General").identity;
  ASSERT_TRUE(sidebar.host->setPressed(general, true));
  EXPECT_EQ(sidebar.selected.get(), "General");
  EXPECT_EQ(sidebar.selections, 1);
  sidebar.test.runUntilIdle();
  sidebar.host->setPressed(general, false);
  // Pressed again once selected: nothing.
  ASSERT_TRUE(sidebar.host->setPressed(sidebar.row("General").identity, true));
  sidebar.host->setPressed(sidebar.row("General").identity, false);
  EXPECT_EQ(sidebar.selections, 1);
  // Assistive tools read the selection, and their default action selects even the selected row.
  sidebar.test.runUntilIdle();
  EXPECT_EQ(sidebar.row("General").node->accessibilitySelected, true);
  EXPECT_EQ(sidebar.row("Pins").node->accessibilitySelected, false);
  EXPECT_EQ(sidebar.row("General").node->accessibilityLabel, "General");
  EXPECT_TRUE(sidebar.host->performAccessibilityAction(sidebar.row("General").identity));
  EXPECT_EQ(sidebar.selections, 2);
  // The selected row's title is in the accent colour.
  const ViewNode& label = *sidebar.row("General").node->children[0].children.rbegin();
  EXPECT_EQ(label.title, "General");
  EXPECT_EQ(resolved(label.foreground), resolved(PinColor::accent()));
}

TEST(PinSidebarRow, PressesAndHoverCountUpTo12PointsBesideAnd6AboveAndBelow) {
  Sidebar sidebar;
  const auto& row = sidebar.row("General");
  const Rect content = row.frame;
  // The content keeps its place: 18 pt in from the row's edges.
  EXPECT_DOUBLE_EQ(content.minX(), PinMetrics::selectionRowInset + PinSpacing::xs);
  struct Case {
    Point point;
    bool reaches;
  };
  const Case cases[] = {
      {{content.minX() - 11.5, content.midY()}, true},  {{content.maxX() + 11.5, content.midY()}, true},
      {{content.midX(), content.minY() - 5.5}, true},   {{content.midX(), content.maxY() + 5.5}, true},
      {{content.minX() - 12.5, content.midY()}, false},
  };
  for (const auto& [point, reaches] : cases) {
    const auto* hit = sidebar.host->nodeAt(point);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->identity == row.identity || hit->identity.rfind(row.identity + "/", 0) == 0, reaches)
        << point.x << ", " << point.y;
  }
}

TEST(PinSidebarRow, ACountIsGroupedByTheLocaleAndNoCountShowsNoNumber) {
  struct Case {
    std::optional<std::int64_t> count;
    const char* locale;
    std::optional<std::string> shown;
  };
  const Case cases[] = {{12345, "en_US", "12,345"}, {12345, "de_DE", "12.345"}, {7, "en_US", "7"}, {std::nullopt, "en_US", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    Sidebar sidebar(c.count, c.locale);
    const auto* count = sidebar.host->layout().find("General")->find(PinSidebarRow::countId);
    EXPECT_EQ(count ? std::optional(count->node->title) : std::nullopt, c.shown);
    if (!count) continue;
    EXPECT_EQ(count->node->font->design, ui::FontDesign::monospacedDigit);
    EXPECT_EQ(resolved(count->node->foreground), resolved(PinColor::textSecondary()));
    EXPECT_EQ(resolved(sidebar.host->layout().find("Pins")->find(PinSidebarRow::countId)->node->foreground),
              resolved(PinColor::accent()));
  }
}

TEST(PinSidebarRow, ATitleKeepsItsWholeLineInANarrowSidebarWhateverTheCount) {
  UiTestEnvironment test;
  for (const std::optional<std::int64_t> count : {std::optional<std::int64_t>(), std::optional<std::int64_t>(12)}) {
    auto host = test.ui().makeDeclarativeHost(
        [count](const DeclarativeEnvironment& environment) {
          return PinSidebarRow{"Source Windows", "square.topthird.inset.filled", count, false, {}, {}, "en_US"}.body(environment);
        },
        200);
    const auto* title = host->layout().find("Source Windows");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->displayText, "Source Windows");
    EXPECT_EQ(title->lineCount, 1);
  }
}

TEST(PinSidebarRow, HoverHighlightsFadeOverTheFastMotionUnlessMotionIsReduced) {
  for (const bool reduceMotion : {false, true}) {
    SCOPED_TRACE(reduceMotion);
    Sidebar sidebar;
    sidebar.host->setEnvironment({.reduceMotion = reduceMotion});
    sidebar.test.runUntilIdle();
    sidebar.host->takeStartedAnimations();
    ASSERT_TRUE(sidebar.host->setHovered(sidebar.row("General").identity, true));
    sidebar.test.runUntilIdle();
    const auto* background = sidebar.host->layout().find("General")->find(PinSidebarRow::backgroundId);
    EXPECT_EQ(resolved(background->node->background), resolved(PinColor::fillHover()));
    const auto started = sidebar.host->takeStartedAnimations();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, background->identity);
    EXPECT_EQ(started[0].second, reduceMotion ? std::nullopt : std::optional(PinMotion::fast()));
  }
}

// One pin-list row over observed state, with a log of what it was told.
struct PinList {
  explicit PinList(std::optional<bool> forcedHover, bool withDoubleClick = true)
      : selected(test.ui().observation(), false) {
    host = test.ui().makeDeclarativeHost(
        [this, forcedHover, withDoubleClick](const DeclarativeEnvironment& environment) {
          std::function<void()> open;
          if (withDoubleClick) open = [this] { log.push_back("open"); };
          return PinSelectionRow{selected.get(), forcedHover,
                                 [this] {
                                   log.push_back("select");
                                   selected.set(true);
                                 },
                                 open,
                                 [this](bool hovered) {
                                   contentHover = hovered;
                                   return ui::HStack({ui::Text("Pin A").withId("title"), ui::Spacer()});
                                 },
                                 states["row"]}
              .body(environment)
              .withId("list");
        },
        300);
  }
  std::string identity(const char* id) const { return host->layout().find(id)->identity; }
  ui::Color fill() const { return resolved(host->layout().find(PinSelectionRow::backgroundId)->node->background); }

  UiTestEnvironment test;
  ui::Observed<bool> selected;
  PinInteractionStates states{test.ui().observation()};
  std::unique_ptr<ui::DeclarativeHost> host;
  std::vector<std::string> log;
  bool contentHover = false;
};

TEST(PinSelectionRow, IsAFixedHeightRowInsetFromTheListEdges) {
  PinList list(std::nullopt);
  const auto& row = *list.host->layout().find(PinSelectionRow::rowId);
  EXPECT_DOUBLE_EQ(row.frame.size.height, PinMetrics::listRowHeight);
  EXPECT_DOUBLE_EQ(row.frame.minX(), PinMetrics::selectionRowInset);
  EXPECT_DOUBLE_EQ(list.host->layout().find("title")->frame.minX(), 2 * PinMetrics::selectionRowInset);
}

TEST(PinSelectionRow, ForcedHoverDecidesWhatIsShownWhereverThePointerIs) {
  struct Case {
    std::optional<bool> forced;
    bool pointerOver;
    bool shown;
  };
  const Case cases[] = {{true, false, true}, {false, true, false}, {std::nullopt, true, true}, {std::nullopt, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.forced.has_value() << c.forced.value_or(false) << c.pointerOver);
    PinList list(c.forced);
    if (c.pointerOver) list.host->setHovered(list.identity(PinSelectionRow::rowId), true);
    list.test.runUntilIdle();
    EXPECT_EQ(list.contentHover, c.shown);
    EXPECT_EQ(list.fill(), resolved(c.shown ? PinColor::fillHover() : ui::UiColor::fixed(ui::Color::clear())));
  }
}

TEST(PinSelectionRow, HoverHighlightsFadeOverTheFastMotionUnlessMotionIsReduced) {
  for (const bool reduceMotion : {false, true}) {
    SCOPED_TRACE(reduceMotion);
    PinList list(std::nullopt);
    list.host->setEnvironment({.reduceMotion = reduceMotion});
    list.test.runUntilIdle();
    list.host->takeStartedAnimations();
    ASSERT_TRUE(list.host->setHovered(list.identity(PinSelectionRow::rowId), true));
    list.test.runUntilIdle();
    const auto started = list.host->takeStartedAnimations();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, list.identity(PinSelectionRow::backgroundId));
    EXPECT_EQ(started[0].second, reduceMotion ? std::nullopt : std::optional(PinMotion::fast()));
  }
}

TEST(PinInteractionStates, KeepsEachKeyApartAndHandlersOutlivingTheStoreChangeNothing) {
  UiTestEnvironment test;
  std::optional<PinInteractionStates> states(std::in_place, test.ui().observation());
  const auto row = (*states)["row"];
  row.onHover(true);
  (*states)["button"].onPress(true);
  EXPECT_TRUE((*states)["row"].isHovered);
  EXPECT_FALSE((*states)["row"].isPressed);
  EXPECT_TRUE((*states)["button"].isPressed);
  EXPECT_FALSE((*states)["button"].isHovered);
  row.onHover(false);
  EXPECT_FALSE((*states)["row"].isHovered);
  states.reset();
  row.onHover(true);  // the node that holds it outlived the body's store
}

TEST(PinSelectionRow, OneTapSelectsAndTheSecondOfADoubleClickOpens) {
  PinList list(std::nullopt);
  const auto& row = *list.host->layout().find(PinSelectionRow::rowId);
  const auto& twice = *list.host->layout().find(PinSelectionRow::doubleClickId);
  EXPECT_EQ(row.node->tapCount, 1);
  EXPECT_EQ(twice.node->tapCount, 2);
  // What a click and a double click on the title reach: one tap, then the double tap inside it.
  EXPECT_TRUE(list.host->activate(row.identity));
  EXPECT_TRUE(list.host->activate(list.identity(PinSelectionRow::doubleClickId)));
  EXPECT_EQ(list.log, (std::vector<std::string>{"select", "open"}));

  list.test.runUntilIdle();
  EXPECT_EQ(list.host->layout().find(PinSelectionRow::rowId)->node->accessibilitySelected, true);
  EXPECT_TRUE(list.host->performAccessibilityAction(list.identity(PinSelectionRow::rowId)));
  EXPECT_EQ(list.log, (std::vector<std::string>{"select", "open", "select"}));

  PinList plain(std::nullopt, false);
  EXPECT_FALSE(plain.host->layout().find(PinSelectionRow::doubleClickId)->node->onTap);
}

TEST(PinSwitch, ShowsNoLabelAndReadsItToAssistiveTools) {
  bool value = false;
  const ViewNode node = PinSwitch{"Launch at login", false, [&](bool on) { value = on; }}.body({});
  EXPECT_EQ(node.kind, ui::NodeKind::toggle);
  EXPECT_EQ(node.accessibilityLabel, "Launch at login");
  EXPECT_EQ(node.controlSize, ui::ControlSize::regular);
  const LaidOutBody body(ui::VStack({ViewNode(node).withId("switch")}), {300, std::nullopt});
  EXPECT_EQ(body["switch"].frame.size, (Size{32, 18}));
  EXPECT_TRUE(body["switch"].displayText.empty());
  node.onToggle(true);
  EXPECT_TRUE(value);
}

}  // namespace
}  // namespace zelvora
