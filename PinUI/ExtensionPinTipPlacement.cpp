#include "PinUI/ExtensionPinTipPlacement.hpp"

#include <algorithm>

namespace zelvora {

namespace {

double overlapArea(const Rect& a, const Rect& b) {
  const Rect shared = a.intersection(b);
  return shared.isNull() ? 0 : shared.width() * shared.height();
}

// The screen holding the larger part of the pin; the first listed wins ties and takes a pin that
// meets none.
const Rect& screenOf(const Rect& pinFrame, const std::vector<Rect>& visibleFrames) {
  const Rect* chosen = &visibleFrames.front();
  double chosenArea = overlapArea(pinFrame, *chosen);
  for (const Rect& frame : visibleFrames) {
    const double area = overlapArea(pinFrame, frame);
    if (area > chosenArea) {
      chosen = &frame;
      chosenArea = area;
    }
  }
  return *chosen;
}

}  // namespace

ExtensionPinTipPlacement ExtensionPinTipPlacement::compute(Size size, const Rect& pinFrame,
                                                           const std::vector<Rect>& visibleFrames) {
  const double bodyDrop = std::max(size.height - arrowHeight, 0.0);
  if (visibleFrames.empty()) {
    return {Rect(pinFrame.minX(), pinFrame.minY() - gap - bodyDrop, size.width, size.height), defaultArrowLeading};
  }
  const Rect& screen = screenOf(pinFrame, visibleFrames);
  const double lowestX = screen.minX() + gap;
  const double highestX = std::max(lowestX, screen.maxX() - gap - size.width);
  const double x = std::clamp(pinFrame.minX(), lowestX, highestX);
  const double y = std::max(pinFrame.minY() - gap - bodyDrop, screen.minY() + gap);

  const double halfArrow = PinMetrics::extensionTipArrowWidth / 2;
  const double lowestArrow = PinMetrics::floatingPanelRadius + halfArrow;
  const double highestArrow = std::max(lowestArrow, size.width - PinMetrics::floatingPanelRadius - halfArrow);
  const double arrow = std::clamp(pinFrame.minX() + defaultArrowLeading - x, lowestArrow, highestArrow);
  return {Rect(x, y, size.width, size.height), arrow};
}

}  // namespace zelvora
