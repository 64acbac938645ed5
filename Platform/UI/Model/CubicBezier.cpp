#include "Platform/UI/Model/CubicBezier.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora::ui {

namespace {

// One coordinate of the curve at parameter t, with end points 0 and 1.
double coordinate(double t, double p1, double p2) {
  const double u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double slope(double t, double p1, double p2) {
  const double u = 1 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

double CubicBezier::value(double x) const {
  x = std::clamp(x, 0.0, 1.0);
  if (x == 0 || x == 1) return x;
  // Newton's method first (fast near well-behaved curves), bisection when it strays; x(t) is
  // monotonic for control points inside [0, 1].
  double t = x;
  for (int step = 0; step < 8; ++step) {
    const double error = coordinate(t, x1, x2) - x;
    if (std::abs(error) < 1e-9) return coordinate(t, y1, y2);
    const double d = slope(t, x1, x2);
    if (std::abs(d) < 1e-9) break;
    t -= error / d;
    if (t < 0 || t > 1) break;
  }
  double low = 0;
  double high = 1;
  t = x;
  for (int step = 0; step < 60; ++step) {
    const double current = coordinate(t, x1, x2);
    if (std::abs(current - x) < 1e-12) break;
    if (current < x) low = t;
    else high = t;
    t = (low + high) / 2;
  }
  return coordinate(t, y1, y2);
}

}  // namespace zelvora::ui
