// Finding a remembered element again in a window: the browser's own answer for a web element, the
// remembered structural path, the elements under the remembered centre, the best of those, and
// last a bounded search of the whole window. Accessibility reads run on the concurrent executor;
// the caller's cancellation is checked between the steps, and every candidate that is not the
// answer gives its handle back.
#include <algorithm>
#include <deque>

#include "PinSystem/AX.hpp"
#include "PinSystem/AccessibilityElementTree.hpp"
#include "PinSystem/DisplayFrames.hpp"
#include "PinSystem/ElementTreeSearch.hpp"
#include "Platform/Runtime/Runtime.hpp"

namespace zelvora {

namespace {

using Element = desktop::ElementRef;


// Roles of the element's ancestors, nearest first, up to the window.
std::vector<std::string> ancestorRoles(desktop::Accessibility& ax, Element element) {
  std::vector<std::string> roles;
  std::optional<Element> current = AX::parent(ax, element);
  while (current && roles.size() < AccessibilityElementTree::ancestorLimit) {
    const auto role = AX::string(ax, *current, "AXRole").value_or(std::string(AX::unknownRole));
    if (role == "AXApplication") break;
    roles.push_back(role);
    if (role == "AXWindow") break;
    const auto parent = AX::parent(ax, *current);
    if (!parent || *parent == *current) break;
    current = parent;
  }
  return roles;
}

}  // namespace

std::optional<Element> AccessibilityElementTree::firstElement(desktop::Accessibility& ax, runtime::Env& env,
                                                              std::string_view role, Element under) {
  const auto deadline = env.now() + searchTime;
  std::vector<Element> queue{under};
  for (std::size_t index = 0; env.now() < deadline; ++index) {
    auto [elementRole, children] = AX::roleAndChildren(ax, queue[index]);
    if (elementRole == role) return queue[index];
    queue.insert(queue.end(), children.begin(), children.end());
    if (index + 1 >= roleSearchMaxNodes || index + 1 >= queue.size()) break;
  }
  return std::nullopt;
}

std::optional<Element> AccessibilityElementTree::resolve(desktop::Accessibility& ax, runtime::Env& env,
                                                         const StructuralPath& path, Element windowElement) {
  std::optional<Element> node = path.rootRole == "AXWindow" ? std::optional(windowElement)
                                                            : firstElement(ax, env, path.rootRole, windowElement);
  if (!node) return std::nullopt;
  for (const auto& step : path.steps) {
    const auto children = AX::children(ax, *node);
    if (step.index < 0 || static_cast<std::size_t>(step.index) >= children.size()) return std::nullopt;
    const Element child = children[static_cast<std::size_t>(step.index)];
    const auto role = AX::string(ax, child, "AXRole");
    if (!role || *role != step.role) return std::nullopt;
    node = child;
  }
  return node;
}

Rect AccessibilityElementTree::visibleFrame(const Rect& raw, const AppWindow& window) {
  const Rect visible = raw.intersection(visibleArea(window, Displays::frames(desktop_.displays)));
  return visible.isNull() ? raw : visible;
}

std::vector<ElementCandidate> AccessibilityElementTree::candidate(Element element, const AppWindow& window) {
  auto& ax = desktop_.accessibility;
  const auto raw = AX::rawRect(ax, element);
  if (!raw) return {};
  auto fingerprint = AX::assembleFingerprint(AX::fingerprintAttributes(ax, element, std::nullopt),
                                             ancestorRoles(ax, element), *raw, window);
  return {ElementCandidate{registerElement(element, window.pid), std::move(fingerprint), visibleFrame(*raw, window)}};
}

std::optional<ElementCandidate> AccessibilityElementTree::search(const ElementFingerprint& fingerprint,
                                                                 Element windowElement, const AppWindow& window) {
  auto& ax = desktop_.accessibility;
  std::vector<Element> keptChildren;
  const auto now = [this] { return env_.now(); };
  const auto notCancelled = [] { return false; };  // checked by the caller once the search returns
  const auto match = ElementTreeSearch::searchTree(
      windowElement, fingerprint, treeSearchMaxNodes, env_.now() + searchTime, now, notCancelled,
      [&](Element element) {
        auto [role, children] = AX::roleAndChildren(ax, element);
        keptChildren = std::move(children);
        return role;
      },
      [&](Element element) { return AX::rawRect(ax, element); },
      [&](Element element, const Rect& frame, const std::vector<std::string>& ancestors) {
        return AX::assembleFingerprint(AX::fingerprintAttributes(ax, element, fingerprint.role), ancestors, frame,
                                       window);
      },
      [&](Element) { return std::exchange(keptChildren, {}); });
  if (!match) return std::nullopt;
  return ElementCandidate{registerElement(match->node, window.pid), match->fingerprint, visibleFrame(match->frame, window)};
}

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
runtime::Async<std::optional<ElementCandidate>> AccessibilityElementTree::find(ElementFingerprint fingerprint,
                                                                              AppWindow in) {
  if (in.isDesktopWidget) co_return std::nullopt;
  const bool cancelledBefore = co_await runtime::isCancelled();
  if (cancelledBefore) co_return std::nullopt;
  const PID pid = in.pid;
  auto begin = [this, pid] { beginSearch(pid); };
  co_await runtime::callOn(env_.concurrent(), std::move(begin));
  auto result = co_await performFind(std::move(fingerprint), std::move(in));
  co_await endSearch(pid);
  co_return result;
}

runtime::Async<std::optional<ElementCandidate>> AccessibilityElementTree::performFind(ElementFingerprint fingerprint,
                                                                                     AppWindow window) {
  auto& ax = desktop_.accessibility;
  auto findWindow = [&ax, &window] { return AX::window(ax, window); };
  const std::optional<Element> axWindow = co_await runtime::callOn(env_.concurrent(), std::move(findWindow));
  const bool cancelledAfterWindow = co_await runtime::isCancelled();
  if (cancelledAfterWindow) co_return std::nullopt;

  if (fingerprint.web && axWindow) {
    auto located = co_await locate(*fingerprint.web, fingerprint, std::nullopt, window, *axWindow);
    if (located) {
      const bool cancelledAfterBrowser = co_await runtime::isCancelled();
      if (cancelledAfterBrowser) {
        releaseAll({located->handle});
        co_return std::nullopt;
      }
      co_return located;
    }
  }
  const bool cancelledBeforePath = co_await runtime::isCancelled();
  if (cancelledBeforePath) co_return std::nullopt;

  std::vector<ElementCandidate> pool;
  if (fingerprint.path && axWindow) {
    auto resolvePath = [this, &fingerprint, &axWindow] {
      return resolve(desktop_.accessibility, env_, *fingerprint.path, *axWindow);
    };
    const std::optional<Element> resolved = co_await runtime::callOn(env_.concurrent(), std::move(resolvePath));
    if (resolved) {
      const bool cancelledAfterPath = co_await runtime::isCancelled();
      if (cancelledAfterPath) co_return std::nullopt;
      auto makeCandidate = [this, &resolved, &window] { return candidate(*resolved, window); };
      auto fromPath = co_await runtime::callOn(env_.concurrent(), std::move(makeCandidate));
      pool.insert(pool.end(), fromPath.begin(), fromPath.end());
    }
  }

  const Point centre{window.frame.minX() + fingerprint.frameInWindow.midX(),
                     window.frame.minY() + fingerprint.frameInWindow.midY()};
  auto underPoint = co_await candidates(centre, window);
  pool.insert(pool.end(), underPoint.begin(), underPoint.end());

  std::vector<ElementHandle> poolHandles;
  for (const auto& entry : pool) poolHandles.push_back(entry.handle);
  const bool cancelledAfterPool = co_await runtime::isCancelled();
  if (cancelledAfterPool) {
    releaseAll(poolHandles);
    co_return std::nullopt;
  }

  std::vector<ElementFingerprint> fingerprints;
  for (const auto& entry : pool) fingerprints.push_back(entry.fingerprint);
  const auto chosen = fingerprint.bestMatch(fingerprints);
  std::vector<ElementHandle> others;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (!chosen || chosen->index != i) others.push_back(pool[i].handle);
  }
  releaseAll(others);
  if (chosen) {
    const bool cancelledAfterChoice = co_await runtime::isCancelled();
    if (cancelledAfterChoice) {
      releaseAll({pool[chosen->index].handle});
      co_return std::nullopt;
    }
    co_return pool[chosen->index];
  }

  if (!axWindow) co_return std::nullopt;
  const bool cancelledBeforeSearch = co_await runtime::isCancelled();
  if (cancelledBeforeSearch) co_return std::nullopt;
  auto searchWindow = [this, &fingerprint, &axWindow, &window] { return search(fingerprint, *axWindow, window); };
  auto found = co_await runtime::callOn(env_.concurrent(), std::move(searchWindow));
  const bool cancelledAfterSearch = co_await runtime::isCancelled();
  if (found && cancelledAfterSearch) {
    releaseAll({found->handle});
    co_return std::nullopt;
  }
  co_return found;
}
#pragma GCC diagnostic pop

}  // namespace zelvora
