#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

// The curve's progress at time share x, found by brute force over its parameter: a different road
// from the model's solver.
double bruteForceCurve(const CubicBezier& curve, double x) {
  const auto coordinate = [](double t, double p1, double p2) {
    return 3 * (1 - t) * (1 - t) * t * p1 + 3 * (1 - t) * t * t * p2 + t * t * t;
  };
  double bestT = 0;
  double bestError = 1;
  for (int step = 0; step <= 2000000; ++step) {
    const double t = step / 2000000.0;
    const double error = std::abs(coordinate(t, curve.x1, curve.x2) - x);
    if (error < bestError) {
      bestError = error;
      bestT = t;
    }
  }
  return coordinate(bestT, curve.y1, curve.y2);
}

}  // namespace

TEST(WindowAnimation, FrameInFlightFollowsTheCurve) {
  const CubicBezier curve{0.2, 0.9, 0.3, 1.0};
  struct Case {
    runtime::Duration at;
    double share;
  };
  for (const auto& [at, share] : {Case{75ms, 0.25}, Case{150ms, 0.5}, Case{225ms, 0.75}}) {
    UiTestEnvironment test;
    auto window = test.showWindow({0, 0, 100, 100});
    window->animateFrame({1000, 0, 100, 100}, 300ms, curve);
    test.advance(at);
    const double expected = 1000 * bruteForceCurve(curve, share);
    EXPECT_NEAR(window->frame().origin.x, expected, 1e-3) << "at share " << share;
    EXPECT_EQ(window->targetFrame(), Rect(1000, 0, 100, 100));
  }
}

TEST(WindowAnimation, ADurationZeroAnimationReplacesARunningOneAndEachCompletionRunsOnce) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  int first = 0;
  int second = 0;
  window->animateFrame({1000, 0, 100, 100}, 300ms, CubicBezier::linear(), [&] { ++first; });
  test.advance(100ms);
  window->animateFrame({10, 10, 100, 100}, 0ms, CubicBezier::linear(), [&] { ++second; });
  EXPECT_EQ(window->frame(), Rect(10, 10, 100, 100));
  EXPECT_FALSE(window->isAnimating());
  test.advance(1s);
  EXPECT_EQ(window->frame(), Rect(10, 10, 100, 100)) << "the replaced animation never comes back";
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(WindowAnimation, AReplacedAnimationStartsTheNewOneFromWhereTheWindowIs) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  int completions = 0;
  window->animateFrame({1000, 0, 100, 100}, 1s, CubicBezier::linear(), [&] { ++completions; });
  test.advance(500ms);
  window->animateFrame({0, 0, 100, 100}, 1s, CubicBezier::linear(), [&] { ++completions; });
  EXPECT_DOUBLE_EQ(window->frame().origin.x, 500);
  test.advance(500ms);
  EXPECT_DOUBLE_EQ(window->frame().origin.x, 250);
  test.advance(1s);
  EXPECT_EQ(completions, 2);
}

TEST(WindowAnimation, AlphaAnimatesOnTheClock) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  bool done = false;
  window->animateAlpha(0, 200ms, CubicBezier::linear(), [&] { done = true; });
  test.advance(100ms);
  EXPECT_DOUBLE_EQ(window->alphaValue(), 0.5);
  EXPECT_FALSE(done);
  test.advance(100ms);
  EXPECT_DOUBLE_EQ(window->alphaValue(), 0);
  EXPECT_TRUE(done);
}
