#include "Platform/UI/Model/Transform3D.hpp"

namespace zelvora::ui {

Transform3D Transform3D::translation(double tx, double ty, double tz) {
  Transform3D t;
  t.m[3][0] = tx;
  t.m[3][1] = ty;
  t.m[3][2] = tz;
  return t;
}

Transform3D Transform3D::scale(double sx, double sy, double sz) {
  Transform3D t;
  t.m[0][0] = sx;
  t.m[1][1] = sy;
  t.m[2][2] = sz;
  return t;
}

Transform3D Transform3D::concat(const Transform3D& next) const {
  Transform3D result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[row][k] * next.m[k][column];
      result.m[row][column] = sum;
    }
  }
  return result;
}

Point Transform3D::apply(Point point) const {
  const double x = point.x * m[0][0] + point.y * m[1][0] + m[3][0];
  const double y = point.x * m[0][1] + point.y * m[1][1] + m[3][1];
  const double w = point.x * m[0][3] + point.y * m[1][3] + m[3][3];
  return w != 0 && w != 1 ? Point{x / w, y / w} : Point{x, y};
}

Transform3D Transform3D::interpolate(const Transform3D& from, const Transform3D& to, double share) {
  Transform3D result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      result.m[row][column] = from.m[row][column] + (to.m[row][column] - from.m[row][column]) * share;
    }
  }
  return result;
}

}  // namespace zelvora::ui
