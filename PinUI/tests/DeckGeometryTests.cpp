#include <gtest/gtest.h>

#include <string>

#include "PinUI/DeckGeometry.hpp"

using namespace zelvora;

namespace {

using Zone = DeckGeometry::HoverZone;
using Screens = std::vector<Rect>;

// Screen layouts, as visible frames.
const Rect kMain{0, 0, 1440, 875};
const Rect kBeside{1440, 0, 1920, 1080};          // to the right of the main screen
const Rect kAbove{0, 875, 1440, 900};             // on top of it, the same right side
const Rect kAboveWider{0, 875, 1440.5, 900};      // on top of it, half a point farther right
const Rect kUpperRight{1440, 875, 1000, 800};     // right of it and wholly higher: no vertical overlap

std::optional<Rect> none() { return std::nullopt; }

}  // namespace

TEST(DeckGeometry, EdgeColumnsOverScreenLayouts) {
  struct Case {
    const char* name;
    Screens screens;
    Screens left;
    Screens right;
  };
  const Case cases[] = {
      {"no screens", {}, {}, {}},
      {"one screen", {kMain}, {kMain}, {kMain}},
      {"side by side", {kMain, kBeside}, {kMain}, {kBeside}},
      {"side by side, listed the other way", {kBeside, kMain}, {kMain}, {kBeside}},
      {"stacked, equal sides", {kMain, kAbove}, {kMain, kAbove}, {kMain, kAbove}},
      {"stacked, right sides half a point apart", {kMain, kAboveWider}, {kMain, kAboveWider}, {kAboveWider}},
      {"a screen wholly above blocks nothing", {kMain, kUpperRight}, {kMain}, {kUpperRight}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeckGeometry::edgeColumn(DockEdge::left, c.screens), c.left) << c.name;
    EXPECT_EQ(DeckGeometry::edgeColumn(DockEdge::right, c.screens), c.right) << c.name;
  }
}

TEST(DeckGeometry, OuterEdgesAllowOnePointOfToleranceAndIgnoreScreensAtOtherHeights) {
  struct Case {
    const char* name;
    DockEdge edge;
    Rect screen;
    Screens screens;
    bool outer;
  };
  const Case cases[] = {
      {"among no screens", DockEdge::right, kMain, {}, true},
      {"alone", DockEdge::left, kMain, {kMain}, true},
      {"shared right side", DockEdge::right, kMain, {kMain, kBeside}, false},
      {"shared left side", DockEdge::left, kBeside, {kMain, kBeside}, false},
      {"the far sides stay outer", DockEdge::right, kBeside, {kMain, kBeside}, true},
      {"a neighbour overlapping by a fraction", DockEdge::right, kMain, {kMain, {1439.5, 0, 800, 600}}, false},
      {"a neighbour overlapping by a point and a half", DockEdge::right, kMain, {kMain, {1438.5, 0, 800, 600}}, true},
      {"a screen far beyond still blocks", DockEdge::right, kMain, {kMain, {5000, 100, 800, 600}}, false},
      {"touching along a horizontal line only", DockEdge::right, kMain, {kMain, kUpperRight}, true},
      {"the half point wider screen above is not beyond", DockEdge::right, kMain, {kMain, kAboveWider}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeckGeometry::isOuterEdge(c.edge, c.screen, c.screens), c.outer) << c.name;
  }
}

TEST(DeckGeometry, WithoutScreensNothingIsPlaced) {
  const Screens empty;
  EXPECT_EQ(DeckGeometry::edgeSpan(DockEdge::right, empty), none());
  EXPECT_EQ(DeckGeometry::dockScreen(DockEdge::left, 100, empty), none());
  EXPECT_EQ(DeckGeometry::dockScreen(DockEdge::left, std::nullopt, empty), none());
  EXPECT_EQ(DeckGeometry::placement(DockEdge::right, 500, empty), std::nullopt);
  EXPECT_EQ(DeckGeometry::handleFrame({120, 30}, DockPlacement(DockEdge::right, 0.4), empty), none());
  EXPECT_EQ(DeckGeometry::dockTarget({1400, 300, 200, 100}, Point{1439, 350}, empty), std::nullopt);
}

