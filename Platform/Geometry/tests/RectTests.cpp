#include "Platform/Geometry/Rect.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace zelvora {

std::ostream& operator<<(std::ostream& stream, const Rect& rect) {
  if (rect.isNull()) return stream << "null";
  return stream << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", "
                << rect.size.height << ")";
}

namespace {

TEST(RectTests, aNegativeExtentSpansTheOtherWay) {
  const Rect rect(10, 20, -100, -50);
  EXPECT_EQ(rect.minX(), -90);
  EXPECT_EQ(rect.maxX(), 10);
  EXPECT_EQ(rect.minY(), -30);
  EXPECT_EQ(rect.maxY(), 20);
  EXPECT_EQ(rect.width(), 100);
  EXPECT_EQ(rect.height(), 50);
  EXPECT_EQ(rect, Rect(-90, -30, 100, 50));
  EXPECT_EQ(rect.standardized().size, (Size{100, 50}));
}

TEST(RectTests, nullIsNotTheSameAsEmpty) {
  EXPECT_TRUE(Rect::null().isNull());
  EXPECT_TRUE(Rect::null().isEmpty());
  EXPECT_FALSE(Rect(5, 5, 0, 10).isNull());
  EXPECT_TRUE(Rect(5, 5, 0, 10).isEmpty());
  EXPECT_NE(Rect(0, 0, 0, 0), Rect::null());
}

TEST(RectTests, intersection) {
  struct Case {
    const char* name;
    Rect a;
    Rect b;
    Rect expected;
  };
  const Case cases[] = {
      {"overlapping", {0, 0, 100, 100}, {50, 60, 100, 100}, {50, 60, 50, 40}},
      {"nested", {0, 0, 100, 100}, {10, 10, 5, 5}, {10, 10, 5, 5}},
      {"touching edges share an empty rectangle", {0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}},
      {"disjoint", {0, 0, 10, 10}, {11, 0, 10, 10}, Rect::null()},
      {"with the null rectangle", {0, 0, 10, 10}, Rect::null(), Rect::null()},
      {"negative extents", {100, 100, -100, -100}, {50, 50, 100, 100}, {50, 50, 50, 50}},
      {"a NaN edge", {0, 0, 10, 10}, {std::nan(""), 0, 10, 10}, Rect::null()},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.a.intersection(test.b), test.expected) << test.name;
    EXPECT_EQ(test.b.intersection(test.a), test.expected) << test.name;
  }
  EXPECT_TRUE(Rect(0, 0, 10, 10).intersection(Rect(10, 0, 10, 10)).isEmpty());
  EXPECT_FALSE(Rect(0, 0, 10, 10).intersects(Rect(10, 0, 10, 10)));
  EXPECT_TRUE(Rect(0, 0, 10, 10).intersects(Rect(9.5, 0, 10, 10)));
}

TEST(RectTests, unionIgnoresTheNullRectangleOnly) {
  EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect(20, 30, 5, 5)), Rect(0, 0, 25, 35));
  EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect::null()), Rect(0, 0, 10, 10));
  EXPECT_EQ(Rect::null().unionWith(Rect(5, 5, -5, -5)), Rect(0, 0, 5, 5));
  EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect(20, 20, 0, 0)), Rect(0, 0, 20, 20));
  EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
}

TEST(RectTests, containsAPointUpToButExcludingTheMaximumEdges) {
  const Rect rect(10, 20, 100, 50);
  struct Case {
    Point point;
    bool inside;
  };
  const Case cases[] = {
      {{10, 20}, true},  {{109.999, 69.999}, true}, {{110, 30}, false},
      {{50, 70}, false}, {{9.999, 30}, false},      {{std::nan(""), 30}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(rect.contains(test.point), test.inside) << test.point.x << ", " << test.point.y;
  }
  EXPECT_TRUE(Rect(110, 70, -100, -50).contains(Point{10, 20}));
  EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(RectTests, containsARectangleWithSharedEdges) {
  const Rect rect(0, 0, 100, 100);
  EXPECT_TRUE(rect.contains(rect));
  EXPECT_TRUE(rect.contains(Rect(0, 0, 100, 50)));
  EXPECT_TRUE(rect.contains(Rect(100, 100, -100, -100)));
  EXPECT_FALSE(rect.contains(Rect(0, 0, 100.5, 50)));
  EXPECT_FALSE(rect.contains(Rect(-0.5, 0, 10, 10)));
  EXPECT_TRUE(rect.contains(Rect::null()));
  EXPECT_FALSE(Rect::null().contains(rect));
}

TEST(RectTests, integralRoundsTheOriginDownAndTheFarEdgesUp) {
  struct Case {
    Rect rect;
    Rect expected;
  };
  const Case cases[] = {
      {{0.5, 1.5, 10, 10}, {0, 1, 11, 11}},
      {{0.25, 0.25, 0.5, 0.5}, {0, 0, 1, 1}},
      {{-0.5, -1.5, 1, 1}, {-1, -2, 2, 2}},
      {{3, 4, 5, 6}, {3, 4, 5, 6}},
      {{10.5, 10.5, -0.5, -0.5}, {10, 10, 1, 1}},
      {{0.5, 0.5, 0, 10}, Rect::null()},
      {Rect::null(), Rect::null()},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.rect.integral(), test.expected) << test.rect;
  }
}

TEST(RectTests, insetAndOffset) {
  EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
  EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
  EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(5, 5), Rect(5, 5, 0, 0));
  EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
  EXPECT_EQ(Rect(0, 0, 10, 10).offsetBy(5, -5), Rect(5, -5, 10, 10));
  EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());
  EXPECT_TRUE(Rect::null().insetBy(-1, -1).isNull());
}

}  // namespace
}  // namespace zelvora
