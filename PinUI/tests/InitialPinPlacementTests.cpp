#include <gtest/gtest.h>

#include "PinUI/InitialPinPlacement.hpp"

using namespace zelvora;

namespace {

using Screen = InitialPinPlacement::Screen;

const Screen primary{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
const Screen second{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};
// A primary whose origin is not (0, 0), as a backend may report after a rearrangement.
const Screen shiftedPrimary{{-200, 100, 1440, 900}, {-200, 100, 1440, 875}};

struct Case {
  const char* name;
  std::vector<Screen> screens;
  Point pointer;
  std::optional<Rect> fallback;
  std::vector<Rect> pins;
  Size size;
  Point expected;
};

}  // namespace

TEST(InitialPinPlacement, PlacesNewPinsInTheTopRightColumnOfThePointersScreen) {
  const Size pin{300, 200};
  const std::vector<Case> cases{
      {"first pin", {primary}, {700, 400}, {}, {}, pin, {1124, 819}},
      {"below the one pin in the column", {primary}, {700, 400}, {}, {{1124, 619, 300, 200}}, pin, {1124, 571}},
      {"below the lowest of several", {primary}, {700, 400}, {}, {{1124, 619, 300, 200}, {1124, 371, 300, 200}}, pin,
       {1124, 323}},
      {"back to the top when the next would end below", {primary}, {700, 400}, {}, {{1124, 150, 300, 200}}, pin,
       {1124, 819}},
      {"right edge exactly 17 pt in: not in the column", {primary}, {700, 400}, {}, {{1123, 0, 300, 200}}, pin,
       {1124, 819}},
      {"right edge 16.5 pt in: in the column", {primary}, {700, 400}, {}, {{1123.5, 619, 300, 200}}, pin, {1124, 571}},
      {"pointer on the second display", {primary, second}, {2000, 500}, {}, {}, pin, {3044, 1024}},
      {"pointer on the second display's left edge", {primary, second}, {1440, 500}, {}, {}, pin, {3044, 1024}},
      {"pointer outside every display", {primary, second}, {-500, -500}, {}, {}, pin, {1124, 819}},
      {"the display follows the pointer, not the pins", {primary, second}, {10, 10}, {},
       {{3044, 824, 300, 200}}, pin, {1124, 776}},
      {"no displays: the fallback frame", {}, {0, 0}, Rect{100, 100, 800, 600}, {}, pin, {584, 644}},
      {"no displays and no fallback", {}, {0, 0}, {}, {}, pin, {1124, 844}},
      {"a fallback is ignored while displays exist", {primary}, {0, 0}, Rect{100, 100, 800, 600}, {}, pin, {1124, 819}},
      {"a primary not at the origin", {shiftedPrimary}, {0, 500}, {}, {}, pin, {924, 919}},
      {"a window wider than the screen starts left of it", {primary}, {0, 0}, {}, {}, {2000, 100}, {-576, 819}},
      {"a window taller than the screen hangs below", {primary}, {0, 0}, {}, {}, {300, 1000}, {1124, 819}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InitialPinPlacement::origin(c.size, c.screens, c.pointer, c.fallback, c.pins), c.expected) << c.name;
  }
}
