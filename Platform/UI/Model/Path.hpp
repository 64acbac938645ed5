// Path: a vector outline as a list of elements (move, line, arc, close), with helpers for the
// rounded shapes the interface draws. Coordinates are those of whoever draws it. Plain value, any
// thread.
#pragma once

#include <variant>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui {

struct PathMove {
  Point to;
  friend bool operator==(const PathMove&, const PathMove&) = default;
};
struct PathLine {
  Point to;
  friend bool operator==(const PathLine&, const PathLine&) = default;
};
// An arc around `center`, from `startAngle` to `endAngle` (radians), clockwise or not in the
// path's own coordinates.
struct PathArc {
  Point center;
  double radius;
  double startAngle;
  double endAngle;
  bool clockwise;
  friend bool operator==(const PathArc&, const PathArc&) = default;
};
struct PathClose {
  friend bool operator==(const PathClose&, const PathClose&) = default;
};

using PathElement = std::variant<PathMove, PathLine, PathArc, PathClose>;

class Path {
 public:
  void move(Point to) { elements_.push_back(PathMove{to}); }
  void line(Point to) { elements_.push_back(PathLine{to}); }
  void arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    elements_.push_back(PathArc{center, radius, startAngle, endAngle, clockwise});
  }
  void close() { elements_.push_back(PathClose{}); }

  // A rectangle with the given corners rounded by `radius` (clamped to half the shorter side).
  static Path roundedRect(const Rect& rect, double radius);
  static Path ellipse(const Rect& rect);

  const std::vector<PathElement>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  friend bool operator==(const Path&, const Path&) = default;

 private:
  std::vector<PathElement> elements_;
};

}  // namespace zelvora::ui
