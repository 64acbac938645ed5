// The coordinator's fallback from a web pin to a capture of its browser tab: the extension moves
// the tab into a window of its own, the coordinator finds that window and the picked element (or
// the picked part of the page) in it, and the pin becomes a capture of that window. Until the
// archive holds the new capture pin, the pin stays the web pin it was.
#include <cmath>
#include <utility>

#include "PinCore/SourceIdentity.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

using namespace std::chrono_literals;

namespace {

constexpr runtime::Duration kWindowSearchInterval = 100ms;
// A window whose frame differs from the reported one by at most this on each of x, y, width and
// height is the detached tab's.
constexpr double kFrameTolerance = 8;

bool framesMatch(const Rect& window, const Rect& reported) {
  return std::abs(window.minX() - reported.minX()) <= kFrameTolerance &&
         std::abs(window.minY() - reported.minY()) <= kFrameTolerance &&
         std::abs(window.width() - reported.width()) <= kFrameTolerance &&
         std::abs(window.height() - reported.height()) <= kFrameTolerance;
}

// From the page's viewport units to points.
Rect scaled(const Rect& rect, double zoom) {
  return Rect(rect.origin.x * zoom, rect.origin.y * zoom, rect.size.width * zoom, rect.size.height * zoom);
}

// The page the pick was made on, without its fragment.
std::string locatorPageURL(const WebPinSpec& web) {
  const std::string& page = web.sourcePageURL ? *web.sourcePageURL : web.url;
  return page.substr(0, page.find('#'));
}

std::optional<WebPinFallbackResult> failureOfDetach(WebTabDetachResult::Kind kind) {
  switch (kind) {
    case WebTabDetachResult::Kind::detached:
      return std::nullopt;
    case WebTabDetachResult::Kind::refused:
      return WebPinFallbackResult::tabRefused;
    case WebTabDetachResult::Kind::timedOut:
      return WebPinFallbackResult::timedOut;
    case WebTabDetachResult::Kind::unavailable:
      return WebPinFallbackResult::extensionUnavailable;
    case WebTabDetachResult::Kind::unsupported:
      return WebPinFallbackResult::extensionOutdated;
    case WebTabDetachResult::Kind::sourceChanged:
      return WebPinFallbackResult::sourceChanged;
  }
  return WebPinFallbackResult::tabRefused;
}

}  // namespace

// g++ 12 takes asio's recycling allocator of these coroutine frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

runtime::Async<WebPinFallbackResult> PinCoordinator::fallbackWebPinToCapture(PinID id, WebTabDetach detach,
                                                                             WebSourceConfirmation confirmSource) {
  // The operation outlives none of its awaits without its coordinator.
  const std::shared_ptr<PinCoordinator> self = shared_from_this();
  const PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.webPin() == nullptr) co_return WebPinFallbackResult::pinGone;
  const WebPinSpec web = *pinSession->spec.webPin();
  if (!web.sourceTabID) co_return WebPinFallbackResult::noSourceTab;

  // The browser's windows from before the request can never be the detached tab's.
  std::unordered_set<std::uint32_t> excluded;
  const std::vector<AppWindow> before = co_await browserWindows(web);
  for (const AppWindow& window : before) excluded.insert(window.id);

  const WebTabDetachResult detached = co_await detach(web);
  if (auto failure = failureOfDetach(detached.kind)) co_return *failure;

  const std::optional<AppWindow> window = co_await detachedWindow(web, detached.windowFrame, std::move(excluded));
  if (!window) {
    if (!confirmSource) co_return WebPinFallbackResult::windowNotFound;
    const bool stillThere = co_await confirmSource(web);
    co_return stillThere ? WebPinFallbackResult::windowNotFound : WebPinFallbackResult::sourceChanged;
  }
  if (!stillShows(id, web)) co_return WebPinFallbackResult::pinGone;

  const std::optional<LocatedWebTarget> located =
      co_await locateWebCaptureTarget(web, *window, detached.pageZoom, detached.anchorViewportRect);
  const std::optional<ElementHandle> handle = located ? located->handle : std::nullopt;
  prepareArchiveForWrite();

  if (confirmSource) {
    const bool stillThere = co_await confirmSource(web);
    if (!stillThere) {
      co_await releaseLookup(handle);
      co_return WebPinFallbackResult::sourceChanged;
    }
  }
  if (!located) {
    const std::optional<ElementHandle> nothingHeld;
    co_await releaseLookup(nothingHeld);
    co_return WebPinFallbackResult::anchorNotFound;
  }

  const WebPinFallbackResult outcome = commitWebCapture(id, web, located->target, *window, handle);
  const bool switched = outcome == WebPinFallbackResult::switched;
  // A switched pin's runtime now holds the element; every other path gives it back.
  if (switched && handle) co_return outcome;
  const std::optional<ElementHandle> toRelease = switched ? std::nullopt : handle;
  co_await releaseLookup(toRelease);
  co_return outcome;
}

