// LaidOutNode: one node of a declarative body after layout, what a painter and a hit test walk: the
// node (its kind, content and style), its identity, and where it lies. Frames are in the body's
// coordinates: origin at the body's top left, y down, as in a flipped view. Children of a scroll
// view or a list are already moved by its scroll offset; a painter clips them to their scroller.
// Plain value over the host's current tree (valid until the next render); main actor only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora::ui {

struct LaidOutNode {
  const ViewNode* node = nullptr;
  // The node's identity in the host: the path of kinds and positions from the root, or an explicit
  // id; a backend keeps a widget while its identity stays.
  std::string identity;
  // The whole node: background, border, clip, overlays and hit area cover it.
  Rect frame;
  // The space its parent gave it: the frame, except for list rows (the whole row) and grid cells.
  Rect slot;
  // Inside the padding: where the kind's own drawing and its children go.
  Rect contentFrame;
  // Where the node's own text is drawn: a text, a control's label, a section's header, a banner's
  // title row is its children's; of no size, at the content's origin, when it shows none.
  Rect labelFrame;
  // The control's own box: a toggle's switch, a picker's pop-up, a text field's box, a button's bezel.
  Rect controlFrame;
  // The text as shown: cut with "…" when it did not fit its width or line limit.
  std::string displayText;
  int lineCount = 0;
  // Scroll views and lists: the size of what scrolls, and how far it is scrolled (y down).
  Size contentSize;
  Point contentOffset;
  // The control size in effect here.
  ControlSize controlSize = ControlSize::regular;
  // What the subtree's layout depends on, folded (the layout's own bookkeeping).
  std::uint64_t fingerprint = 0;
  std::vector<LaidOutNode> children;
  std::vector<LaidOutNode> overlays;

  NodeKind kind() const { return node->kind; }
  bool clipsChildren() const {
    return node->kind == NodeKind::scrollView || node->kind == NodeKind::list || node->cornerRadius > 0;
  }
  // The first node here or below (children, then overlays, depth first) with the explicit id, or
  // with the title.
  const LaidOutNode* find(const std::string& idOrTitle) const;
  // The node here or below with the identity (a backend's key for a node).
  const LaidOutNode* withIdentity(const std::string& nodeIdentity) const;
  // The deepest node whose frame, widened by its hit slop, holds the point, overlays before
  // children and later siblings before earlier ones (what is drawn on top wins); points outside a
  // clipping node's frame reach none of its children, and points outside a node's content shape
  // reach neither it nor what it holds.
  const LaidOutNode* hitTest(Point point) const;
};

}  // namespace zelvora::ui
