#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/PermissionGuidePlacement.hpp"

namespace zelvora {
namespace {

struct PlacementCase {
  std::string name;
  std::optional<Rect> window;
  std::vector<Rect> frames;
  Rect expected;
};

TEST(PermissionGuidePlacementTest, PutsTheBoxUnderTheWindowInsideItsScreen) {
  const Size panel{380, 80};
  const Rect primary{0, 0, 1440, 875};
  const Rect right{1440, 0, 1920, 1055};
  const std::vector<PlacementCase> cases = {
      {"no screen frames", Rect{100, 100, 600, 400}, {}, {0, 0, 380, 80}},
      {"no window: bottom centre of the first frame", std::nullopt, {primary, right}, {530, 28, 380, 80}},
      {"no window, the first frame far from everything", std::nullopt, {{5000, 3000, 800, 600}, primary},
       {5210, 3028, 380, 80}},
      {"centred 12 under the window", Rect{400, 400, 600, 400}, {primary}, {510, 308, 380, 80}},
      {"mostly on the second screen", Rect{1300, 500, 600, 300}, {primary, right}, {1452, 408, 380, 80}},
      {"an exact half on each screen keeps the earlier one", Rect{1140, 500, 600, 300}, {primary, right},
       {1048, 408, 380, 80}},
      {"a window on no screen keeps the first frame", Rect{-3000, 400, 600, 300}, {primary, right},
       {12, 308, 380, 80}},
      {"bottom closer than h + 24 to the screen's bottom", Rect{400, 103, 600, 400}, {primary}, {510, 12, 380, 80}},
      {"bottom just h + 25 above", Rect{400, 105, 600, 400}, {primary}, {510, 13, 380, 80}},
      {"near the left edge", Rect{-100, 400, 300, 300}, {primary}, {12, 308, 380, 80}},
      {"near the right edge", Rect{1300, 400, 300, 300}, {primary}, {1048, 308, 380, 80}},
      {"a frame narrower than 404 keeps 12 from the right and overhangs left", Rect{10, 400, 300, 300},
       {{0, 0, 390, 800}}, {-2, 308, 380, 80}},
      {"a primary screen not at the origin", Rect{-700, 300, 600, 300}, {{-1000, -200, 1200, 900}, primary},
       {-590, 208, 380, 80}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(PermissionGuidePlacement::frame(panel, test.window, test.frames), test.expected);
  }
}

}  // namespace
}  // namespace zelvora