TEST(DeckGeometry, DockScreenPicksTheScreenHoldingYElseTheNearestCentre) {
  const Rect lower{0, 0, 1440, 400};
  const Rect upper{0, 600, 1440, 400};  // a 200 pt hole between them; centres at 200 and 800
  const Screens column{lower, upper};
  struct Case {
    const char* name;
    std::optional<double> y;
    Rect expected;
  };
  const Case cases[] = {
      {"no y: the first", std::nullopt, lower},
      {"on the lower screen's top edge", 400, lower},
      {"on the upper screen's bottom edge", 600, upper},
      {"on the upper screen's top edge", 1000, upper},
      {"in the hole, nearer the lower centre", 450, lower},
      {"in the hole, nearer the upper centre", 550, upper},
      {"far above", 5000, upper},
      {"far below", -5000, lower},
  };
  for (const auto& c : cases) EXPECT_EQ(DeckGeometry::dockScreen(DockEdge::left, c.y, column), c.expected) << c.name;
  // Equally far from both centres: the earlier one.
  EXPECT_EQ(DeckGeometry::dockScreen(DockEdge::left, 500, {lower, upper}), lower);
  EXPECT_EQ(DeckGeometry::dockScreen(DockEdge::left, 500, {upper, lower}), upper);
}

TEST(DeckGeometry, RatioRunsFromTheTopAndIsClamped) {
  struct Case {
    const char* name;
    double y;
    Rect rect;
    double expected;
  };
  const Case cases[] = {
      {"top", 875, kMain, 0},
      {"bottom", 0, kMain, 1},
      {"a fifth down", 700, kMain, 0.2},
      {"above the top", 2000, kMain, 0},
      {"below the bottom", -10, kMain, 1},
      {"a span without height", 10, {0, 10, 100, 0}, 0.4},
      {"y is no number", std::nan(""), kMain, 0.4},
      {"y is infinite", INFINITY, kMain, 0.4},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(DeckGeometry::ratio(c.y, c.rect), c.expected) << c.name;
}

TEST(DeckGeometry, PlacementIsTheRatioOfTheTopOverTheWholeColumn) {
  // The right column of the stacked layout spans 0 ... 1775.
  const auto placement = DeckGeometry::placement(DockEdge::right, 1775 - 355, {kMain, kAbove});
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->edge, DockEdge::right);
  EXPECT_DOUBLE_EQ(placement->yRatio(), 0.2);
}

TEST(DeckGeometry, HandleFramesSitAtTheOuterSideWithinTheMargins) {
  const Size handle{120, 30};
  struct Case {
    const char* name;
    Screens screens;
    DockPlacement placement;
    std::optional<Rect> expected;
  };
  const Case cases[] = {
      {"right edge, top at 0.2", {kMain}, DockPlacement(DockEdge::right, 0.2), Rect{1320, 670, 120, 30}},
      {"left edge, top at 0.2", {kMain}, DockPlacement(DockEdge::left, 0.2), Rect{0, 670, 120, 30}},
      {"at the very top: 48 below the top", {kMain}, DockPlacement(DockEdge::right, 0), Rect{1320, 797, 120, 30}},
      {"at the very bottom: 48 above the bottom", {kMain}, DockPlacement(DockEdge::right, 1), Rect{1320, 48, 120, 30}},
      {"the right screen of two side by side", {kMain, kBeside}, DockPlacement(DockEdge::right, 0.5),
       Rect{3240, 510, 120, 30}},
      {"on the upper screen of a stacked column", {kMain, kAbove}, DockPlacement(DockEdge::left, 0.1),
       Rect{0, 1567.5, 120, 30}},
      {"a screen lower than both margins and the handle", {{0, 0, 1440, 120}}, DockPlacement(DockEdge::right, 0.9),
       Rect{1320, 48, 120, 30}},
      {"the same short screen, top wanted high", {{0, 0, 1440, 120}}, DockPlacement(DockEdge::right, 0),
       Rect{1320, 48, 120, 30}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeckGeometry::handleFrame(handle, c.placement, c.screens), c.expected) << c.name;
  }
}

