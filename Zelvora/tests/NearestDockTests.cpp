// Docking at the nearest edge over screen layouts: which outer edge wins and at what height.
#include "Zelvora/NearestDock.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvora {
namespace {

TEST(NearestDockTest, TheNearerOuterEdgeWinsAtTheHeightOfTheFrameTop) {
  const Rect one{0, 0, 1000, 800};
  const Rect leftScreen{0, 0, 1000, 800};
  const Rect rightScreen{1000, 0, 1000, 800};
  struct Case {
    std::string name;
    std::vector<Rect> screens;
    Rect frame;
    std::optional<DockPlacement> expected;
  };
  const std::vector<Case> cases{
      {"nearer the left edge", {one}, {100, 300, 200, 100}, DockPlacement(DockEdge::left, 0.5)},
      {"nearer the right edge", {one}, {650, 300, 200, 100}, DockPlacement(DockEdge::right, 0.5)},
      {"equally far from both edges docks left", {one}, {400, 300, 200, 100}, DockPlacement(DockEdge::left, 0.5)},
      // Were the inner edges candidates, each of these would dock 50 points away at the other side.
      {"on the left screen beside the inner edge", {leftScreen, rightScreen}, {850, 300, 100, 100},
       DockPlacement(DockEdge::left, 0.5)},
      {"on the right screen beside the inner edge", {leftScreen, rightScreen}, {1050, 300, 100, 100},
       DockPlacement(DockEdge::right, 0.5)},
      {"top level with the column's top", {one}, {100, 700, 200, 100}, DockPlacement(DockEdge::left, 0)},
      {"top above the column", {one}, {100, 750, 200, 100}, DockPlacement(DockEdge::left, 0)},
      {"top at the column's bottom", {one}, {100, -100, 200, 100}, DockPlacement(DockEdge::left, 1)},
      {"top below the column", {one}, {100, -300, 200, 100}, DockPlacement(DockEdge::left, 1)},
      {"the ratio runs down the whole column of stacked screens", {{0, 0, 1000, 800}, {0, 800, 1000, 800}},
       {100, 1100, 200, 100}, DockPlacement(DockEdge::left, 0.25)},
      {"no usable screen docks nothing", {}, {100, 300, 200, 100}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestDock(c.frame, c.screens), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zelvora
