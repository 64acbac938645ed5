#include "Platform/UI/Model/LaidOutNode.hpp"

#include <algorithm>

namespace zelvora::ui {

const LaidOutNode* LaidOutNode::find(const std::string& idOrTitle) const {
  if (node->id == idOrTitle || (!idOrTitle.empty() && node->title == idOrTitle)) return this;
  for (const auto* group : {&children, &overlays}) {
    for (const auto& child : *group) {
      if (const auto* found = child.find(idOrTitle)) return found;
    }
  }
  return nullptr;
}

const LaidOutNode* LaidOutNode::withIdentity(const std::string& nodeIdentity) const {
  if (identity == nodeIdentity) return this;
  // An identity begins with its ancestors' identities: only those subtrees can hold it.
  for (const auto* group : {&children, &overlays}) {
    for (const auto& child : *group) {
      if (!nodeIdentity.starts_with(child.identity)) continue;
      if (const auto* found = child.withIdentity(nodeIdentity)) return found;
    }
  }
  return nullptr;
}

namespace {

// Whether `point` lies in the rounded outline of `area` whose corners have `radius`.
bool insideRounded(const Rect& area, double radius, Point point) {
  if (!area.contains(point)) return false;
  const double dx = std::max({area.minX() + radius - point.x, point.x - (area.maxX() - radius), 0.0});
  const double dy = std::max({area.minY() + radius - point.y, point.y - (area.maxY() - radius), 0.0});
  return dx * dx + dy * dy <= radius * radius;
}

bool insideShape(const ViewNode& node, const Rect& area, Point point) {
  const double half = std::min(area.size.width, area.size.height) / 2;
  switch (node.contentShape.value_or(ShapeKind::rectangle)) {
    case ShapeKind::circle: {
      const double dx = point.x - area.midX();
      const double dy = point.y - area.midY();
      return dx * dx + dy * dy <= half * half;
    }
    case ShapeKind::capsule: return insideRounded(area, half, point);
    case ShapeKind::roundedRectangle: return insideRounded(area, std::min(node.shapeCornerRadius, half), point);
    case ShapeKind::rectangle:
    case ShapeKind::path: break;
  }
  return area.contains(point);
}

}  // namespace

const LaidOutNode* LaidOutNode::hitTest(Point point) const {
  const auto& slop = node->hitSlop;
  const Rect area{frame.origin.x - slop.leading, frame.origin.y - slop.top, frame.size.width + slop.horizontal(),
                  frame.size.height + slop.vertical()};
  if (node->contentShape && !insideShape(*node, area, point)) return nullptr;
  for (auto overlay = overlays.rbegin(); overlay != overlays.rend(); ++overlay) {
    if (const auto* found = overlay->hitTest(point)) return found;
  }
  if (!clipsChildren() || frame.contains(point)) {
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (const auto* found = child->hitTest(point)) return found;
    }
  }
  return area.contains(point) ? this : nullptr;
}

}  // namespace zelvora::ui