TEST(DeckGeometry, DockTargetNeedsFortyPercentPastAnOuterSideOrAPushingPointer) {
  // Frames 100 wide, their tops at 500: ratio (875 - 500) / 875 on the main screen alone.
  const double ratio = 375.0 / 875.0;
  struct Case {
    const char* name;
    Rect frame;
    std::optional<Point> mouse;
    Screens screens;
    std::optional<DockEdge> edge;
  };
  const Case cases[] = {
      {"40 % past the right side", {1380, 400, 100, 100}, std::nullopt, {kMain}, DockEdge::right},
      {"39 % past the right side", {1379, 400, 100, 100}, std::nullopt, {kMain}, std::nullopt},
      {"39 % with the pointer 2 pt inside the side", {1379, 400, 100, 100}, Point{1438, 450}, {kMain}, DockEdge::right},
      {"39 % with the pointer 3 pt inside", {1379, 400, 100, 100}, Point{1437, 450}, {kMain}, std::nullopt},
      {"pushing, but the frame does not pass the side", {1340, 400, 100, 100}, Point{1439, 450}, {kMain}, std::nullopt},
      {"pushing, the frame a point past", {1341, 400, 100, 100}, Point{1439, 450}, {kMain}, DockEdge::right},
      {"40 % past the left side", {-40, 400, 100, 100}, std::nullopt, {kMain}, DockEdge::left},
      {"pushing left", {-1, 400, 100, 100}, Point{2, 450}, {kMain}, DockEdge::left},
      {"past a shared side", {1380, 400, 100, 100}, std::nullopt, {kMain, kBeside}, std::nullopt},
      {"no vertical overlap with the screen", {1380, 875, 100, 100}, std::nullopt, {kMain}, std::nullopt},
      {"far past both sides: right first", {-3000, 400, 7440, 100}, std::nullopt, {kMain}, DockEdge::right},
      {"far past both sides, the right one shared: left", {-3000, 400, 7440, 100}, std::nullopt, {kMain, kBeside},
       DockEdge::left},
  };
  for (const auto& c : cases) {
    const auto target = DeckGeometry::dockTarget(c.frame, c.mouse, c.screens);
    ASSERT_EQ(target.has_value(), c.edge.has_value()) << c.name;
    if (!target) continue;
    EXPECT_EQ(target->edge, *c.edge) << c.name;
    if (c.screens.size() == 1) {
      EXPECT_DOUBLE_EQ(target->yRatio(), ratio) << c.name;
    }
  }
}

TEST(DeckGeometry, DockTargetRatioIsOverTheWholeColumn) {
  // Docking on the upper screen of a stacked column: the ratio of the frame's top in 0 ... 1775.
  const auto target = DeckGeometry::dockTarget({1400, 1300, 100, 120}, std::nullopt, {kMain, kAbove});
  ASSERT_TRUE(target);
  EXPECT_EQ(target->edge, DockEdge::right);
  EXPECT_DOUBLE_EQ(target->yRatio(), (1775.0 - 1420.0) / 1775.0);
}

