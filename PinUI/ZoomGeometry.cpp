#include "PinUI/ZoomGeometry.hpp"

#include <algorithm>
#include <cmath>

#include "PinCore/DisplaySpec.hpp"

namespace zelvora {
namespace {

double clampZoom(double zoom) { return DisplaySpec::clampZoom(zoom); }

}  // namespace

ZoomGeometry::Session::Session(Rect startFrame_, Point anchor_, double startZoom_)
    : startFrame(startFrame_), anchor(anchor_), startZoom(clampZoom(startZoom_)) {}

double ZoomGeometry::Session::applyLogScaleDelta(double delta) {
  if (std::isfinite(delta) && startZoom > 0) {
    const double lo = std::log(DisplaySpec::minimumZoom / startZoom);
    const double hi = std::log(DisplaySpec::maximumZoom / startZoom);
    accumulatedLogScale = std::min(hi, std::max(lo, accumulatedLogScale + delta));
  }
  return currentZoom();
}

double ZoomGeometry::Session::currentZoom() const { return clampZoom(startZoom * std::exp(accumulatedLogScale)); }

double ZoomGeometry::scrollLogScaleDelta(double scrollingDeltaY, bool hasPreciseScrollingDeltas,
                                         bool isDirectionInvertedFromDevice) {
  if (scrollingDeltaY == 0 || !std::isfinite(scrollingDeltaY)) return 0;
  const double delta = isDirectionInvertedFromDevice ? -scrollingDeltaY : scrollingDeltaY;
  return delta * (hasPreciseScrollingDeltas ? preciseScrollSensitivity : discreteScrollSensitivity);
}

double ZoomGeometry::magnifyLogScaleDelta(double magnification) {
  return std::isfinite(magnification) ? magnification : 0;
}

Size ZoomGeometry::scaledSize(Size contentSize, double zoom) {
  const double z = clampZoom(zoom);
  // std::round takes halves away from zero.
  return {std::max(1.0, std::round(z * contentSize.width)), std::max(1.0, std::round(z * contentSize.height))};
}

Rect ZoomGeometry::anchoredFrame(const Rect& startFrame, Size contentSize, Point anchor, double startZoom,
                                 double newZoom, const std::optional<Rect>& visibleFrame) {
  const double s = clampZoom(startZoom);
  const double z = clampZoom(newZoom);
  const Size size = scaledSize(contentSize, z);
  double sx = z / s;
  double sy = z / s;
  if (startFrame.width() > 0 && startFrame.height() > 0) {
    sx = size.width / startFrame.width();
    sy = size.height / startFrame.height();
  }
  const Rect frame(std::round(anchor.x - sx * (anchor.x - startFrame.minX())),
                   std::round(anchor.y - sy * (anchor.y - startFrame.minY())), size.width, size.height);
  return visibleFrame ? clampedToVisibleFrame(frame, *visibleFrame) : frame;
}

Rect ZoomGeometry::clampedToVisibleFrame(const Rect& frame, const Rect& visibleFrame) {
  const double width = frame.width();
  const double height = frame.height();
  const double x = width <= visibleFrame.width()
                       ? std::max(visibleFrame.minX(), std::min(frame.minX(), visibleFrame.maxX() - width))
                       : visibleFrame.minX();
  const double y = height <= visibleFrame.height()
                       ? std::max(visibleFrame.minY(), std::min(frame.minY(), visibleFrame.maxY() - height))
                       : visibleFrame.maxY() - height;
  return {x, y, width, height};
}

std::string ZoomGeometry::formatPercentage(double zoom) {
  if (!std::isfinite(zoom)) return "100%";
  if (zoom <= DisplaySpec::minimumZoom) return "20%";
  const long percent = std::lround(std::min(zoom, DisplaySpec::maximumZoom) * 100);
  return std::to_string(percent) + "%";
}

}  // namespace zelvora
