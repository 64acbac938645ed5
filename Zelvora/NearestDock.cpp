#include "Zelvora/NearestDock.hpp"

#include <cmath>

#include "PinUI/DeckGeometry.hpp"

namespace zelvora {

std::optional<DockPlacement> nearestDock(const Rect& frame, const std::vector<Rect>& screens) {
  std::optional<DockEdge> nearest;
  double nearestDistance = 0;
  // Left first: on equal distances the earlier edge stays.
  for (const DockEdge edge : kAllDockEdges) {
    const auto screen = DeckGeometry::dockScreen(edge, frame.midY(), screens);
    if (!screen) continue;
    const double distance =
        edge == DockEdge::right ? std::abs(screen->maxX() - frame.maxX()) : std::abs(frame.minX() - screen->minX());
    if (!nearest || distance < nearestDistance) {
      nearest = edge;
      nearestDistance = distance;
    }
  }
  if (!nearest) return std::nullopt;
  return DeckGeometry::placement(*nearest, frame.maxY(), screens);
}

}  // namespace zelvora
