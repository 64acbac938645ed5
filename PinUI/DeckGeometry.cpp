#include "PinUI/DeckGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zelvora {

namespace {

// Strict on both ends: screens that only touch along a horizontal line do not overlap.
bool overlapsVertically(const Rect& a, const Rect& b) { return a.maxY() > b.minY() && a.minY() < b.maxY(); }

Rect grown(const Rect& rect, double by) { return rect.insetBy(-by, -by); }

}  // namespace

bool DeckGeometry::isOuterEdge(DockEdge edge, const Rect& screen, const std::vector<Rect>& screens) {
  for (const Rect& other : screens) {
    if (other == screen) continue;
    const bool beyond =
        edge == DockEdge::left ? other.maxX() <= screen.minX() + 1 : other.minX() >= screen.maxX() - 1;
    if (beyond && overlapsVertically(other, screen)) return false;
  }
  return true;
}

std::vector<Rect> DeckGeometry::edgeColumn(DockEdge edge, const std::vector<Rect>& screens) {
  std::vector<Rect> outer;
  for (const Rect& screen : screens) {
    if (isOuterEdge(edge, screen, screens)) outer.push_back(screen);
  }
  if (outer.empty()) return outer;
  const auto side = [edge](const Rect& screen) { return edge == DockEdge::right ? screen.maxX() : screen.minX(); };
  double farthest = side(outer.front());
  for (const Rect& screen : outer) {
    farthest = edge == DockEdge::right ? std::max(farthest, side(screen)) : std::min(farthest, side(screen));
  }
  std::erase_if(outer, [&](const Rect& screen) { return side(screen) != farthest; });
  return outer;
}

std::optional<Rect> DeckGeometry::edgeSpan(DockEdge edge, const std::vector<Rect>& screens) {
  const auto column = edgeColumn(edge, screens);
  if (column.empty()) return std::nullopt;
  Rect span = Rect::null();
  for (const Rect& screen : column) span = span.unionWith(screen);
  return span;
}

std::optional<Rect> DeckGeometry::dockScreen(DockEdge edge, std::optional<double> y, const std::vector<Rect>& screens) {
  const auto column = edgeColumn(edge, screens);
  if (column.empty()) return std::nullopt;
  if (!y) return column.front();
  for (const Rect& screen : column) {
    if (screen.minY() <= *y && *y <= screen.maxY()) return screen;
  }
  const Rect* nearest = &column.front();
  for (const Rect& screen : column) {
    if (std::abs(screen.midY() - *y) < std::abs(nearest->midY() - *y)) nearest = &screen;
  }
  return *nearest;
}

double DeckGeometry::ratio(double y, const Rect& rect) {
  if (!(rect.height() > 0)) return DockPlacement::kDefaultRatio;
  const double value = (rect.maxY() - y) / rect.height();
  if (!std::isfinite(value)) return DockPlacement::kDefaultRatio;
  return std::clamp(value, 0.0, 1.0);
}

std::optional<DockPlacement> DeckGeometry::placement(DockEdge edge, double top, const std::vector<Rect>& screens) {
  const auto span = edgeSpan(edge, screens);
  if (!span) return std::nullopt;
  return DockPlacement(edge, ratio(top, *span));
}

std::optional<DockPlacement> DeckGeometry::dockTarget(const Rect& frame, std::optional<Point> mouse,
                                                      const std::vector<Rect>& screens) {
  const double threshold = frame.width() * dockThreshold;
  for (const Rect& screen : screens) {
    if (!overlapsVertically(frame, screen)) continue;
    const bool pushesLeft = mouse && mouse->x <= screen.minX() + edgePushSlop;
    const bool pushesRight = mouse && mouse->x >= screen.maxX() - edgePushSlop;
    const bool pastRight = frame.maxX() - screen.maxX() >= threshold || (pushesRight && frame.maxX() > screen.maxX());
    if (pastRight && isOuterEdge(DockEdge::right, screen, screens)) {
      if (auto target = placement(DockEdge::right, frame.maxY(), screens)) return target;
    }
    const bool pastLeft = screen.minX() - frame.minX() >= threshold || (pushesLeft && frame.minX() < screen.minX());
    if (pastLeft && isOuterEdge(DockEdge::left, screen, screens)) {
      if (auto target = placement(DockEdge::left, frame.maxY(), screens)) return target;
    }
  }
  return std::nullopt;
}

