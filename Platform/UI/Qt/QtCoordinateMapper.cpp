#include "Platform/UI/Qt/QtCoordinateMapper.hpp"

#include <cmath>

namespace zelvora::ui::qt {

namespace {
int roundEdge(double value) { return static_cast<int>(std::lround(value)); }
}  // namespace

QRect QtCoordinateMapper::toQt(const Rect& frame) const {
  const Rect r = frame.standardized();
  const int left = roundEdge(primary_.left() + r.minX());
  const int right = roundEdge(primary_.left() + r.maxX());
  const int top = roundEdge(bottom() - r.maxY());
  const int lower = roundEdge(bottom() - r.minY());
  return QRect(left, top, right - left, lower - top);
}

QPoint QtCoordinateMapper::toQt(Point point) const {
  return QPoint(roundEdge(primary_.left() + point.x), roundEdge(bottom() - point.y));
}

Rect QtCoordinateMapper::fromQt(const QRect& rect) const {
  return {double(rect.x() - primary_.left()), bottom() - (double(rect.y()) + rect.height()), double(rect.width()),
          double(rect.height())};
}

Point QtCoordinateMapper::fromQt(QPointF point) const { return {point.x() - primary_.left(), bottom() - point.y()}; }

}  // namespace zelvora::ui::qt
