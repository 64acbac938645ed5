#include "PinUI/PinWindowGeometry.hpp"

#include <algorithm>

namespace zelvora::PinWindowGeometry {

Rect expandedFrame(const Rect& currentFrame, Size contentSize, const Rect& visibleFrame) {
  const double x = std::max(std::min(visibleFrame.maxX() - contentSize.width - expandedMargin, currentFrame.minX()),
                            visibleFrame.minX() + expandedMargin);
  const double y = std::max(std::min(visibleFrame.maxY() - expandedMargin, currentFrame.maxY()) - contentSize.height,
                            visibleFrame.minY() + expandedMargin);
  return Rect(Point{x, y}, contentSize);
}

Rect undoCloseFrame(Size size, const Rect& pinFrame, const std::optional<Rect>& toolbarFrame,
                    const std::optional<Rect>& visibleFrame) {
  double x = 0;
  double y = 0;
  if (toolbarFrame) {
    x = toolbarFrame->maxX() - size.width;
    y = toolbarFrame->midY() - size.height / 2;
  } else {
    x = pinFrame.midX() - size.width / 2;
    y = pinFrame.midY() - size.height / 2;
  }
  if (visibleFrame) {
    // Raised to the low limit first and lowered to the high one after, so the high one wins.
    x = std::min(std::max(x, visibleFrame->minX()), visibleFrame->maxX() - size.width);
    y = std::min(std::max(y, visibleFrame->minY()), visibleFrame->maxY() - size.height);
  }
  return Rect(Point{x, y}, size);
}

}  // namespace zelvora::PinWindowGeometry
