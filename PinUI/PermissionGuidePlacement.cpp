#include "PinUI/PermissionGuidePlacement.hpp"

#include <algorithm>

namespace zelvora {

namespace {

double overlapArea(const Rect& a, const Rect& b) {
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  return width > 0 && height > 0 ? width * height : 0;
}

// The frame holding most of the window; ties keep the earlier frame.
const Rect& screenHolding(const Rect& window, const std::vector<Rect>& frames) {
  const Rect* best = &frames.front();
  double bestArea = overlapArea(*best, window);
  for (const auto& frame : frames) {
    const double area = overlapArea(frame, window);
    if (area > bestArea) {
      best = &frame;
      bestArea = area;
    }
  }
  return *best;
}

}  // namespace

Rect PermissionGuidePlacement::frame(Size size, const std::optional<Rect>& settingsWindow,
                                     const std::vector<Rect>& visibleFrames) {
  const double w = size.width;
  const double h = size.height;
  if (visibleFrames.empty()) return {0, 0, w, h};
  if (!settingsWindow) {
    const Rect& first = visibleFrames.front();
    return {first.midX() - w / 2, first.minY() + fallbackBottomInset, w, h};
  }
  const Rect& window = *settingsWindow;
  const Rect& screen = screenHolding(window, visibleFrames);
  double x = window.midX() - w / 2;
  x = std::max(x, screen.minX() + gap);
  // Last, so that on a screen narrower than the panel the right margin holds and the left overhangs.
  x = std::min(x, screen.maxX() - gap - w);
  // No clamp at the top: near the screen's bottom the panel rises over the window.
  const double y = std::max(window.minY() - gap - h, screen.minY() + gap);
  return {x, y, w, h};
}

}  // namespace zelvora
