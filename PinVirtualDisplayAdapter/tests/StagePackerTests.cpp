#include "PinVirtualDisplayAdapter/StagePacker.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvora {
namespace {

const Rect kArea(0, 40, 2560, 1400);

TEST(StagePacker, PlacesTopRowsFirstThenLeftToRight) {
  struct Case {
    const char* name;
    Size size;
    std::vector<Rect> occupied;
    std::optional<Rect> expected;
  };
  const std::vector<Case> cases = {
      {"empty area: its origin", {100, 100}, {}, Rect(0, 40, 100, 100)},
      {"right of the first", {100, 100}, {Rect(0, 40, 100, 100)}, Rect(116, 40, 100, 100)},
      {"right of the second", {100, 100}, {Rect(0, 40, 100, 100), Rect(116, 40, 100, 100)}, Rect(232, 40, 100, 100)},
      {"wide fits to the right", {2000, 1000}, {Rect(0, 40, 100, 100)}, Rect(116, 40, 2000, 1000)},
      {"wider goes below", {2500, 1000}, {Rect(0, 40, 100, 100)}, Rect(0, 156, 2500, 1000)},
      {"exactly the area", {2560, 1400}, {}, kArea},
      {"no room", {2560, 1400}, {Rect(0, 40, 10, 10)}, std::nullopt},
      {"wider than the area", {2561, 10}, {}, std::nullopt},
      {"higher than the area", {10, 1401}, {}, std::nullopt},
      {"zero width", {0, 10}, {}, std::nullopt},
      {"negative height", {10, -5}, {}, std::nullopt},
      {"not a number", {NAN, 10}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StagePacker::place(c.size, kArea, c.occupied, 16), c.expected);
  }
}

TEST(StagePacker, AnEmptyAreaGivesItsOriginWhateverTheSpacing) {
  for (const double spacing : {0.0, 16.0, 5000.0}) {
    EXPECT_EQ(StagePacker::place({10, 10}, kArea, {}, spacing), Rect(0, 40, 10, 10));
  }
}

TEST(StagePacker, KeepsTheSpacingFromEveryOccupiedRectangle) {
  // The point right of the first rectangle would touch the second one, 10 points below it.
  const std::vector<Rect> occupied = {Rect(0, 40, 100, 100), Rect(116, 150, 100, 100)};
  const auto placed = StagePacker::place({100, 100}, kArea, occupied, 16);
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed, Rect(232, 150, 100, 100));
}

}  // namespace
}  // namespace zelvora
