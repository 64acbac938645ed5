#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PinUI/ZoomGeometry.hpp"

using namespace zelvora;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const double wheelLine = ZoomGeometry::discreteScrollSensitivity;
}  // namespace

TEST(ZoomGeometry, ScrollAndPinchBecomeLogScaleSteps) {
  const struct {
    double deltaY;
    bool precise;
    bool inverted;
    double expected;
  } scrolls[] = {
      {1, false, false, std::log(1.05)},
      {-3, false, false, -3 * std::log(1.05)},
      {1, false, true, -std::log(1.05)},
      {10, true, false, 0.05},
      {10, true, true, -0.05},
      {0, true, false, 0},
      {notANumber, false, false, 0},
      {inf, true, false, 0},
  };
  for (const auto& row : scrolls) {
    EXPECT_NEAR(ZoomGeometry::scrollLogScaleDelta(row.deltaY, row.precise, row.inverted), row.expected, 1e-12)
        << row.deltaY << " precise " << row.precise << " inverted " << row.inverted;
  }
  EXPECT_DOUBLE_EQ(ZoomGeometry::magnifyLogScaleDelta(0.25), 0.25);
  EXPECT_DOUBLE_EQ(ZoomGeometry::magnifyLogScaleDelta(-0.1), -0.1);
  EXPECT_EQ(ZoomGeometry::magnifyLogScaleDelta(notANumber), 0);
  EXPECT_EQ(ZoomGeometry::magnifyLogScaleDelta(-inf), 0);
}

TEST(ZoomGeometry, SessionAccumulatesWithinTheRangeAndTurnsAtOnceAtALimit) {
  const Rect frame(100, 100, 400, 300);
  ZoomGeometry::Session one(frame, {300, 250}, 1.0);
  EXPECT_NEAR(one.applyLogScaleDelta(wheelLine), 1.05, 1e-12);

  ZoomGeometry::Session ten(frame, {300, 250}, 1.0);
  for (int line = 0; line < 10; ++line) ten.applyLogScaleDelta(wheelLine);  // 1.05^10 is about 1.63
  EXPECT_DOUBLE_EQ(ten.currentZoom(), 1.5);
  EXPECT_NEAR(ten.applyLogScaleDelta(-wheelLine), 1.5 / 1.05, 1e-12) << "no excess to undo first";

  ZoomGeometry::Session shrinking(frame, {300, 250}, 0.3);
  EXPECT_DOUBLE_EQ(shrinking.applyLogScaleDelta(-5), 0.2);
  EXPECT_NEAR(shrinking.applyLogScaleDelta(std::log(1.5)), 0.3, 1e-12);

  const struct {
    double startZoom;
    double expectedStart;
  } starts[] = {{3.0, 1.5}, {notANumber, 1.0}, {inf, 1.0}, {0.05, 0.2}, {0.8, 0.8}};
  for (const auto& row : starts) {
    const ZoomGeometry::Session session(frame, {0, 0}, row.startZoom);
    EXPECT_DOUBLE_EQ(session.startZoom, row.expectedStart) << row.startZoom;
    EXPECT_DOUBLE_EQ(session.currentZoom(), row.expectedStart) << row.startZoom;
  }

  ZoomGeometry::Session session(frame, {0, 0}, 1.0);
  session.applyLogScaleDelta(0.1);
  const double before = session.accumulatedLogScale;
  for (double bad : {notANumber, inf, -inf}) session.applyLogScaleDelta(bad);
  EXPECT_EQ(session.accumulatedLogScale, before) << "a non-finite step leaves the accumulator";
}

TEST(ZoomGeometry, ScaledSizeRoundsHalvesAwayAndNeverReachesZero) {
  const struct {
    Size content;
    double zoom;
    Size expected;
  } rows[] = {
      {{1, 1}, 0.2, {1, 1}},
      {{5, 3}, 0.5, {3, 2}},  // 2.5 and 1.5 round up
      {{400, 300}, 1.5, {600, 450}},
      {{400, 300}, 3.0, {600, 450}},
      {{400, 300}, notANumber, {400, 300}},
      {{400, 300}, 0.01, {80, 60}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ZoomGeometry::scaledSize(row.content, row.zoom), row.expected) << row.zoom;
  }
}

TEST(ZoomGeometry, AnchoredFrameKeepsTheAnchorInPlaceAndStaysVisible) {
  // About the centre, 1.0 to 0.5: the centre stays.
  const Rect half = ZoomGeometry::anchoredFrame({100, 100, 400, 300}, {400, 300}, {300, 250}, 1.0, 0.5, std::nullopt);
  EXPECT_EQ(half.size, (Size{200, 150}));
  EXPECT_NEAR(half.midX(), 300, 1);
  EXPECT_NEAR(half.midY(), 250, 1);

  // About the top-left corner (y up: minX, maxY) the corner stays.
  const Rect grown = ZoomGeometry::anchoredFrame({100, 100, 400, 300}, {400, 300}, {100, 400}, 1.0, 1.5, std::nullopt);
  EXPECT_EQ(grown, Rect(100, -50, 600, 450));

  // A start frame without size scales the offsets by z / s.
  const Rect fromEmpty = ZoomGeometry::anchoredFrame({100, 100, 0, 0}, {400, 300}, {0, 0}, 0.5, 1.0, std::nullopt);
  EXPECT_EQ(fromEmpty, Rect(200, 200, 400, 300));

  // Kept on the visible frame.
  const Rect visible(0, 0, 1440, 875);
  const Rect pushed = ZoomGeometry::anchoredFrame({1300, 10, 200, 100}, {200, 100}, {1300, 10}, 1.0, 1.5, visible);
  EXPECT_EQ(pushed, Rect(1140, 10, 300, 150));
}

TEST(ZoomGeometry, ClampingMovesOntoTheVisibleFrameAndAlignsOversizedFramesLeftAndTop) {
  const Rect visible(0, 40, 1000, 800);
  const struct {
    Rect frame;
    Rect expected;
  } rows[] = {
      {{100, 100, 200, 100}, {100, 100, 200, 100}},
      {{-50, 10, 200, 100}, {0, 40, 200, 100}},
      {{900, 800, 200, 100}, {800, 740, 200, 100}},
      {{300, 100, 200, 1000}, {300, -160, 200, 1000}},  // taller: tops aligned, hangs below
      {{300, 100, 1200, 100}, {0, 100, 1200, 100}},      // wider: left-aligned
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ZoomGeometry::clampedToVisibleFrame(row.frame, visible), row.expected);
  }
}

TEST(ZoomGeometry, PercentageIsWholeAndWithinTheRange) {
  const struct {
    double zoom;
    const char* text;
  } rows[] = {
      {notANumber, "100%"}, {inf, "100%"}, {0.1, "20%"}, {0.2, "20%"}, {0.333, "33%"},
      {0.999, "100%"}, {1.0, "100%"}, {1.234, "123%"}, {2.0, "150%"},
  };
  for (const auto& row : rows) EXPECT_EQ(ZoomGeometry::formatPercentage(row.zoom), row.text) << row.zoom;
}
