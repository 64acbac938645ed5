// Finding a remembered element again in a window.
#include "PinSystem/AccessibilityElementTree.hpp"

namespace zelvora {

// Re-finding by fingerprint is not available yet: nothing is found and no handle is issued, which
// callers already treat as an element that is gone.
runtime::Async<std::optional<ElementCandidate>> AccessibilityElementTree::find(ElementFingerprint fingerprint,
                                                                              AppWindow in) {
  static_cast<void>(fingerprint);
  static_cast<void>(in);
  co_return std::nullopt;
}

}  // namespace zelvora