bool PinCoordinator::stillShows(const PinID& id, const WebPinSpec& web) const {
  const PinSession* pinSession = session(id);
  return pinSession != nullptr && pinSession->spec.webPin() != nullptr && *pinSession->spec.webPin() == web;
}

runtime::Async<void> PinCoordinator::releaseLookup(std::optional<ElementHandle> handle) {
  const std::shared_ptr<ElementTree> elements = services_.elements;
  if (elements == nullptr) co_return;
  if (handle) co_await elements->release(*handle);
  co_await elements->relinquishUnused();
}

runtime::Async<std::vector<AppWindow>> PinCoordinator::browserWindows(WebPinSpec spec) {
  const std::shared_ptr<WindowDirectory> directory = services_.windows;
  std::vector<AppWindow> listed = co_await directory->windows();
  if (!spec.browserBundleID) co_return listed;
  std::erase_if(listed, [&](const AppWindow& window) { return window.bundleID != spec.browserBundleID; });
  co_return listed;
}

runtime::Async<std::optional<AppWindow>> PinCoordinator::detachedWindow(WebPinSpec spec, Rect frame,
                                                                        std::unordered_set<std::uint32_t> excluding) {
  runtime::Env& env = env_;
  const runtime::Instant deadline = env.now() + detachedWindowWait_;
  while (true) {
    std::vector<AppWindow> candidates = co_await browserWindows(spec);
    std::erase_if(candidates, [&](const AppWindow& window) {
      return excluding.contains(window.id) || !framesMatch(window.frame, frame);
    });
    // Two that match are never settled by choosing one.
    if (candidates.size() == 1) co_return candidates.front();
    const bool cancelled = co_await runtime::isCancelled();
    if (cancelled || env.now() >= deadline) co_return std::nullopt;
    co_await runtime::sleep(env, kWindowSearchInterval);
  }
}

runtime::Async<std::optional<PinCoordinator::LocatedWebTarget>> PinCoordinator::locateWebCaptureTarget(
    WebPinSpec spec, AppWindow window, double pageZoom, std::optional<Rect> anchorViewportRect) {
  const std::shared_ptr<WebElementLocating> locator = services_.webElements;
  if (locator == nullptr) co_return std::nullopt;

  if (!spec.target.selector) {
    // A rectangle of the page: the same rectangle of the window's page area.
    const std::optional<Point> origin = co_await locator->webViewportOrigin(window);
    if (!origin) co_return std::nullopt;
    const Rect region = scaled(spec.target.initialRectInViewport, pageZoom).offsetBy(origin->x, origin->y);
    co_return LocatedWebTarget{TargetSpec::fixedRegion(region), std::nullopt};
  }

  WebLocator webLocator{*spec.target.selector, locatorPageURL(spec)};
  const std::optional<ElementCandidate> candidate = co_await locator->findWebAnchor(webLocator, anchorViewportRect, window);
  if (!candidate) co_return std::nullopt;
  // The pick's own locator, not the one the port found the element by.
  ElementFingerprint anchor = candidate->fingerprint;
  anchor.web = std::move(webLocator);
  if (!spec.target.cropOffsetInElement) co_return LocatedWebTarget{TargetSpec::element(std::move(anchor)), candidate->handle};
  const Rect offset = scaled(*spec.target.cropOffsetInElement, pageZoom);
  co_return LocatedWebTarget{TargetSpec::anchoredRegion(std::move(anchor), offset), candidate->handle};
}

#pragma GCC diagnostic pop

WebPinFallbackResult PinCoordinator::commitWebCapture(const PinID& id, const WebPinSpec& replacing,
                                                      const TargetSpec& target, const AppWindow& window,
                                                      std::optional<ElementHandle> handle) {
  if (!stillShows(id, replacing)) return WebPinFallbackResult::pinGone;
  const CaptureSpec capture{SourceIdentity(window), target, false, RefreshMode::periodic, ChangeAlert::off(), false};
  PinSpec replaced = session(id)->spec;
  replaced.content = PinContent(capture);

  std::vector<PinSpec> specs = allSpecs();
  for (PinSpec& listed : specs) {
    if (listed.id == id) listed = replaced;
  }
  // The session changes only once the archive holds the capture pin.
  if (!writeArchive(specs)) return WebPinFallbackResult::saveFailed;

  PinSession* pinSession = session(id);
  pinSession->spec = std::move(replaced);
  pinSession->pendingWebSession.reset();
  start(id, capture, window, handle);
  bindSource(id, window);
  if (onSpecsChanged) onSpecsChanged(allSpecs());
  return WebPinFallbackResult::switched;
}

}  // namespace zelvora
