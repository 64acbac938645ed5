#include "PinVirtualDisplayAdapter/StagePacker.hpp"

#include <algorithm>

namespace zelvora {

namespace {

bool apart(const Rect& candidate, const Rect& occupied, double spacing) {
  return occupied.minX() >= candidate.maxX() + spacing || candidate.minX() >= occupied.maxX() + spacing ||
         occupied.minY() >= candidate.maxY() + spacing || candidate.minY() >= occupied.maxY() + spacing;
}

}  // namespace

std::optional<Rect> StagePacker::place(Size size, const Rect& area, const std::vector<Rect>& occupied, double spacing) {
  if (!(size.width > 0) || !(size.height > 0) || size.width > area.width() || size.height > area.height()) {
    return std::nullopt;
  }
  std::vector<Point> candidates{area.origin};
  for (const auto& rect : occupied) {
    candidates.push_back(Point{rect.maxX() + spacing, rect.minY()});
    candidates.push_back(Point{rect.minX(), rect.maxY() + spacing});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Point& a, const Point& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
  for (const auto& point : candidates) {
    const Rect candidate(point, size);
    if (!area.contains(candidate)) continue;
    const bool free = std::all_of(occupied.begin(), occupied.end(),
                                  [&](const Rect& rect) { return apart(candidate, rect, spacing); });
    if (free) return candidate;
  }
  return std::nullopt;
}

}  // namespace zelvora
