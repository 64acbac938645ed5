// QtCoordinateMapper: the one place where the interface's coordinates (doubles, origin at the
// bottom left of the primary screen, y up) become Qt's (integers, y down, the virtual desktop's
// origin) and back. A rectangle rounds its edges (half away from zero), so sizes never drift.
// Plain value built from the primary screen's Qt geometry; any thread.
#pragma once

#include <QRect>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui::qt {

class QtCoordinateMapper {
 public:
  explicit QtCoordinateMapper(QRect primaryScreenGeometry) : primary_(primaryScreenGeometry) {}

  QRect toQt(const Rect& frame) const;
  QPoint toQt(Point point) const;
  Rect fromQt(const QRect& rect) const;
  Point fromQt(QPointF point) const;

 private:
  // The bottom edge of the primary screen in Qt's y-down coordinates.
  double bottom() const { return double(primary_.top()) + primary_.height(); }
  QRect primary_;
};

}  // namespace zelvora::ui::qt
