#include "Zelvora/LoggingElementTree.hpp"

#include "Zelvora/DiagnosticLines.hpp"

namespace zelvora {

std::string elementLookupLine(const ElementFingerprint& fingerprint, std::uint32_t windowID,
                              const std::optional<ElementCandidate>& found) {
  std::string line = "find " + fingerprint.role + "#" + fingerprint.domIdentifier.value_or("-") + " in window " +
                     std::to_string(windowID) + " → ";
  if (!found) return line + "nil";
  const Rect& frame = found->frame;
  return line + rectText(RectValue{frame.origin.x, frame.origin.y, frame.size.width, frame.size.height});
}

std::string webLocatorLine(const std::optional<WebLocator>& locator) {
  return "webLocator → " + (locator ? locator->selector : std::string("nil"));
}

runtime::Async<std::vector<ElementCandidate>> LoggingElementTree::candidates(Point at, AppWindow in) {
  return tree_->candidates(at, std::move(in));
}

runtime::Async<std::optional<Rect>> LoggingElementTree::frame(ElementHandle of) { return tree_->frame(of); }

runtime::Async<std::optional<ElementCandidate>> LoggingElementTree::find(ElementFingerprint fingerprint,
                                                                         AppWindow in) {
  const std::uint32_t windowID = in.id;
  ElementFingerprint asked = fingerprint;
  auto found = co_await tree_->find(std::move(fingerprint), std::move(in));
  debugLog_.logStderrOnly(elementLookupLine(asked, windowID, found));
  co_return found;
}

runtime::Async<void> LoggingElementTree::release(ElementHandle handle) { return tree_->release(handle); }

runtime::Async<void> LoggingElementTree::relinquishUnused() { return tree_->relinquishUnused(); }

runtime::Async<std::optional<Point>> LoggingElementTree::webViewportOrigin(AppWindow in) {
  return web_->webViewportOrigin(std::move(in));
}

runtime::Async<std::optional<ElementCandidate>> LoggingElementTree::findWebAnchor(WebLocator locator,
                                                                                  std::optional<Rect> viewportRect,
                                                                                  AppWindow in) {
  return web_->findWebAnchor(std::move(locator), viewportRect, std::move(in));
}

runtime::Async<std::optional<WebLocator>> LoggingElementTree::webLocator(ElementHandle handle, AppWindow in) {
  auto locator = co_await web_->webLocator(handle, std::move(in));
  debugLog_.logStderrOnly(webLocatorLine(locator));
  co_return locator;
}

}  // namespace zelvora
