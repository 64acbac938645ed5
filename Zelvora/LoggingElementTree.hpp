// LoggingElementTree: an element tree that also locates web elements, handing every call to the
// one it wraps unchanged; after a lookup of a remembered element and after naming a web element it
// writes one line about the outcome to standard error (verbose mode only, never the log file). Put
// in place of the real tree only when verbose logging is on. Any executor, as the wrapped one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PinCore/ElementPorts.hpp"
#include "Zelvora/DebugLog.hpp"

namespace zelvora {

class LoggingElementTree final : public ElementTree, public WebElementLocating {
 public:
  // `inner` serves both ports; the debug log outlives the wrapper.
  template <class Tree>
  LoggingElementTree(std::shared_ptr<Tree> inner, const DebugLog& debugLog)
      : tree_(inner), web_(inner), debugLog_(debugLog) {}

  const std::shared_ptr<ElementTree>& inner() const { return tree_; }

  // --- ElementTree ---
  runtime::Async<std::vector<ElementCandidate>> candidates(Point at, AppWindow in) override;
  runtime::Async<std::optional<Rect>> frame(ElementHandle of) override;
  runtime::Async<std::optional<ElementCandidate>> find(ElementFingerprint fingerprint, AppWindow in) override;
  runtime::Async<void> release(ElementHandle handle) override;
  runtime::Async<void> relinquishUnused() override;

  // --- WebElementLocating ---
  runtime::Async<std::optional<Point>> webViewportOrigin(AppWindow in) override;
  runtime::Async<std::optional<ElementCandidate>> findWebAnchor(WebLocator locator, std::optional<Rect> viewportRect,
                                                                AppWindow in) override;
  runtime::Async<std::optional<WebLocator>> webLocator(ElementHandle handle, AppWindow in) override;

 private:
  std::shared_ptr<ElementTree> tree_;
  std::shared_ptr<WebElementLocating> web_;
  const DebugLog& debugLog_;
};

// "find <role>#<DOM id or -> in window <id> → <frame or nil>"
std::string elementLookupLine(const ElementFingerprint& fingerprint, std::uint32_t windowID,
                              const std::optional<ElementCandidate>& found);
// "webLocator → <selector or nil>"
std::string webLocatorLine(const std::optional<WebLocator>& locator);

}  // namespace zelvora
