// ElementTreeSearch: the bounded breadth-first search for a remembered element in a window's
// element tree, generic over the element type so that it runs over any tree that can answer an
// element's role, frame, fingerprint and children. Of the elements whose role is the target's it
// keeps the best-scoring one of at least ElementFingerprint::matchThreshold (the first found among
// equal scores); running out of nodes or time answers the best found so far; cancellation answers
// nothing. Pure apart from what the readers do; any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PinCore/ElementFingerprint.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora {

template <class Element>
struct SearchMatch {
  Element node;
  ElementFingerprint fingerprint;
  Rect frame;
  double score = 0;
};

struct ElementTreeSearch {
  // roleOf(element) -> std::string; frameOf(element) -> std::optional<Rect>;
  // fingerprintOf(element, frame, ancestorRoles) -> ElementFingerprint;
  // childrenOf(element) -> std::vector<Element>. Ancestor roles run from the parent upwards.
  template <class Element, class RoleOf, class FrameOf, class FingerprintOf, class ChildrenOf>
  static std::optional<SearchMatch<Element>> searchTree(Element root, const ElementFingerprint& target,
                                                        std::size_t maxNodes, runtime::Instant deadline,
                                                        const std::function<runtime::Instant()>& now,
                                                        const std::function<bool()>& isCancelled, RoleOf&& roleOf,
                                                        FrameOf&& frameOf, FingerprintOf&& fingerprintOf,
                                                        ChildrenOf&& childrenOf) {
    if (isCancelled()) return std::nullopt;
    std::optional<SearchMatch<Element>> best;
    std::vector<std::pair<Element, std::vector<std::string>>> queue;
    queue.emplace_back(std::move(root), std::vector<std::string>{});
    for (std::size_t index = 0; maxNodes >= 1; ) {
      if (!(now() < deadline)) break;
      const Element element = queue[index].first;
      const std::vector<std::string> ancestors = queue[index].second;
      const std::string role = roleOf(element);
      if (role == target.role) {
        if (const std::optional<Rect> frame = frameOf(element)) {
          ElementFingerprint fingerprint = fingerprintOf(element, *frame, ancestors);
          const double score = target.similarity(fingerprint);
          if (score >= ElementFingerprint::matchThreshold && (!best || score > best->score)) {
            best = SearchMatch<Element>{element, std::move(fingerprint), *frame, score};
          }
        }
      }
      if (isCancelled()) return std::nullopt;
      if (!(now() < deadline)) break;
      auto children = childrenOf(element);
      if (!children.empty()) {
        std::vector<std::string> childAncestors{role};
        childAncestors.insert(childAncestors.end(), ancestors.begin(), ancestors.end());
        for (auto& child : children) queue.emplace_back(std::move(child), childAncestors);
      }
      ++index;
      if (index >= queue.size() || index >= maxNodes) break;
      if (isCancelled()) return std::nullopt;
    }
    if (isCancelled()) return std::nullopt;
    return best;
  }
};

}  // namespace zelvora
