#include <gtest/gtest.h>

#include "PinUI/PinWindowGeometry.hpp"

using namespace zelvora;

namespace {

const Rect screen{0, 0, 1440, 875};

}  // namespace

TEST(PinWindowGeometry, ExpandedFrameKeepsTheTopLeftAndStaysInsideTheVisibleFrame) {
  struct Case {
    const char* name;
    Rect current;
    Size content;
    Rect expected;
  };
  const std::vector<Case> cases{
      {"room to grow: top-left kept", {100, 300, 200, 100}, {400, 300}, {100, 100, 400, 300}},
      {"near the bottom-right: up and left, 12 pt inside", {1300, 50, 200, 100}, {400, 300}, {1028, 12, 400, 300}},
      {"near the top: 12 pt below the top", {100, 800, 200, 70}, {400, 300}, {100, 563, 400, 300}},
      {"too large: left and bottom margins win", {600, 400, 200, 100}, {2000, 1000}, {12, 12, 2000, 1000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinWindowGeometry::expandedFrame(c.current, c.content, screen), c.expected) << c.name;
  }
}

TEST(PinWindowGeometry, UndoCloseFrameTakesTheToolbarsPlaceOrTheMiddleOfThePin) {
  struct Case {
    const char* name;
    Size toast;
    Rect pin;
    std::optional<Rect> toolbar;
    std::optional<Rect> visible;
    Rect expected;
  };
  const std::vector<Case> cases{
      {"right-aligned with the toolbar, centred on it", {120, 30}, {980, 400, 200, 100}, Rect{1000, 600, 88, 30},
       std::nullopt, {968, 600, 120, 30}},
      {"centred on the pin without toolbar", {120, 30}, {400, 300, 200, 100}, std::nullopt, std::nullopt,
       {440, 335, 120, 30}},
      {"near the right edge: moved left inside", {120, 30}, {1400, 300, 200, 100}, std::nullopt, screen,
       {1320, 335, 120, 30}},
      {"near the left edge: moved right inside", {120, 30}, {-100, 300, 100, 100}, std::nullopt, screen,
       {0, 335, 120, 30}},
      {"too large: right and top limits win", {2000, 1000}, {400, 300, 200, 100}, std::nullopt, screen,
       {-560, -125, 2000, 1000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinWindowGeometry::undoCloseFrame(c.toast, c.pin, c.toolbar, c.visible), c.expected) << c.name;
  }
}
