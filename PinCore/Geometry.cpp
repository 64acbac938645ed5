#include "PinCore/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora::Geometry {
namespace {

double sideFactor(double a, double b) {
  const double larger = std::max(a, b);
  if (larger <= 0) return 1;
  return std::min(a, b) / larger;
}

bool within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

Rect flipped(const Rect& rect, double primaryScreenHeight) {
  return Rect(rect.minX(), primaryScreenHeight - rect.maxY(), rect.width(), rect.height());
}

Point flipped(const Point& point, double primaryScreenHeight) { return Point{point.x, primaryScreenHeight - point.y}; }

double sizeSimilarity(const Size& a, const Size& b) {
  return sideFactor(a.width, b.width) * sideFactor(a.height, b.height);
}

bool nearlyEqual(const Rect& a, const Rect& b, double tolerance) {
  return within(a.minX(), b.minX(), tolerance) && within(a.minY(), b.minY(), tolerance) &&
         within(a.maxX(), b.maxX(), tolerance) && within(a.maxY(), b.maxY(), tolerance);
}

}  // namespace zelvora::Geometry
