// refineHit: improves the element an application's hit test answered under a point. Some
// applications answer a childless "AXGroup" (an overlay or an empty container) lying over the
// control the user points at; the control is then found among the group's siblings, at the
// deepest level that holds the point. Bounded in nodes visited and depth, because every read
// asks another process. Generic over the element type so that it runs on any tree; pure apart
// from the readers it is given. Any thread.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct RefinementLimits {
  int maxNodes = 200;  // for the whole refinement, shared by all levels
  int maxDepth = 16;   // levels below the siblings that are searched
};

namespace detail {

// One search over the siblings of a hit and their descendants.
template <class E, class Same, class RoleAndChildrenOf, class FrameOf>
class DeepestSearch {
 public:
  DeepestSearch(const E& hit, Point at, RefinementLimits limits, Same& same, RoleAndChildrenOf& roleAndChildrenOf,
                FrameOf& frameOf)
      : hit_(hit), at_(at), maxDepth_(limits.maxDepth), budget_(limits.maxNodes), same_(same),
        roleAndChildrenOf_(roleAndChildrenOf), frameOf_(frameOf) {}

  struct Found {
    E element;
    int depth;
  };

  // The deepest element holding the point among `elements` and below them; of equal depth, the
  // first found.
  std::optional<Found> deepest(const std::vector<E>& elements, int depth) {
    if (depth >= maxDepth_) return std::nullopt;
    std::optional<Found> best;
    for (const E& element : elements) {
      if (budget_ < 1 || same_(element, hit_)) continue;
      budget_ -= 1;
      const std::optional<Rect> frame = frameOf_(element);
      if (!frame || !frame->contains(at_)) continue;
      auto [role, children] = roleAndChildrenOf_(element);
      if (role == "AXGroup" && children.empty()) continue;
      std::optional<Found> found = deepest(children, depth + 1);
      if (!found) found = Found{element, depth};
      if (!best || found->depth > best->depth) best = std::move(found);
    }
    return best;
  }

 private:
  const E& hit_;
  Point at_;
  int maxDepth_;
  int budget_;
  Same& same_;
  RoleAndChildrenOf& roleAndChildrenOf_;
  FrameOf& frameOf_;
};

}  // namespace detail

// The element to offer for `hit`: the hit itself unless it is a childless "AXGroup" with a parent
// and one of its siblings (never the hit) holds the point; then the deepest element there.
//   same(a, b)            -> bool: the same element
//   roleAndChildrenOf(e)  -> std::pair<std::string, std::vector<E>>: its role ("AXUnknown" when
//                            unreadable) and children
//   frameOf(e)            -> std::optional<Rect>: its frame, only with a positive width and height
//   parentOf(e)           -> std::optional<E>
template <class E, class Same, class RoleAndChildrenOf, class FrameOf, class ParentOf>
E refineHit(E hit, Point at, RefinementLimits limits, Same same, RoleAndChildrenOf roleAndChildrenOf, FrameOf frameOf,
            ParentOf parentOf) {
  const auto [role, children] = roleAndChildrenOf(hit);
  if (role != "AXGroup" || !children.empty()) return hit;
  const std::optional<E> parent = parentOf(hit);
  if (!parent) return hit;
  // Only the siblings matter here; the parent's own role is not looked at.
  const std::vector<E> siblings = roleAndChildrenOf(*parent).second;
  detail::DeepestSearch<E, Same, RoleAndChildrenOf, FrameOf> search(hit, at, limits, same, roleAndChildrenOf, frameOf);
  if (auto found = search.deepest(siblings, 0)) return std::move(found->element);
  return hit;
}

}  // namespace zelvora
