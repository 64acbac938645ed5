// Rect: an origin and a size in points, read the way every layer of the system expects a screen
// rectangle to behave. A negative width or height spans the other way: the edges and extents are
// those of the standardised rectangle. The null rectangle (the result of intersecting rectangles
// that do not meet) is distinct from an empty one (a rectangle of zero width or height somewhere).
// Plain value, any thread.
#pragma once

#include "Platform/Geometry/Point.hpp"

namespace zelvora {

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point origin_, Size size_) : origin(origin_), size(size_) {}
  constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

  // The rectangle that stands for "nowhere": what two disjoint rectangles share.
  static Rect null();

  bool isNull() const;
  // Null, or without area (zero width or zero height).
  bool isEmpty() const;

  // The same rectangle with a non-negative width and height.
  Rect standardized() const;

  double minX() const;
  double midX() const;
  double maxX() const;
  double minY() const;
  double midY() const;
  double maxY() const;
  double width() const;   // never negative
  double height() const;  // never negative

  // The area both share; null when they do not meet. Rectangles that only touch share an empty one.
  Rect intersection(const Rect& other) const;
  // True when they share a non-empty area.
  bool intersects(const Rect& other) const;
  // The smallest rectangle holding both; the null rectangle adds nothing.
  Rect unionWith(const Rect& other) const;

  // A point on the minimum edges is inside, a point on the maximum edges is not.
  bool contains(const Point& point) const;
  // Every edge of the other rectangle lies on or inside this one's. Nothing lies in the null rectangle;
  // the null rectangle lies in every other.
  bool contains(const Rect& other) const;

  // Moves every edge inwards by dx and dy (outwards for negative values); null when nothing is left.
  Rect insetBy(double dx, double dy) const;
  Rect offsetBy(double dx, double dy) const;
  // The smallest rectangle with whole-number edges that holds this one: the origin rounds down and
  // the far edges round up. Null and empty rectangles give the null rectangle.
  Rect integral() const;

  // Equal as rectangles: the standardised forms coincide (every null rectangle equals every other).
  friend bool operator==(const Rect& left, const Rect& right);
};

}  // namespace zelvora
