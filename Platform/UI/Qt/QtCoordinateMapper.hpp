// QtCoordinateMapper: the one place where the interface's coordinates (doubles, origin at the
// bottom left of the primary screen, y up) become Qt's (integers, y down, the virtual desktop's
// origin) and back. A rectangle rounds its edges (half away from zero), so sizes never drift. X11
// keeps positions in 16 bits: every edge is clamped to that space, and a rectangle or point with a
// coordinate that is not finite has no place on the screen at all.
// Plain value built from the primary screen's Qt geometry; any thread.
#pragma once

#include <QRect>
#include <optional>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui::qt {

class QtCoordinateMapper {
 public:
  explicit QtCoordinateMapper(QRect primaryScreenGeometry) : primary_(primaryScreenGeometry) {}

  // None when a value is not finite.
  std::optional<QRect> toQt(const Rect& frame) const;
  std::optional<QPoint> toQt(Point point) const;
  Rect fromQt(const QRect& rect) const;
  Point fromQt(QPointF point) const;

 private:
  // The bottom edge of the primary screen in Qt's y-down coordinates.
  double bottom() const { return double(primary_.top()) + primary_.height(); }
  QRect primary_;
};

}  // namespace zelvora::ui::qt
