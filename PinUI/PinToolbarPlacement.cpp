#include "PinUI/PinToolbarPlacement.hpp"

#include <algorithm>

namespace zelvora {
namespace {

constexpr double kHoverSlack = 2;

// A capsule wider than the visible frame starts at its left edge.
double clampedX(double x, double width, const std::optional<Rect>& visibleFrame) {
  if (!visibleFrame) return x;
  return std::min(std::max(x, visibleFrame->minX()), std::max(visibleFrame->minX(), visibleFrame->maxX() - width));
}

bool isFree(const Rect& frame, const std::optional<Rect>& visibleFrame, const std::vector<Rect>& obstacles) {
  if (visibleFrame && !visibleFrame->contains(frame)) return false;
  return std::none_of(obstacles.begin(), obstacles.end(), [&](const Rect& obstacle) { return obstacle.intersects(frame); });
}

}  // namespace

PinToolbarPlacement::Placed PinToolbarPlacement::place(Size size, const Rect& pin, const std::optional<Rect>& visibleFrame,
                                                       const std::vector<Rect>& obstacles, double gap) {
  const double x = clampedX(pin.maxX() - size.width, size.width, visibleFrame);
  const Placed candidates[] = {
      {Rect{x, pin.maxY() + gap, size.width, size.height}, Edge::above},
      {Rect{x, pin.minY() - gap - size.height, size.width, size.height}, Edge::below},
  };
  for (const Placed& candidate : candidates) {
    if (isFree(candidate.frame, visibleFrame, obstacles)) return candidate;
  }
  const double insideX = clampedX(pin.maxX() - gap - size.width, size.width, visibleFrame);
  return {Rect{insideX, pin.maxY() - gap - size.height, size.width, size.height}, Edge::inside};
}

bool PinToolbarPlacement::keepsHover(Point point, const Rect& pin, const Rect& toolbar) {
  if (pin.contains(point)) return true;
  if (toolbar.insetBy(-kHoverSlack, -kHoverSlack).contains(point)) return true;
  const double bottom = std::min(pin.minY(), toolbar.minY());
  const double top = std::max(pin.maxY(), toolbar.maxY());
  const Rect corridor{toolbar.minX(), bottom, toolbar.width(), top - bottom};
  return corridor.contains(point);
}

}  // namespace zelvora
