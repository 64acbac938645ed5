#include "PinSystem/WindowOcclusion.hpp"

#include <algorithm>
#include <vector>

namespace zelvora {

namespace {
constexpr int kGridSide = 7;
}

bool WindowOcclusion::isFullyCovered(std::uint32_t windowID, const Rect& frame) const {
  const auto entries = windowServer_.copyWindowList(desktop::WindowListOption::onScreenAboveWindow, windowID);
  if (!entries) return false;
  std::vector<Rect> covers;
  for (const auto& entry : *entries) {
    if (entry.layer != 0 || !entry.alpha || *entry.alpha <= 0.01 || !entry.bounds) continue;
    if (!entry.bounds->intersects(frame)) continue;
    if (entry.bounds->contains(frame)) return true;
    covers.push_back(*entry.bounds);
  }
  if (covers.empty()) return false;

  const Rect grid = frame.insetBy(1, 1);
  if (grid.isNull()) return false;
  for (int row = 0; row < kGridSide; ++row) {
    for (int column = 0; column < kGridSide; ++column) {
      const Point point{grid.minX() + grid.width() * column / (kGridSide - 1),
                        grid.minY() + grid.height() * row / (kGridSide - 1)};
      const bool covered = std::any_of(covers.begin(), covers.end(), [&](const Rect& r) { return r.contains(point); });
      if (!covered) return false;
    }
  }
  return true;
}

}  // namespace zelvora
