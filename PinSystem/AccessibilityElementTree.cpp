// The element tree's handles, its per-application "AXManualAccessibility" bookkeeping and the
// search bracket that keeps a switch on while a search of its application runs.
#include "PinSystem/AccessibilityElementTree.hpp"

#include <algorithm>

#include "PinSystem/AX.hpp"
#include "Platform/Runtime/Runtime.hpp"

namespace zelvora {

AccessibilityElementTree::ManualAccessibilityControl AccessibilityElementTree::ManualAccessibilityControl::live(
    desktop::Accessibility& accessibility) {
  return ManualAccessibilityControl{
      .isEnabled =
          [&accessibility](PID pid) {
            return AX::isManualAccessibilityEnabled(accessibility, accessibility.applicationElement(pid));
          },
      .setEnabled =
          [&accessibility](PID pid, bool on) {
            // An application that does not know the switch refuses it; that changes nothing here.
            static_cast<void>(
                accessibility.setAttributeValue(accessibility.applicationElement(pid), "AXManualAccessibility", on));
          },
  };
}

AccessibilityElementTree::AccessibilityElementTree(runtime::Env& env, Desktop desktop,
                                                   std::optional<BrowserScripting> scripting)
    : AccessibilityElementTree(env, desktop, std::move(scripting),
                               ManualAccessibilityControl::live(desktop.accessibility)) {}

AccessibilityElementTree::AccessibilityElementTree(runtime::Env& env, Desktop desktop,
                                                   std::optional<BrowserScripting> scripting,
                                                   ManualAccessibilityControl manualAccessibility)
    : env_(env), desktop_(desktop), scripting_(std::move(scripting)),
      manualAccessibility_(std::move(manualAccessibility)) {}

// --- Handles ---

std::optional<AccessibilityElementTree::Element> AccessibilityElementTree::element(ElementHandle handle) const {
  std::lock_guard guard(lock_);
  auto found = elements_.find(handle.rawValue);
  if (found == elements_.end()) return std::nullopt;
  return found->second.element;
}

ElementHandle AccessibilityElementTree::registerElement(Element element, PID pid) {
  std::lock_guard guard(lock_);
  const ElementHandle handle{nextID_};
  nextID_ += 1;
  elements_.emplace(handle.rawValue, Registered{element, pid});
  return handle;
}

void AccessibilityElementTree::releaseAll(const std::vector<ElementHandle>& handles) {
  std::lock_guard guard(lock_);
  for (const auto handle : handles) elements_.erase(handle.rawValue);
}

bool AccessibilityElementTree::holdsHandlesOfLocked(PID pid) const {
  return std::any_of(elements_.begin(), elements_.end(), [pid](const auto& entry) { return entry.second.pid == pid; });
}

std::size_t AccessibilityElementTree::heldHandleCount() const {
  std::lock_guard guard(lock_);
  return elements_.size();
}

runtime::Async<std::optional<Rect>> AccessibilityElementTree::frame(ElementHandle of) {
  const auto held = element(of);
  if (!held) co_return std::nullopt;
  auto read = [this, held = *held] { return AX::rawRect(desktop_.accessibility, held); };
  co_return co_await runtime::callOn(env_.concurrent(), std::move(read));
}

runtime::Async<void> AccessibilityElementTree::release(ElementHandle handle) {
  // Giving a handle back leaves the switch on until the next relinquishUnused() or the end of a
  // cancelled search, so that a picker moving between elements does not toggle it each time.
  releaseAll({handle});
  co_return;
}

// --- The switch ---

AccessibilityElementTree::ManualLock AccessibilityElementTree::manualLock(PID pid) {
  std::lock_guard guard(lock_);
  if (auto held = manualLocks_[pid].lock()) return held;
  std::erase_if(manualLocks_, [](const auto& entry) { return entry.second.expired(); });
  auto made = std::make_shared<std::mutex>();
  manualLocks_[pid] = made;
  return made;
}

AccessibilityElementTree::Element AccessibilityElementTree::application(PID pid) {
  bool firstLook = false;
  {
    std::lock_guard guard(lock_);
    firstLook = checkedPIDs_.insert(pid).second;
  }
  // A switch that already reads true belongs to someone else: it is left alone for good.
  if (firstLook && !manualAccessibility_.isEnabled(pid)) {
    manualAccessibility_.setEnabled(pid, true);
    std::lock_guard guard(lock_);
    manualAccessibilityPIDs_.insert(pid);
  }
  return desktop_.accessibility.applicationElement(pid);
}

void AccessibilityElementTree::beginSearch(PID pid) {
  const ManualLock appLock = manualLock(pid);
  std::lock_guard appGuard(*appLock);
  std::lock_guard guard(lock_);
  activeSearchesByPID_[pid] += 1;
}

bool AccessibilityElementTree::finishSearch(PID pid, bool cancelled) {
  std::lock_guard guard(lock_);
  if (cancelled) pendingRelinquishPIDs_.insert(pid);
  int count = 1;
  if (auto found = activeSearchesByPID_.find(pid); found != activeSearchesByPID_.end()) count = found->second;
  if (count - 1 < 1) {
    activeSearchesByPID_.erase(pid);
  } else {
    activeSearchesByPID_[pid] = count - 1;
  }
  if (count != 1) return false;
  return pendingRelinquishPIDs_.erase(pid) > 0;
}

void AccessibilityElementTree::relinquishIfIdle(PID pid) {
  const ManualLock appLock = manualLock(pid);
  std::lock_guard appGuard(*appLock);
  {
    std::lock_guard guard(lock_);
    if (activeSearchesByPID_.contains(pid)) {
      pendingRelinquishPIDs_.insert(pid);
      return;
    }
    if (holdsHandlesOfLocked(pid)) return;
    if (manualAccessibilityPIDs_.erase(pid) == 0) return;
    checkedPIDs_.erase(pid);
  }
  // Still under the application's lock, so that no search of it starts before the switch is off.
  manualAccessibility_.setEnabled(pid, false);
}

void AccessibilityElementTree::relinquishUnusedNow() {
  std::set<PID> switchedOn;
  {
    std::lock_guard guard(lock_);
    for (const auto& [pid, count] : activeSearchesByPID_) pendingRelinquishPIDs_.insert(pid);
    switchedOn = manualAccessibilityPIDs_;
  }
  for (const PID pid : switchedOn) {
    const ManualLock appLock = manualLock(pid);
    std::lock_guard appGuard(*appLock);
    bool switchOff = false;
    {
      std::lock_guard guard(lock_);
      if (activeSearchesByPID_.contains(pid)) {
        pendingRelinquishPIDs_.insert(pid);
      } else if (!holdsHandlesOfLocked(pid) && manualAccessibilityPIDs_.erase(pid) > 0) {
        checkedPIDs_.erase(pid);
        switchOff = true;
      }
    }
    if (switchOff) manualAccessibility_.setEnabled(pid, false);
  }
}

runtime::Async<void> AccessibilityElementTree::relinquishUnused() {
  auto work = [this] { relinquishUnusedNow(); };
  co_await runtime::callOn(env_.concurrent(), std::move(work));
}

runtime::Async<void> AccessibilityElementTree::endSearch(PID pid) {
  const bool cancelled = co_await runtime::isCancelled();
  if (!finishSearch(pid, cancelled)) co_return;
  auto giveBack = [this, pid] { relinquishIfIdle(pid); };
  co_await runtime::callOn(env_.concurrent(), std::move(giveBack));
}

}  // namespace zelvora
