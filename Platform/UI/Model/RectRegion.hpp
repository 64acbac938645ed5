// RectRegion: an area made of disjoint rectangles, enough to ask whether windows above cover one
// below. Plain value, any thread.
#pragma once

#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui {

class RectRegion {
 public:
  RectRegion() = default;
  explicit RectRegion(const Rect& rect);

  // Keeps only what lies inside `rect`.
  void intersect(const Rect& rect);
  // Adds what of `rect` the region does not hold yet.
  void add(const Rect& rect);
  // Removes what lies inside `rect`.
  void subtract(const Rect& rect);
  bool isEmpty() const { return pieces_.empty(); }
  const std::vector<Rect>& pieces() const { return pieces_; }

 private:
  std::vector<Rect> pieces_;
};

}  // namespace zelvora::ui
