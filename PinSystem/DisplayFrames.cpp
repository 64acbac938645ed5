#include "PinSystem/DisplayFrames.hpp"

namespace zelvora::Displays {

std::vector<Rect> frames(desktop::Displays& displays) {
  const auto active = displays.activeDisplays();
  if (!active) return {};
  std::vector<Rect> bounds;
  bounds.reserve(active->size());
  for (const auto display : *active) bounds.push_back(displays.displayBounds(display));
  return bounds;
}

}  // namespace zelvora::Displays
