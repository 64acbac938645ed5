// Web elements: where a browser window's page area lies, the element a page locator names (found
// by one point query at its expected place and accepted only when its frame agrees), and a locator
// for a picked element, asked of the page through browser scripting.
#include "PinCore/Geometry.hpp"
#include "PinSystem/AX.hpp"
#include "PinSystem/AccessibilityElementTree.hpp"
#include "PinSystem/WebViewportGeometry.hpp"
#include "Platform/Runtime/Runtime.hpp"

namespace zelvora {

namespace {

using Element = desktop::ElementRef;

constexpr double kWindowTolerance = 2.0;
constexpr double kTargetTolerance = 3.0;
constexpr int kWebAreaWalkLimit = 64;

}  // namespace

std::optional<Element> AccessibilityElementTree::outermostWebArea(desktop::Accessibility& ax, Element element) {
  std::optional<Element> outermost;
  Element current = element;
  for (int visited = 0; visited < kWebAreaWalkLimit; ++visited) {
    const auto role = AX::string(ax, current, "AXRole");
    if (role == "AXWebArea") outermost = current;
    if (role == "AXWindow") break;
    const auto parent = AX::parent(ax, current);
    if (!parent || *parent == current) break;
    current = *parent;
  }
  return outermost;
}

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
runtime::Async<std::optional<Point>> AccessibilityElementTree::webViewportOrigin(AppWindow in) {
  const bool cancelled = co_await runtime::isCancelled();
  if (cancelled) co_return std::nullopt;
  const PID pid = in.pid;
  auto begin = [this, pid] {
    beginSearch(pid);
    const ManualLock appLock = manualLock(pid);
    std::lock_guard appGuard(*appLock);
    application(pid);
  };
  co_await runtime::callOn(env_.concurrent(), std::move(begin));
  auto measure = [this, &in]() -> std::optional<Point> {
    auto& ax = desktop_.accessibility;
    const auto axWindow = AX::window(ax, in);
    if (!axWindow) return std::nullopt;
    const auto windowRect = AX::frame(ax, *axWindow);
    if (!windowRect || !Geometry::nearlyEqual(*windowRect, in.frame, kWindowTolerance)) return std::nullopt;
    const auto area = firstElement(ax, env_, "AXWebArea", *axWindow);
    if (!area) return std::nullopt;
    const auto areaRect = AX::frame(ax, *area);
    if (!areaRect || areaRect->isEmpty() || !areaRect->intersects(*windowRect)) return std::nullopt;
    return Point{areaRect->minX() - windowRect->minX(), areaRect->minY() - windowRect->minY()};
  };
  const auto origin = co_await runtime::callOn(env_.concurrent(), std::move(measure));
  co_await endSearch(pid);
  co_return origin;
}

runtime::Async<std::optional<ElementCandidate>> AccessibilityElementTree::findWebAnchor(WebLocator locator,
                                                                                       std::optional<Rect> viewportRect,
                                                                                       AppWindow in) {
  const bool cancelled = co_await runtime::isCancelled();
  if (cancelled) co_return std::nullopt;
  const PID pid = in.pid;
  auto begin = [this, pid, &in] {
    beginSearch(pid);
    const ManualLock appLock = manualLock(pid);
    std::lock_guard appGuard(*appLock);
    application(pid);
    return AX::window(desktop_.accessibility, in);
  };
  const std::optional<Element> axWindow = co_await runtime::callOn(env_.concurrent(), std::move(begin));
  std::optional<ElementCandidate> found;
  if (axWindow) found = co_await locate(std::move(locator), std::nullopt, viewportRect, in, *axWindow);
  co_await endSearch(pid);
  co_return found;
}

runtime::Async<std::optional<ElementCandidate>> AccessibilityElementTree::locate(
    WebLocator locator, std::optional<ElementFingerprint> fingerprint, std::optional<Rect> viewportRect,
    AppWindow window, Element axWindow) {
  const bool cancelledAtStart = co_await runtime::isCancelled();
  if (cancelledAtStart) co_return std::nullopt;
  auto findArea = [this, axWindow]() -> std::optional<Rect> {
    auto& ax = desktop_.accessibility;
    const auto area = firstElement(ax, env_, "AXWebArea", axWindow);
    if (!area) return std::nullopt;
    return AX::frame(ax, *area);
  };
  const std::optional<Rect> pageArea = co_await runtime::callOn(env_.concurrent(), std::move(findArea));
  if (!pageArea) co_return std::nullopt;
  if (!viewportRect && scripting_) viewportRect = co_await scripting_->viewportRect(locator, window);
  const bool cancelledAfterPage = co_await runtime::isCancelled();
  if (cancelledAfterPage || !viewportRect || viewportRect->isEmpty()) co_return std::nullopt;

  const Rect target = WebViewportGeometry::targetRect(*pageArea, *viewportRect);
  const auto probe = WebViewportGeometry::probePoint(target, *pageArea);
  if (!probe) co_return std::nullopt;
  auto offered = co_await candidates(*probe, window);
  std::vector<ElementHandle> handles;
  for (const auto& entry : offered) handles.push_back(entry.handle);
  const bool cancelledAfterProbe = co_await runtime::isCancelled();
  if (cancelledAfterProbe) {
    releaseAll(handles);
    co_return std::nullopt;
  }

  auto choose = [this, &offered, &fingerprint, &target, &window, axWindow]() -> std::optional<std::size_t> {
    auto& ax = desktop_.accessibility;
    for (std::size_t i = 0; i < offered.size(); ++i) {
      const auto& candidate = offered[i].fingerprint;
      const Rect frame = candidate.frameInWindow.offsetBy(window.frame.minX(), window.frame.minY());
      if (!Geometry::nearlyEqual(frame, target, kTargetTolerance)) continue;
      if (fingerprint) {
        if (fingerprint->similarity(candidate) >= ElementFingerprint::matchThreshold) return i;
        continue;
      }
      const auto& roles = candidate.ancestorRoles;
      if (std::find(roles.begin(), roles.end(), "AXWebArea") == roles.end()) continue;
      const auto element = this->element(offered[i].handle);
      if (!element) continue;
      const auto windowValue = ax.copyAttributeValue(*element, "AXWindow");
      if (!windowValue) continue;
      const auto* windowElement = std::get_if<Element>(&*windowValue);
      if (windowElement && *windowElement == axWindow) return i;
    }
    return std::nullopt;
  };
  const std::optional<std::size_t> chosen = co_await runtime::callOn(env_.concurrent(), std::move(choose));
  std::vector<ElementHandle> others;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (!chosen || *chosen != i) others.push_back(offered[i].handle);
  }
  releaseAll(others);
  if (!chosen) co_return std::nullopt;
  const bool cancelledAtEnd = co_await runtime::isCancelled();
  if (cancelledAtEnd) {
    releaseAll({offered[*chosen].handle});
    co_return std::nullopt;
  }
  co_return offered[*chosen];
}

runtime::Async<std::optional<WebLocator>> AccessibilityElementTree::webLocator(ElementHandle handle, AppWindow in) {
  if (!scripting_ || !BrowserScripting::supports(in)) co_return std::nullopt;
  auto measure = [this, handle]() -> std::optional<Rect> {
    auto& ax = desktop_.accessibility;
    const auto element = this->element(handle);
    if (!element) return std::nullopt;
    const auto elementRect = AX::frame(ax, *element);
    if (!elementRect) return std::nullopt;
    const auto area = outermostWebArea(ax, *element);
    if (!area) return std::nullopt;
    const auto areaRect = AX::frame(ax, *area);
    if (!areaRect) return std::nullopt;
    return WebViewportGeometry::viewportFractions(*elementRect, *areaRect);
  };
  const std::optional<Rect> fractions = co_await runtime::callOn(env_.concurrent(), std::move(measure));
  if (!fractions) co_return std::nullopt;
  co_return co_await scripting_->locator(*fractions, std::move(in));
}
#pragma GCC diagnostic pop

}  // namespace zelvora
