#include "PinCore/Geometry.hpp"
#include "PinCore/WorkspaceEvent.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelvora {
namespace {

TEST(GeometryTests, flippingRectanglesBetweenOrientations) {
  struct Case {
    Rect rect;
    Rect expected;
  };
  const Case cases[] = {
      {{10, 20, 100, 50}, {10, 830, 100, 50}},
      {{10, 20, 100, -50}, {10, 880, 100, 50}},  // spans y from -30 to 20
      {{110, 70, -100, -50}, {10, 830, 100, 50}},
  };
  for (const Case& test : cases) {
    const Rect flipped = Geometry::flipped(test.rect, 900);
    EXPECT_EQ(flipped.origin, test.expected.origin);
    EXPECT_EQ(flipped.size, test.expected.size);
    const Rect back = Geometry::flipped(flipped, 900);
    EXPECT_EQ(back.origin, test.rect.standardized().origin);
    EXPECT_EQ(back.size, test.rect.standardized().size);
  }
}

TEST(GeometryTests, flippingPoints) {
  EXPECT_EQ(Geometry::flipped(Point{10, 20}, 900), (Point{10, 880}));
  EXPECT_EQ(Geometry::flipped(Geometry::flipped(Point{10, 20}, 900), 900), (Point{10, 20}));
}

TEST(GeometryTests, sizeSimilarity) {
  struct Case {
    Size a;
    Size b;
    double expected;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, 1},       {{100, 50}, {100, 50}, 1}, {{100, 50}, {50, 50}, 0.5},
      {{0, 50}, {0, 80}, 0.625}, {{0, 50}, {10, 50}, 0},    {{100, 40}, {110, 40}, 100.0 / 110},
  };
  for (const Case& test : cases) {
    EXPECT_DOUBLE_EQ(Geometry::sizeSimilarity(test.a, test.b), test.expected);
    EXPECT_DOUBLE_EQ(Geometry::sizeSimilarity(test.b, test.a), test.expected);
  }
}

TEST(GeometryTests, nearlyEqualComparesEachEdge) {
  const double nan = std::nan("");
  const Rect base(10, 20, 100, 50);
  struct Case {
    const char* name;
    Rect other;
    double tolerance;
    bool expected;
  };
  const Case cases[] = {
      {"same with tolerance 0", base, 0, true},
      {"one edge moved, tolerance 0", {10, 20, 100.5, 50}, 0, false},
      {"every edge off by exactly the tolerance", {8, 18, 104, 54}, 2, true},
      {"off by the tolerance plus the smallest step", {std::nextafter(8.0, 0.0), 20, 102, 50}, 2, false},
      {"moved right by t and wider by t: the right edge moved 2t", {12, 20, 102, 50}, 2, false},
      {"negative extent, same edges", {110, 70, -100, -50}, 0, true},
      {"NaN tolerance", base, nan, false},
      {"NaN coordinate", {nan, 20, 100, 50}, 1000, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Geometry::nearlyEqual(base, test.other, test.tolerance), test.expected) << test.name;
  }
}

TEST(WorkspaceEventTests, aMissingWindowNumberDiffersFromWindowZero) {
  const WorkspaceEvent withoutNumber{WorkspaceEvent::WindowMinimized{5, std::nullopt}};
  const WorkspaceEvent withZero{WorkspaceEvent::WindowMinimized{5, 0u}};
  EXPECT_NE(withoutNumber, withZero);
  EXPECT_EQ(withoutNumber, (WorkspaceEvent{WorkspaceEvent::WindowMinimized{5, std::nullopt}}));
  EXPECT_NE((WorkspaceEvent{WorkspaceEvent::AppHidden{5}}), (WorkspaceEvent{WorkspaceEvent::AppTerminated{5}}));
}

}  // namespace
}  // namespace zelvora
