#include "Platform/Geometry/Rect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvora {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool hasNaN(const Rect& rect) {
  return std::isnan(rect.origin.x) || std::isnan(rect.origin.y) || std::isnan(rect.size.width) ||
         std::isnan(rect.size.height);
}

Rect fromEdges(double minX, double minY, double maxX, double maxY) {
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

Rect Rect::null() { return Rect(kInfinity, kInfinity, 0, 0); }

bool Rect::isNull() const { return origin.x == kInfinity || origin.y == kInfinity; }

bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect Rect::standardized() const {
  if (isNull()) return null();
  Rect result = *this;
  if (result.size.width < 0) {
    result.origin.x += result.size.width;
    result.size.width = -result.size.width;
  }
  if (result.size.height < 0) {
    result.origin.y += result.size.height;
    result.size.height = -result.size.height;
  }
  return result;
}

double Rect::minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
double Rect::maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
double Rect::maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
double Rect::midY() const { return origin.y + size.height / 2; }
double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }

Rect Rect::intersection(const Rect& other) const {
  // A rectangle with a NaN in it lies nowhere, so it meets nothing.
  if (isNull() || other.isNull() || hasNaN(*this) || hasNaN(other)) return null();
  const double left = std::max(minX(), other.minX());
  const double top = std::max(minY(), other.minY());
  const double right = std::min(maxX(), other.maxX());
  const double bottom = std::min(maxY(), other.maxY());
  if (left > right || top > bottom) return null();
  return fromEdges(left, top, right, bottom);
}

bool Rect::intersects(const Rect& other) const { return !intersection(other).isEmpty(); }

Rect Rect::unionWith(const Rect& other) const {
  if (isNull()) return other.standardized();
  if (other.isNull()) return standardized();
  return fromEdges(std::min(minX(), other.minX()), std::min(minY(), other.minY()),
                   std::max(maxX(), other.maxX()), std::max(maxY(), other.maxY()));
}

bool Rect::contains(const Point& point) const {
  if (isNull()) return false;
  return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const {
  if (isNull()) return false;
  if (other.isNull()) return true;
  return other.minX() >= minX() && other.minY() >= minY() && other.maxX() <= maxX() && other.maxY() <= maxY();
}

Rect Rect::insetBy(double dx, double dy) const {
  if (isNull()) return null();
  Rect result = standardized();
  result.origin.x += dx;
  result.origin.y += dy;
  result.size.width -= 2 * dx;
  result.size.height -= 2 * dy;
  if (!(result.size.width >= 0) || !(result.size.height >= 0)) return null();
  return result;
}

Rect Rect::offsetBy(double dx, double dy) const {
  if (isNull()) return null();
  return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
}

Rect Rect::integral() const {
  if (isEmpty()) return null();
  const double left = std::floor(minX());
  const double top = std::floor(minY());
  return fromEdges(left, top, std::ceil(maxX()), std::ceil(maxY()));
}

bool operator==(const Rect& left, const Rect& right) {
  if (left.isNull() || right.isNull()) return left.isNull() && right.isNull();
  const Rect a = left.standardized();
  const Rect b = right.standardized();
  return a.origin == b.origin && a.size == b.size;
}

}  // namespace zelvora
