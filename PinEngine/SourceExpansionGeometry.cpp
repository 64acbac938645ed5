#include "PinEngine/SourceExpansionGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora::SourceExpansionGeometry {

Point expandedOrigin(Size windowSize, Rect targetRegion, Rect pinFrame, Rect visibleScreen) {
  const double wantedX = pinFrame.midX() - targetRegion.midX();
  const double wantedY = pinFrame.midY() - targetRegion.midY();
  const Rect& screen = visibleScreen;
  const double x = screen.width() >= windowSize.width
                       ? std::min(screen.maxX() - windowSize.width, std::max(wantedX, screen.minX()))
                       : std::min(screen.minX(), std::max(wantedX, screen.maxX() - windowSize.width));
  const double y = screen.height() >= windowSize.height
                       ? std::min(screen.maxY() - windowSize.height, std::max(wantedY, screen.minY()))
                       : screen.minY();
  return Point{std::round(x), std::round(y)};
}

Point clampedRecoveryOrigin(Point origin, Size windowSize, const std::vector<Rect>& realDisplays) {
  if (realDisplays.empty()) return origin;
  const Point centre{origin.x + windowSize.width / 2, origin.y + windowSize.height / 2};
  for (const Rect& display : realDisplays) {
    if (display.contains(centre)) return origin;
  }
  const Rect& display = realDisplays.front();
  const double top = display.minY() + recoveryTopInset;
  const double x = std::min(std::max(display.minX(), display.maxX() - windowSize.width), std::max(origin.x, display.minX()));
  const double y = std::min(std::max(top, display.maxY() - windowSize.height), std::max(origin.y, top));
  return Point{std::round(x), std::round(y)};
}

}  // namespace zelvora::SourceExpansionGeometry