TEST(DeckGeometry, StackingMovesOverlappingHandlesDownInTheirColumn) {
  using Handles = std::vector<std::pair<std::string, Rect>>;
  using Placed = std::map<std::string, Rect>;
  struct Case {
    const char* name;
    Handles handles;
    DockEdge edge;
    Placed expected;
  };
  const Case cases[] = {
      {"apart: unchanged", {{"a", {1320, 600, 120, 30}}, {"b", {1320, 400, 120, 30}}}, DockEdge::right,
       {{"a", {1320, 600, 120, 30}}, {"b", {1320, 400, 120, 30}}}},
      {"overlapping: the lower goes 8 below the upper's bottom",
       {{"low", {1340, 590, 100, 30}}, {"high", {1320, 600, 120, 30}}}, DockEdge::right,
       {{"high", {1320, 600, 120, 30}}, {"low", {1340, 562, 100, 30}}}},
      {"closer than the spacing moves too", {{"a", {1320, 600, 120, 30}}, {"b", {1320, 565, 120, 30}}}, DockEdge::right,
       {{"a", {1320, 600, 120, 30}}, {"b", {1320, 562, 120, 30}}}},
      {"equal tops keep input order", {{"first", {0, 600, 90, 30}}, {"second", {0, 600, 140, 30}}}, DockEdge::left,
       {{"first", {0, 600, 90, 30}}, {"second", {0, 562, 140, 30}}}},
      {"a chain of three", {{"a", {0, 600, 90, 30}}, {"b", {0, 600, 90, 30}}, {"c", {0, 600, 90, 30}}}, DockEdge::left,
       {{"a", {0, 600, 90, 30}}, {"b", {0, 562, 90, 30}}, {"c", {0, 524, 90, 30}}}},
      {"outer sides equal after rounding share a column", {{"a", {1320.4, 600, 120, 30}}, {"b", {1320, 600, 120, 30}}},
       DockEdge::right, {{"a", {1320.4, 600, 120, 30}}, {"b", {1320, 562, 120, 30}}}},
      {"outer sides apart after rounding stay", {{"a", {1320.6, 600, 120, 30}}, {"b", {1320, 600, 120, 30}}},
       DockEdge::right, {{"a", {1320.6, 600, 120, 30}}, {"b", {1320, 600, 120, 30}}}},
      {"a repeated key keeps the frame placed last", {{"a", {0, 600, 90, 30}}, {"a", {0, 600, 90, 30}}}, DockEdge::left,
       {{"a", {0, 562, 90, 30}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(DeckGeometry::stacked(c.handles, c.edge), c.expected) << c.name;
}

TEST(DeckGeometry, ExpandedMembersHangBesideTheHandleInsideTheScreen) {
  using Frames = std::map<int, Rect>;
  const Rect screen = kMain;
  const Rect handle{1320, 600, 120, 30};
  struct Case {
    const char* name;
    Frames frames;
    Rect handle;
    DockEdge edge;
    Frames expected;
  };
  const Case cases[] = {
      {"no members", {}, handle, DockEdge::right, {}},
      {"fits below: gap under the handle, gap from the side", {{1, {100, 100, 300, 200}}, {2, {100, 320, 300, 100}}},
       handle, DockEdge::right, {{1, {1132, 272, 300, 200}}, {2, {1132, 492, 300, 100}}}},
      {"left edge", {{1, {700, 100, 300, 200}}}, {0, 600, 120, 30}, DockEdge::left, {{1, {8, 392, 300, 200}}}},
      {"near the bottom it goes above the handle", {{1, {100, 100, 300, 200}}}, {1320, 150, 120, 30}, DockEdge::right,
       {{1, {1132, 188, 300, 200}}}},
      {"above the handle but past the top: pulled down", {{1, {100, 100, 300, 700}}}, {1320, 150, 120, 30},
       DockEdge::right, {{1, {1132, 167, 300, 700}}}},
      {"taller than the screen: bottom kept gap above the bottom", {{1, {100, 0, 300, 1000}}}, handle, DockEdge::right,
       {{1, {1132, 8, 300, 1000}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeckGeometry::expandedFrames(c.frames, c.handle, c.edge, screen), c.expected) << c.name;
  }
}

TEST(DeckGeometry, ToolbarRoomLiftsTheHandleFirstThenDropsTheGroup) {
  const Rect handle{1320, 400, 120, 30};
  struct Case {
    const char* name;
    Rect group;
    Rect screen;
    DeckGeometry::ToolbarRoom expected;
  };
  const Case cases[] = {
      {"a group hanging gap below: needs 34, the handle rises", {1132, 100, 300, 292}, kMain, {34, 0}},
      {"the handle can rise only 5", {1132, 100, 300, 292}, {0, 0, 1440, 435}, {5, 29}},
      {"the handle at the screen's top", {1132, 100, 300, 292}, {0, 0, 1440, 430}, {0, 34}},
      {"the group's top 0.5 above the handle's bottom still counts as below", {1132, 100, 300, 300.5}, kMain,
       {42.5, 0}},
      {"0.6 above: the group is not below", {1132, 100, 300, 300.6}, kMain, {0, 0}},
      {"far enough below: no room needed", {1132, 100, 300, 200}, kMain, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(DeckGeometry::toolbarRoom(handle, c.group, c.screen), c.expected) << c.name;
}

TEST(DeckGeometry, HoverZonesAroundAHandleAndItsColumn) {
  const Rect handle{1320, 600, 120, 30};
  // A column well below the handle, with a hole from 200 to 300.
  const std::vector<Rect> members{{1132, 300, 300, 200}, {1132, 0, 300, 200}};
  struct Case {
    const char* name;
    Point point;
    std::vector<Rect> members;
    Zone expected;
  };
  const Case cases[] = {
      {"on the handle", {1400, 610}, members, Zone::onDeck},
      {"within the slack of the handle", {1400, 634}, members, Zone::onDeck},
      {"past the slack", {1400, 637}, {}, Zone::outside},
      {"no members, on the grown handle", {1316, 596}, {}, Zone::onDeck},
      {"no members, elsewhere", {600, 300}, {}, Zone::outside},
      {"on a member", {1200, 100}, members, Zone::onDeck},
      {"in the gap between handle and column, within the handle's width", {1330, 550}, members, Zone::onDeck},
      {"in the gap, left of the handle's width", {1140, 550}, members, Zone::outside},
      {"between members", {1200, 250}, members, Zone::betweenMembers},
      {"between members, within the handle's width", {1330, 250}, members, Zone::betweenMembers},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeckGeometry::hoverZone(c.point, handle, c.members, 6), c.expected) << c.name;
  }
}
