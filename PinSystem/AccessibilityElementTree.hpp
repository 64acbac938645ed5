// AccessibilityElementTree: the element tree over other applications' Accessibility elements. It
// offers the elements under a point of a window (innermost first, each with its fingerprint, its
// visible frame and a handle), and holds the live elements behind the handles it issued until
// they are released. While it searches an application it switches the application's
// "AXManualAccessibility" on (some applications only build their element tree when asked to) and
// gives the switch back once no search runs and no handle of the application is held, but only
// where it was the one to switch it on.
//
// Any executor, any number of overlapping calls on any threads; the Accessibility work runs on
// the concurrent executor and each operation resumes its caller on the caller's own executor. A
// cancelled caller gets the empty answer and keeps no handle. The tree must outlive its
// operations; it lives as long as the engine that made it. Destroying it gives back no switch.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PinCore/ElementPorts.hpp"
#include "PinSystem/BrowserScripting.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class AccessibilityElementTree final : public ElementTree, public WebElementLocating {
 public:
  using Element = desktop::ElementRef;
  using PID = std::int32_t;

  // How an application's "AXManualAccessibility" switch is read and set; callable from any thread.
  struct ManualAccessibilityControl {
    std::function<bool(PID)> isEnabled;
    std::function<void(PID, bool)> setEnabled;

    // Reads the switch on the application element; sets it to true or false, ignoring the answer.
    static ManualAccessibilityControl live(desktop::Accessibility& accessibility);
  };

  // What the tree reaches of the desktop.
  struct Desktop {
    desktop::Accessibility& accessibility;
    desktop::Displays& displays;
  };

  // The least width and height of an element's visible frame for it to be offered.
  static constexpr double minCandidateSide = 12.0;
  // The refinement of a hit visits at most this many elements, this many levels deep.
  static constexpr int refinementMaxNodes = 200;
  static constexpr int refinementMaxDepth = 16;
  // The elements offered for one point, from the hit outwards.
  static constexpr std::size_t maxChainLength = 24;
  // An ancestor whose visible frame is within this of the previous candidate's on every edge adds
  // nothing for the user and is not offered.
  static constexpr double sameFrameTolerance = 2.0;

  AccessibilityElementTree(runtime::Env& env, Desktop desktop, std::optional<BrowserScripting> scripting);
  AccessibilityElementTree(runtime::Env& env, Desktop desktop, std::optional<BrowserScripting> scripting,
                           ManualAccessibilityControl manualAccessibility);
  AccessibilityElementTree(const AccessibilityElementTree&) = delete;
  AccessibilityElementTree& operator=(const AccessibilityElementTree&) = delete;

  // --- ElementTree ---
  runtime::Async<std::vector<ElementCandidate>> candidates(Point at, AppWindow in) override;
  // The element's rectangle as it reports it, a collapsed one with its zero size.
  runtime::Async<std::optional<Rect>> frame(ElementHandle of) override;
  runtime::Async<std::optional<ElementCandidate>> find(ElementFingerprint fingerprint, AppWindow in) override;
  runtime::Async<void> release(ElementHandle handle) override;
  runtime::Async<void> relinquishUnused() override;

  // --- WebElementLocating (AccessibilityElementTreeWeb.cpp) ---
  runtime::Async<std::optional<Point>> webViewportOrigin(AppWindow in) override;
  runtime::Async<std::optional<ElementCandidate>> findWebAnchor(WebLocator locator, std::optional<Rect> viewportRect,
                                                                AppWindow in) override;
  runtime::Async<std::optional<WebLocator>> webLocator(ElementHandle handle, AppWindow in) override;

  // Limits of the searches that find a remembered element again.
  static constexpr std::size_t treeSearchMaxNodes = 6000;
  static constexpr std::size_t roleSearchMaxNodes = 2000;
  static constexpr auto searchTime = std::chrono::seconds(2);
  static constexpr std::size_t ancestorLimit = 24;

  // The first element of the role, breadth-first from `under` (itself included), within
  // roleSearchMaxNodes elements and searchTime of the environment's clock.
  static std::optional<Element> firstElement(desktop::Accessibility& accessibility, runtime::Env& env,
                                             std::string_view role, Element under);
  // The element the path leads to from its root under the window element; nothing when a step's
  // index or role no longer fits.
  static std::optional<Element> resolve(desktop::Accessibility& accessibility, runtime::Env& env,
                                        const StructuralPath& path, Element windowElement);

  // How many handles are registered now (for diagnostics and tests).
  std::size_t heldHandleCount() const;

  // --- Steps, public so that each can be checked on its own ---
  // The route of child indexes from the chain's root (its outermost "AXWebArea", else the window
  // element ending it) down to each element below the root, keyed by chain index. `chain` runs
  // from the innermost element outwards; `roles` are its roles. One "AXChildren" read a level.
  static std::map<std::size_t, StructuralPath> structuralPaths(desktop::Accessibility& accessibility,
                                                               const std::vector<Element>& chain,
                                                               const std::vector<std::string>& roles);
  // The part of the window's frame on the display holding the frame's centre; the whole frame
  // without displays or when none holds the centre.
  static Rect visibleArea(const AppWindow& window, const std::vector<Rect>& displayFrames);

 private:
  struct Registered {
    Element element;
    PID pid;
  };
  using ManualLock = std::shared_ptr<std::mutex>;

  // --- Handles (AccessibilityElementTree.cpp) ---
  std::optional<Element> element(ElementHandle handle) const;
  ElementHandle registerElement(Element element, PID pid);
  void releaseAll(const std::vector<ElementHandle>& handles);
  bool holdsHandlesOfLocked(PID pid) const;

  // --- The switch and the search bracket (AccessibilityElementTree.cpp) ---
  ManualLock manualLock(PID pid);
  // Switches the application on when first examined and off; the caller holds its manual lock.
  Element application(PID pid);
  void beginSearch(PID pid);
  // Answers whether the application's switch is to be given back now.
  bool finishSearch(PID pid, bool cancelled);
  void relinquishIfIdle(PID pid);
  void relinquishUnusedNow();
  // Closes a bracket with the calling task's cancellation state; gives the switch back when due.
  runtime::Async<void> endSearch(PID pid);

  // --- Candidates (AccessibilityElementTreeCandidates.cpp) ---
  runtime::Async<std::vector<ElementCandidate>> performCandidates(Point at, AppWindow window);
  std::optional<Element> refinedHit(PID pid, Point at);

  // --- Re-finding (AccessibilityElementTreeFind.cpp) ---
  runtime::Async<std::optional<ElementCandidate>> performFind(ElementFingerprint fingerprint, AppWindow window);
  // The element as a candidate with its fingerprint (no path) and visible frame, registered.
  std::vector<ElementCandidate> candidate(Element element, const AppWindow& window);
  std::optional<ElementCandidate> search(const ElementFingerprint& fingerprint, Element windowElement,
                                         const AppWindow& window);
  Rect visibleFrame(const Rect& raw, const AppWindow& window);

  // --- Web elements (AccessibilityElementTreeWeb.cpp) ---
  runtime::Async<std::optional<ElementCandidate>> locate(WebLocator locator, std::optional<ElementFingerprint> fingerprint,
                                                        std::optional<Rect> viewportRect, AppWindow window,
                                                        Element axWindow);
  static std::optional<Element> outermostWebArea(desktop::Accessibility& accessibility, Element element);

  runtime::Env& env_;
  Desktop desktop_;

  // Guards every field below. Held only for bookkeeping, never while reading Accessibility or
  // calling the switch control; a manual lock is always taken before it, never while it is held.
  mutable std::mutex lock_;
  // One lock per application, serialising the decisions about its switch; held weakly, so an
  // entry lives while some operation holds its lock.
  std::map<PID, std::weak_ptr<std::mutex>> manualLocks_;
  std::map<std::uint64_t, Registered> elements_;
  std::uint64_t nextID_ = 1;
  std::set<PID> manualAccessibilityPIDs_;  // switched on by this tree
  std::set<PID> checkedPIDs_;              // examined since last given back
  std::map<PID, int> activeSearchesByPID_;
  std::set<PID> pendingRelinquishPIDs_;

  std::optional<BrowserScripting> scripting_;
  const ManualAccessibilityControl manualAccessibility_;
};

}  // namespace zelvora
