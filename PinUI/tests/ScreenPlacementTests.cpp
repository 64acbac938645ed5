#include <gtest/gtest.h>

#include "PinUI/ScreenPlacement.hpp"

using namespace zelvora;

namespace {

const Rect main{0, 0, 1440, 875};
const Rect right{1440, 0, 1920, 1080};

}  // namespace

TEST(ScreenPlacement, EnsureVisibleMovesBackOnlyWhatIsNotVisibleEnough) {
  struct Case {
    const char* name;
    Rect frame;
    std::vector<Rect> screens;
    ScreenPlacement::Result expected;
  };
  const std::vector<Case> cases{
      {"wholly visible stays", {500, 300, 300, 200}, {main}, {{500, 300, 300, 200}, false}},
      {"39 pt left on screen goes back 8 pt inside the right edge", {1401, 300, 300, 200}, {main},
       {{1132, 300, 300, 200}, true}},
      {"40 pt of 300 is not a quarter either", {1400, 300, 300, 200}, {main}, {{1132, 300, 300, 200}, true}},
      {"a quarter shown stays", {1365, 300, 300, 200}, {main}, {{1365, 300, 300, 200}, false}},
      {"zero width comes back unchanged", {5000, 300, 0, 200}, {main}, {{5000, 300, 0, 200}, false}},
      {"no screens: unchanged", {5000, 300, 300, 200}, {}, {{5000, 300, 300, 200}, false}},
      {"only empty screens: unchanged", {5000, 300, 300, 200}, {{0, 0, 0, 900}}, {{5000, 300, 300, 200}, false}},
      {"too wide: left edges aligned", {-3000, 300, 2000, 200}, {main}, {{0, 300, 2000, 200}, true}},
      {"too high: top edges aligned", {100, -5000, 300, 1000}, {main}, {{100, -125, 300, 1000}, true}},
      {"fits only without the gap", {-1300, 300, 1430, 200}, {main}, {{0, 300, 1430, 200}, true}},
      {"below the screen comes up 8 pt", {100, -190, 300, 200}, {main}, {{100, 8, 300, 200}, true}},
      {"straddling two screens stays", {1300, 300, 300, 200}, {main, right}, {{1300, 300, 300, 200}, false}},
      {"a primary not at the origin", {-900, 300, 300, 200}, {{-200, 100, 1440, 875}},
       {{-192, 300, 300, 200}, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenPlacement::ensureVisible(c.frame, c.screens, ScreenPlacement::edgeGap), c.expected) << c.name;
  }
}

TEST(ScreenPlacement, NearestScreenBreaksTiesByOverlapThenOrder) {
  const Rect left{0, 0, 1000, 1000};
  const Rect rightOfIt{1000, 0, 1000, 1000};
  struct Case {
    const char* name;
    Rect frame;
    std::vector<Rect> screens;
    std::optional<Rect> expected;
  };
  const std::vector<Case> cases{
      {"no usable screen", {0, 0, 10, 10}, {{0, 0, 0, 10}}, std::nullopt},
      {"the centre's screen", {1500, 500, 10, 10}, {left, rightOfIt}, rightOfIt},
      {"centre on the shared edge, more overlap wins", {900, 500, 202, 10}, {left, rightOfIt}, rightOfIt},
      {"centre on the shared edge, equal overlap: the first", {950, 500, 100, 10}, {left, rightOfIt}, left},
      {"equal distance outside both: the first", {995, 2000, 10, 10}, {left, rightOfIt}, left},
      {"nearest by distance", {2500, 500, 10, 10}, {left, rightOfIt}, rightOfIt},
      {"empty screens are skipped", {10, 10, 10, 10}, {{0, 0, 100, 0}, rightOfIt}, rightOfIt},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenPlacement::nearestScreen(c.frame, c.screens), c.expected) << c.name;
}

TEST(ScreenPlacement, VisibilityTest) {
  struct Case {
    const char* name;
    Rect frame;
    std::vector<Rect> screens;
    bool expected;
  };
  const std::vector<Case> cases{
      {"zero area", {0, 0, 0, 10}, {main}, false},
      {"no screens", {0, 0, 10, 10}, {}, false},
      {"off every screen", {5000, 0, 10, 10}, {main}, false},
      {"one square point short of whole counts as whole", {-0.004, 0, 250, 100}, {main}, true},
      {"a quarter of the window shown", {-150, 0, 200, 200}, {main}, true},
      {"less than a quarter shown", {-151, 0, 200, 200}, {main}, false},
      {"40 points of a 100-point window", {-60, 0, 100, 100}, {main}, true},
      {"a quarter, but narrower than 40 points", {-75, 0, 100, 100}, {main}, false},
      {"a quarter, but no 40-point piece", {-270, 0, 300, 300}, {main}, false},
      {"a narrow window shows its whole width", {100, -80, 20, 100}, {main}, false},
      {"a large window covering a quarter of a small screen", {0, 0, 5000, 5000}, {{0, 0, 100, 100}}, true},
      {"an empty screen in the list counts nothing", {-150, 0, 200, 200}, {{0, 0, 0, 0}, main}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenPlacement::isSufficientlyVisible(c.frame, c.screens), c.expected) << c.name;
}

TEST(ScreenPlacement, UsableVisibleFramesDropVirtualAndEmptyScreens) {
  using Descriptor = ScreenPlacement::ScreenDescriptor;
  EXPECT_EQ(ScreenPlacement::usableVisibleFrames({{main, true}}), std::vector<Rect>{});
  EXPECT_EQ(ScreenPlacement::usableVisibleFrames(
                {Descriptor{right, false}, Descriptor{{0, 0, 0, 100}, false}, Descriptor{main, true}, Descriptor{main, false}}),
            (std::vector<Rect>{right, main}));
}
