// CubicBezier: an animation's timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1): maps the
// share of elapsed time to the share of progress. Plain value, any thread.
#pragma once

namespace zelvora::ui {

struct CubicBezier {
  double x1 = 0;
  double y1 = 0;
  double x2 = 1;
  double y2 = 1;

  static constexpr CubicBezier linear() { return {0, 0, 1, 1}; }
  static constexpr CubicBezier easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  static constexpr CubicBezier easeOut() { return {0, 0, 0.58, 1}; }
  static constexpr CubicBezier easeIn() { return {0.42, 0, 1, 1}; }

  // Progress at elapsed share `x`, clamped to [0, 1] first.
  double value(double x) const;

  friend bool operator==(const CubicBezier&, const CubicBezier&) = default;
};

}  // namespace zelvora::ui
