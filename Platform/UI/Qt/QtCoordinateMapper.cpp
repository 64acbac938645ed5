#include "Platform/UI/Qt/QtCoordinateMapper.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvora::ui::qt {

namespace {

// X11's coordinate space: signed 16-bit positions.
constexpr double kLowest = std::numeric_limits<std::int16_t>::min();
constexpr double kHighest = std::numeric_limits<std::int16_t>::max();

int roundEdge(double value) { return static_cast<int>(std::lround(std::clamp(value, kLowest, kHighest))); }

}  // namespace

std::optional<QRect> QtCoordinateMapper::toQt(const Rect& frame) const {
  if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) || !std::isfinite(frame.size.width) ||
      !std::isfinite(frame.size.height)) {
    return std::nullopt;
  }
  const Rect r = frame.standardized();
  const int left = roundEdge(primary_.left() + r.minX());
  const int right = roundEdge(primary_.left() + r.maxX());
  const int top = roundEdge(bottom() - r.maxY());
  const int lower = roundEdge(bottom() - r.minY());
  return QRect(left, top, right - left, lower - top);
}

std::optional<QPoint> QtCoordinateMapper::toQt(Point point) const {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  return QPoint(roundEdge(primary_.left() + point.x), roundEdge(bottom() - point.y));
}

Rect QtCoordinateMapper::fromQt(const QRect& rect) const {
  return {double(rect.x() - primary_.left()), bottom() - (double(rect.y()) + rect.height()), double(rect.width()),
          double(rect.height())};
}

Point QtCoordinateMapper::fromQt(QPointF point) const { return {point.x() - primary_.left(), bottom() - point.y()}; }

}  // namespace zelvora::ui::qt
