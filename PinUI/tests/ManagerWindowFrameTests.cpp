#include "PinUI/ManagerWindowFrame.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zelvora {
namespace {

const Size kDefault{960, 668};
const Rect kVisible{0, 0, 1440, 875};

TEST(ManagerWindowFrameTests, zoomFallsBackToTheCentredDefaultOnlyWhenTheZoomWouldChangeNothing) {
  struct Case {
    const char* name;
    Rect current;
    Rect target;
    Rect visible;
    std::optional<Rect> expected;
  };
  const Rect maximised = kVisible;
  const std::vector<Case> cases{
      {"equal frames", maximised, maximised, kVisible, Rect{240, 104, 960, 668}},
      {"within 0.9 pt on all four values", {0.9, -0.9, 1440.9, 874.1}, maximised, kVisible, Rect{240, 104, 960, 668}},
      {"1 pt off in x", {1, 0, 1440, 875}, maximised, kVisible, std::nullopt},
      {"1 pt off in height", {0, 0, 1440, 876}, maximised, kVisible, std::nullopt},
      {"a lower visible frame caps the height", {0, 0, 1440, 500}, {0, 0, 1440, 500}, {0, 0, 1440, 500},
       Rect{240, 0, 960, 500}},
      {"halves round away from zero", {0, 0, 961, 669}, {0, 0, 961, 669}, {0, 0, 961, 669}, Rect{1, 1, 960, 668}},
      {"a visible frame away from the origin", {100, 50, 800, 600}, {100, 50, 800, 600}, {100, 50, 800, 600},
       Rect{100, 50, 800, 600}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zoomFallbackFrame(c.current, c.target, kDefault, c.visible), c.expected) << c.name;
  }
}

TEST(ManagerWindowFrameTests, aRememberedFrameGrowsToTheMinimumKeepingItsLeftAndTopEdges) {
  const Size minimum{760, 480};
  EXPECT_EQ(grownToMinimum({100, 600, 500, 300}, minimum), (Rect{100, 420, 760, 480}));
  EXPECT_EQ(grownToMinimum({100, 600, 900, 300}, minimum), (Rect{100, 420, 900, 480}));
  EXPECT_EQ(grownToMinimum({100, 600, 500, 700}, minimum), (Rect{100, 600, 760, 700}));
  EXPECT_EQ(grownToMinimum({100, 600, 800, 500}, minimum), (Rect{100, 600, 800, 500}));
}

TEST(ManagerWindowFrameTests, onlyFourFiniteNumbersWithAPositiveSizeReadAsAFrame) {
  const Rect frame{-120.5, 33.25, 960, 668};
  EXPECT_EQ(decodeWindowFrame(encodeWindowFrame(frame)), frame);
  for (const char* stored : {"", "1 2 3", "1 2 3 4 5", "a b c d", "1 2 0 4", "1 2 3 -4", "nan 2 3 4", "1 inf 3 4",
                             "1 2 3 4x", "1e999 2 3 4"}) {
    EXPECT_FALSE(decodeWindowFrame(stored)) << stored;
  }
  EXPECT_EQ(decodeWindowFrame(" 1 2 3 4 \n"), (Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace zelvora
