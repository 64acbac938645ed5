// Transform3D: a layer's 4 x 4 transform, row vectors as the layer system writes them (a point p
// maps to p * M, translation in the last row). Painted by its 2-D affine part. Plain value, any
// thread.
#pragma once

#include <array>

#include "Platform/Geometry/Point.hpp"

namespace zelvora::ui {

struct Transform3D {
  // m[row][column]
  std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  static Transform3D identity() { return {}; }
  static Transform3D translation(double tx, double ty, double tz = 0);
  static Transform3D scale(double sx, double sy, double sz = 1);

  // This transform followed by `next`.
  Transform3D concat(const Transform3D& next) const;
  // The transform first translated / scaled, as the layer system's Translate and Scale do: the new
  // step applies before this transform.
  Transform3D translated(double tx, double ty, double tz = 0) const { return translation(tx, ty, tz).concat(*this); }
  Transform3D scaled(double sx, double sy, double sz = 1) const { return scale(sx, sy, sz).concat(*this); }

  bool isIdentity() const { return *this == identity(); }
  Point apply(Point point) const;
  // Blends every entry; good for the scale-and-translate transforms the interface animates.
  static Transform3D interpolate(const Transform3D& from, const Transform3D& to, double share);

  friend bool operator==(const Transform3D&, const Transform3D&) = default;
};

}  // namespace zelvora::ui
