// Fakes of the element tree and the web element locator: public `on<Operation>` members that
// record calls and answer prepared values (see FakeOperation.hpp). Defaults: nothing found, no
// candidates. Test thread, or any thread.
#pragma once

#include "PinCore/ElementPorts.hpp"
#include "PinCore/testing/FakeOperation.hpp"

namespace zelvora::testing {

class FakeElementTree final : public ElementTree {
 public:
  explicit FakeElementTree(runtime::Env& env)
      : onCandidates(env, "ElementTree.candidates", {}),
        onFrame(env, "ElementTree.frame", std::nullopt),
        onFind(env, "ElementTree.find", std::nullopt),
        onRelease(env, "ElementTree.release", Done{}),
        onRelinquishUnused(env, "ElementTree.relinquishUnused", Done{}) {}

  runtime::Async<std::vector<ElementCandidate>> candidates(Point at, AppWindow in) override {
    return onCandidates(at, std::move(in));
  }
  runtime::Async<std::optional<Rect>> frame(ElementHandle of) override { return onFrame(of); }
  runtime::Async<std::optional<ElementCandidate>> find(ElementFingerprint fingerprint, AppWindow in) override {
    return onFind(std::move(fingerprint), std::move(in));
  }
  runtime::Async<void> release(ElementHandle handle) override { return discardAnswer(onRelease(handle)); }
  runtime::Async<void> relinquishUnused() override { return discardAnswer(onRelinquishUnused()); }

  // The handles released so far, in order.
  std::vector<ElementHandle> releasedHandles() const {
    std::vector<ElementHandle> handles;
    for (const auto& [handle] : onRelease.calls()) handles.push_back(handle);
    return handles;
  }

  FakeAsyncOperation<std::vector<ElementCandidate>, Point, AppWindow> onCandidates;
  FakeAsyncOperation<std::optional<Rect>, ElementHandle> onFrame;
  FakeAsyncOperation<std::optional<ElementCandidate>, ElementFingerprint, AppWindow> onFind;
  FakeAsyncOperation<Done, ElementHandle> onRelease;
  FakeAsyncOperation<Done> onRelinquishUnused;
};

class FakeWebElementLocator final : public WebElementLocating {
 public:
  explicit FakeWebElementLocator(runtime::Env& env)
      : onWebViewportOrigin(env, "WebElementLocating.webViewportOrigin", std::nullopt),
        onFindWebAnchor(env, "WebElementLocating.findWebAnchor", std::nullopt),
        onWebLocator(env, "WebElementLocating.webLocator", std::nullopt) {}

  runtime::Async<std::optional<Point>> webViewportOrigin(AppWindow in) override {
    return onWebViewportOrigin(std::move(in));
  }
  runtime::Async<std::optional<ElementCandidate>> findWebAnchor(WebLocator locator, std::optional<Rect> viewportRect,
                                                               AppWindow in) override {
    return onFindWebAnchor(std::move(locator), viewportRect, std::move(in));
  }
  runtime::Async<std::optional<WebLocator>> webLocator(ElementHandle handle, AppWindow in) override {
    return onWebLocator(handle, std::move(in));
  }

  FakeAsyncOperation<std::optional<Point>, AppWindow> onWebViewportOrigin;
  FakeAsyncOperation<std::optional<ElementCandidate>, WebLocator, std::optional<Rect>, AppWindow> onFindWebAnchor;
  FakeAsyncOperation<std::optional<WebLocator>, ElementHandle, AppWindow> onWebLocator;
};

}  // namespace zelvora::testing