std::optional<Rect> DeckGeometry::handleFrame(Size size, const DockPlacement& placement,
                                              const std::vector<Rect>& screens) {
  const auto span = edgeSpan(placement.edge, screens);
  if (!span) return std::nullopt;
  const double top = span->maxY() - span->height() * placement.yRatio();
  const auto screen = dockScreen(placement.edge, top, screens);
  if (!screen) return std::nullopt;
  const double x = placement.edge == DockEdge::right ? screen->maxX() - size.width : screen->minX();
  const double low = screen->minY() + verticalMargin;
  const double high = screen->maxY() - verticalMargin - size.height;
  const double y = std::min(std::max(low, high), std::max(low, top - size.height));
  return Rect{x, y, size.width, size.height};
}

std::vector<std::pair<std::size_t, Rect>> DeckGeometry::stackedFrames(const std::vector<Rect>& frames, DockEdge edge) {
  std::vector<std::size_t> order(frames.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return frames[a].maxY() > frames[b].maxY(); });
  std::map<double, double> lowestBottom;  // column position -> lowest bottom placed so far
  std::vector<std::pair<std::size_t, Rect>> placed;
  placed.reserve(frames.size());
  for (const std::size_t index : order) {
    Rect frame = frames[index].standardized();
    const double column = std::round(edge == DockEdge::right ? frame.maxX() : frame.minX());
    if (const auto below = lowestBottom.find(column);
        below != lowestBottom.end() && frame.maxY() > below->second - handleSpacing) {
      frame.origin.y = below->second - handleSpacing - frame.height();
    }
    lowestBottom[column] = frame.minY();
    placed.emplace_back(index, frame);
  }
  return placed;
}

Size DeckGeometry::expansionShift(const Rect& members, const Rect& handle, DockEdge edge, const Rect& screen) {
  const double dx = edge == DockEdge::right ? (screen.maxX() - gap) - members.maxX() : (screen.minX() + gap) - members.minX();
  double dy = handle.minY() - gap - members.maxY();
  if (members.minY() + dy < screen.minY() + gap) dy = handle.maxY() + gap - members.minY();
  if (members.maxY() + dy > screen.maxY() - gap) dy = screen.maxY() - gap - members.maxY();
  if (members.minY() + dy < screen.minY() + gap) dy = screen.minY() + gap - members.minY();
  return {dx, dy};
}

DeckGeometry::ToolbarRoom DeckGeometry::toolbarRoom(const Rect& handle, const Rect& group, const Rect& screen) {
  if (group.maxY() > handle.minY() + 0.5) return {};
  const double need = group.maxY() + toolbarClearance - handle.minY();
  if (!(need > 0)) return {};
  const double lift = std::min(std::max(screen.maxY() - handle.maxY(), 0.0), need);
  return {lift, need - lift};
}

DeckGeometry::HoverZone DeckGeometry::hoverZone(Point point, const Rect& handle, const std::vector<Rect>& members,
                                                double slack) {
  if (grown(handle, slack).contains(point)) return HoverZone::onDeck;
  for (const Rect& member : members) {
    if (grown(member, slack).contains(point)) return HoverZone::onDeck;
  }
  if (members.empty()) return HoverZone::outside;
  Rect all = Rect::null();
  for (const Rect& member : members) all = all.unionWith(member);
  const Rect upper{handle.minX(), std::min(all.maxY(), handle.maxY()), handle.width(), 0};
  const Rect lower{handle.minX(), std::max(handle.minY(), all.minY()), handle.width(), 0};
  if (grown(upper.unionWith(lower), slack).contains(point)) return HoverZone::onDeck;
  return all.contains(point) ? HoverZone::betweenMembers : HoverZone::outside;
}

}  // namespace zelvora
