#include "PinEngine/SourceExpansionGeometry.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

using SourceExpansionGeometry::clampedRecoveryOrigin;
using SourceExpansionGeometry::expandedOrigin;

const Rect screen(0, 25, 1440, 875);
const Rect target(100, 50, 200, 100);

TEST(SourceExpansionGeometry, ExpandedOriginPutsTheRegionOnThePinWithinTheScreen) {
  struct Case {
    const char* what;
    Size window;
    Rect pin;
    Point expected;
  };
  const Case cases[] = {
      {"clamped to the right and bottom edges", {800, 600}, Rect(1000, 500, 200, 100), {640, 300}},
      {"wider than the screen covers its width", {1600, 600}, Rect(1000, 500, 200, 100), {0, 300}},
      {"taller than the screen starts at its top", {800, 1000}, Rect(400, 500, 200, 100), {300, 25}},
      {"inside the screen stays where wanted", {800, 600}, Rect(300, 200, 200, 100), {200, 150}},
      {"a half rounds away from zero", {800, 600}, Rect(110.5, 200, 200, 100), {11, 150}},
      {"a negative half rounds away from zero", {800, 600}, Rect(89.5, 200, 200, 100), {-11, 150}},
  };
  for (const Case& c : cases) {
    // The negative case needs a screen that reaches left of zero.
    const Rect visible = c.expected.x < 0 ? Rect(-100, 25, 1540, 875) : screen;
    const Point origin = expandedOrigin(c.window, target, c.pin, visible);
    EXPECT_EQ(origin, c.expected) << c.what << ": (" << origin.x << ", " << origin.y << ")";
  }
}

TEST(SourceExpansionGeometry, ClampedRecoveryOriginKeepsAReturningWindowReachable) {
  const std::vector<Rect> display{Rect(0, 0, 1440, 900)};
  struct Case {
    const char* what;
    Point origin;
    std::vector<Rect> displays;
    Point expected;
  };
  const Case cases[] = {
      {"centre on no display", {5000, 5000}, display, {640, 300}},
      {"centre on the display stays, unrounded", {-50.4, -30}, display, {-50.4, -30}},
      {"far up and left goes below the menu bar", {-2000, -900}, display, {0, 25}},
      {"no displays at all", {5000, 5000}, {}, {5000, 5000}},
      {"only the first display is used",
       {5000, 5000},
       {Rect(-1920, 0, 1920, 1080), Rect(0, 0, 1440, 900)},
       {-800, 480}},
  };
  for (const Case& c : cases) {
    const Point origin = clampedRecoveryOrigin(c.origin, Size{800, 600}, c.displays);
    EXPECT_EQ(origin, c.expected) << c.what << ": (" << origin.x << ", " << origin.y << ")";
  }
}

}  // namespace
}  // namespace zelvora
