#include "Platform/UI/Model/LaidOutNode.hpp"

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

const LaidOutNode* LaidOutNode::hitTest(Point point) const {
  const auto& slop = node->hitSlop;
  const Rect area{frame.origin.x - slop.leading, frame.origin.y - slop.top, frame.size.width + slop.horizontal(),
                  frame.size.height + slop.vertical()};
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
