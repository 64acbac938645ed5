// The element picker's query: the elements of a window under a point, from the hit outwards, each
// with its fingerprint, visible frame and handle. Accessibility reads run on the concurrent
// executor; between them the caller's cancellation is checked, and a cancelled query gives back
// every handle it registered.
#include <algorithm>

#include "PinCore/Geometry.hpp"
#include "PinSystem/AX.hpp"
#include "PinSystem/AccessibilityElementTree.hpp"
#include "PinSystem/DisplayFrames.hpp"
#include "PinSystem/ElementHitRefinement.hpp"
#include "Platform/Runtime/Runtime.hpp"

namespace zelvora {

namespace {

using Element = desktop::ElementRef;


// One step of the walk from the hit outwards.
struct ChainStep {
  bool added = false;
  std::string role;
  std::optional<Element> parent;  // where the walk goes on; nothing ends it
};

ChainStep readChainStep(desktop::Accessibility& ax, Element element) {
  const auto role = AX::string(ax, element, "AXRole");
  // The application element is never offered: the walk has left the windows.
  if (role == "AXApplication") return {};
  ChainStep step{.added = true, .role = role.value_or(std::string(AX::unknownRole)), .parent = std::nullopt};
  if (step.role != "AXWindow") step.parent = AX::parent(ax, element);
  return step;
}

}  // namespace

std::map<std::size_t, StructuralPath> AccessibilityElementTree::structuralPaths(desktop::Accessibility& ax,
                                                                              const std::vector<Element>& chain,
                                                                              const std::vector<std::string>& roles) {
  if (chain.empty() || roles.size() != chain.size()) return {};
  std::size_t root = 0;
  // The outermost page area, since the chain runs from the inside out.
  if (auto webArea = std::find(roles.rbegin(), roles.rend(), "AXWebArea"); webArea != roles.rend()) {
    root = static_cast<std::size_t>(roles.rend() - webArea) - 1;
  } else if (roles.back() == "AXWindow") {
    root = chain.size() - 1;
  } else {
    return {};
  }

  std::map<std::size_t, StructuralPath> paths;
  StructuralPath path{.rootRole = roles[root], .steps = {}};
  for (std::size_t below = root; below > 0; --below) {
    const std::size_t b = below - 1;
    const auto siblings = AX::children(ax, chain[b + 1]);
    const auto found = std::find(siblings.begin(), siblings.end(), chain[b]);
    if (found == siblings.end()) break;
    path.steps.push_back({.role = roles[b], .index = static_cast<std::int64_t>(found - siblings.begin())});
    paths[b] = path;
  }
  return paths;
}

Rect AccessibilityElementTree::visibleArea(const AppWindow& window, const std::vector<Rect>& displayFrames) {
  const Point centre{window.frame.midX(), window.frame.midY()};
  for (const Rect& display : displayFrames) {
    if (display.contains(centre)) return window.frame.intersection(display);
  }
  return window.frame;
}

runtime::Async<std::vector<ElementCandidate>> AccessibilityElementTree::candidates(Point at, AppWindow in) {
  if (in.isDesktopWidget) co_return std::vector<ElementCandidate>{};
  const bool cancelledBefore = co_await runtime::isCancelled();
  if (cancelledBefore) co_return std::vector<ElementCandidate>{};
  const PID pid = in.pid;
  // Waiting for the application's lock may take as long as another thread's switch call.
  auto begin = [this, pid] { beginSearch(pid); };
  co_await runtime::callOn(env_.concurrent(), std::move(begin));
  auto result = co_await performCandidates(at, std::move(in));
  co_await endSearch(pid);
  co_return result;
}

std::optional<AccessibilityElementTree::Element> AccessibilityElementTree::refinedHit(PID pid, Point at) {
  auto& ax = desktop_.accessibility;
  const auto hit =
      ax.applicationElementAtPosition(ax.applicationElement(pid), static_cast<float>(at.x), static_cast<float>(at.y));
  if (!hit) return std::nullopt;
  const auto same = [](Element a, Element b) { return a == b; };
  const auto readRoleAndChildren = [&ax](Element element) { return AX::roleAndChildren(ax, element); };
  const auto readFrame = [&ax](Element element) { return AX::frame(ax, element); };
  const auto readParent = [&ax](Element element) { return AX::parent(ax, element); };
  return refineHit(*hit, at, RefinementLimits{refinementMaxNodes, refinementMaxDepth}, same, readRoleAndChildren,
                   readFrame, readParent);
}

// g++ 12 takes asio's recycling allocator of this coroutine's frame for a mismatched delete; the
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
runtime::Async<std::vector<ElementCandidate>> AccessibilityElementTree::performCandidates(Point at, AppWindow window) {
  const PID pid = window.pid;
  auto switchOn = [this, pid] {
    const ManualLock appLock = manualLock(pid);
    std::lock_guard appGuard(*appLock);
    application(pid);
  };
  co_await runtime::callOn(env_.concurrent(), std::move(switchOn));

  const bool cancelledBeforeHitTest = co_await runtime::isCancelled();
  if (cancelledBeforeHitTest) co_return std::vector<ElementCandidate>{};
  auto hitTest = [this, pid, at] { return refinedHit(pid, at); };
  const std::optional<Element> hit = co_await runtime::callOn(env_.concurrent(), std::move(hitTest));
  if (!hit) co_return std::vector<ElementCandidate>{};

  std::vector<Element> chain;
  std::vector<std::string> roles;
  for (Element current = *hit; chain.size() < maxChainLength;) {
    const bool cancelledInWalk = co_await runtime::isCancelled();
    if (cancelledInWalk) co_return std::vector<ElementCandidate>{};
    auto readStep = [this, current] { return readChainStep(desktop_.accessibility, current); };
    const ChainStep step = co_await runtime::callOn(env_.concurrent(), std::move(readStep));
    if (!step.added) break;
    chain.push_back(current);
    roles.push_back(step.role);
    if (!step.parent) break;
    current = *step.parent;
  }

  const bool cancelledAfterWalk = co_await runtime::isCancelled();
  if (cancelledAfterWalk) co_return std::vector<ElementCandidate>{};
  struct Layout {
    std::map<std::size_t, StructuralPath> paths;
    Rect visibleArea;
  };
  auto readLayout = [this, &chain, &roles, &window] {
    return Layout{structuralPaths(desktop_.accessibility, chain, roles),
                  visibleArea(window, Displays::frames(desktop_.displays))};
  };
  const Layout layout = co_await runtime::callOn(env_.concurrent(), std::move(readLayout));

  std::vector<ElementCandidate> offered;
  std::vector<ElementHandle> registered;
  for (std::size_t i = 0; i <= chain.size(); ++i) {
    const bool cancelledWhileOffering = co_await runtime::isCancelled();
    if (cancelledWhileOffering) {
      releaseAll(registered);
      co_return std::vector<ElementCandidate>{};
    }
    if (i == chain.size()) break;
    const std::optional<Rect> lastFrame = offered.empty() ? std::nullopt : std::optional<Rect>(offered.back().frame);
    auto offer = [this, i, pid, lastFrame, &chain, &roles, &window, &layout]() -> std::optional<ElementCandidate> {
      auto& ax = desktop_.accessibility;
      const auto rect = AX::frame(ax, chain[i]);
      if (!rect) return std::nullopt;
      const Rect visible = rect->intersection(layout.visibleArea).integral();
      if (visible.isNull() || visible.width() < minCandidateSide || visible.height() < minCandidateSide) {
        return std::nullopt;
      }
      if (lastFrame && Geometry::nearlyEqual(*lastFrame, visible, sameFrameTolerance)) return std::nullopt;
      const auto attributes = AX::fingerprintAttributes(ax, chain[i], roles[i]);
      std::vector<std::string> ancestorRoles(roles.begin() + static_cast<std::ptrdiff_t>(i) + 1, roles.end());
      std::optional<StructuralPath> path;
      if (auto found = layout.paths.find(i); found != layout.paths.end()) path = found->second;
      auto fingerprint = AX::assembleFingerprint(attributes, std::move(ancestorRoles), *rect, window, std::move(path));
      return ElementCandidate{registerElement(chain[i], pid), std::move(fingerprint), visible};
    };
    auto candidate = co_await runtime::callOn(env_.concurrent(), std::move(offer));
    if (!candidate) continue;
    registered.push_back(candidate->handle);
    offered.push_back(std::move(*candidate));
  }
  co_return offered;
}
#pragma GCC diagnostic pop

}  // namespace zelvora
