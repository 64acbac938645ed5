// The operation discipline of source hiding: every change to a managed window runs as an operation
// stamped with a manager-wide generation; the window is busy until its newest operation ends, other
// work waits for it, a superseded operation learns so from isCurrentOperation, and what the user
// did meanwhile is applied afterwards. Also the window-level steps operations share: the verified
// move onto a stage slot, re-announcing a window still on the stage, detaching a pin and putting
// back a window that lost its last pin.
#include <cmath>

#include "PinEngine/SourceHidingManager.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

std::optional<int> SourceHidingManager::beginOperation(std::uint32_t windowID) {
  ManagedWindow* window = entry(windowID);
  if (window == nullptr) return std::nullopt;
  const int generation = ++nextGeneration_;
  window->generation = generation;
  window->busyGeneration = generation;
  managedDidChange();
  return generation;
}

void SourceHidingManager::endOperation(int generation, std::uint32_t windowID) {
  ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->busyGeneration != generation) return;
  window->busyGeneration.reset();
  window->moving = false;
  managedDidChange();
  // Resumed waiters run only once the manager is next free, in the order they registered.
  if (auto waiting = idleWaiters_.extract(windowID)) {
    for (auto& waiter : waiting.mapped()) waiter.resume();
  }
  window = entry(windowID);
  if (window == nullptr) return;
  if (window->pins.empty() && window->placement.isVisible() && !window->unconfirmedHide) {
    managed_.erase(windowID);
    managedDidChange();
    return;
  }
  if (window->pendingActivation) {
    auto self = shared_from_this();
    auto resolve = [self, windowID] { return self->resolvePendingActivation(windowID); };
    spawn(env_, executor(), "source hiding pending activation", std::move(resolve));
  }
}

bool SourceHidingManager::isCurrentOperation(int generation, std::uint32_t windowID) const {
  const ManagedWindow* window = entry(windowID);
  return window != nullptr && window->generation == generation;
}

runtime::Async<void> SourceHidingManager::waitUntilIdle(std::uint32_t windowID) {
  while (true) {
    const ManagedWindow* window = entry(windowID);
    if (window == nullptr || !window->isBusy()) co_return;
    runtime::UniqueFunction<void(runtime::Continuation<void>)> park = [this, windowID](runtime::Continuation<void> waiter) {
      idleWaiters_[windowID].push_back(std::move(waiter));
    };
    const auto woken = co_await runtime::suspend<void>(std::move(park));
    // A cancelled waiter stops waiting; the caller's own checks decide what follows.
    if (!woken) co_return;
  }
}

runtime::Async<void> SourceHidingManager::resolvePendingActivation(std::uint32_t windowID) {
  if (isStopped_) co_return;
  ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->isBusy() || !window->pendingActivation) co_return;
  const PendingActivation activation = *window->pendingActivation;
  window->pendingActivation.reset();
  managedDidChange();
  const std::int32_t pid = window->window.pid;
  const bool frontmost = co_await manipulator_->isAppFrontmost(pid);
  window = entry(windowID);
  if (window == nullptr) co_return;
  if (window->isBusy()) {
    // The end of the operation that began meanwhile resolves it, unless the user switched again.
    if (!window->pendingActivation) {
      window->pendingActivation = activation;
      managedDidChange();
    }
    co_return;
  }
  const std::string id = std::to_string(windowID);
  if (activation == PendingActivation::rehide) {
    const bool outOnScreen = window->placement.revealedForUse() != nullptr || window->placement.isVisible();
    if (frontmost || !window->hasAutoHidePin() || !outOnScreen) co_return;
    log_.log(foundation::LogLevel::notice, logCategory, "窗口 " + id + " 忙时用户切走了，补做藏回");
    co_await hideIfNeeded(windowID, false);
    co_return;
  }
  if (!frontmost || !window->isHidden()) co_return;
  log_.log(foundation::LogLevel::notice, logCategory, "窗口 " + id + " 忙时用户切回了源应用，补做放回");
  const bool keepAutoHideWatch = window->hasAutoHidePin();
  (void)co_await revealToOriginalOrigin(windowID, keepAutoHideWatch);
}

namespace {

// The slot as the stage lists it now (its display may have moved since the lease), else as given.
StageSlot currentSlot(const std::vector<StageSlot>& slots, const StageSlot& leased) {
  for (const StageSlot& slot : slots) {
    if (slot.id == leased.id) return slot;
  }
  return leased;
}

}  // namespace

runtime::Async<std::optional<SourceHidingManager::StagePosition>> SourceHidingManager::moveOntoStage(AppWindow window,
                                                                                                     StageSlot slot) {
  constexpr int attempts = 3;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const std::vector<StageSlot> before = co_await stage_->slots();
    const Point target = currentSlot(before, slot).windowOrigin();
    const std::optional<Rect> reached = co_await manipulator_->move(window, target);
    if (reached) {
      const std::vector<StageSlot> after = co_await stage_->slots();
      const StageSlot now = currentSlot(after, slot);
      if (now.frame.insetBy(-slotTolerance, -slotTolerance).contains(*reached)) {
        co_return StagePosition{now, *reached};
      }
    }
    if (attempt + 1 < attempts) co_await pause(timing_.moveRetryDelay);
  }
  co_return std::nullopt;
}

void SourceHidingManager::reannounceIfStillHidden(std::uint32_t windowID) {
  const ManagedWindow* window = entry(windowID);
  if (window != nullptr && window->placement.hidden() != nullptr) captureTransitions_.enter(windowID);
}

runtime::Async<void> SourceHidingManager::detachPin(PinID pin, std::uint32_t windowID) {
  ManagedWindow* window = entry(windowID);
  if (window == nullptr) co_return;
  window->pins.erase(pin);
  managedDidChange();
  if (window->pins.empty()) {
    co_await restoreUnboundWindow(windowID);
    co_await syncTrackedPIDs();
    co_return;
  }
  // The detached pin may have been among the suppressed ones.
  if (window->placement.expanded() != nullptr) sendSuppressedPins();
  if (window->hasAutoHidePin()) co_return;

  co_await waitUntilIdle(windowID);
  window = entry(windowID);
  if (window == nullptr || window->pins.empty() || window->hasAutoHidePin()) co_return;
  const auto* hidden = window->placement.hidden();
  if (hidden == nullptr && window->unconfirmedHide) {
    // A hide for auto-hide that could be neither confirmed nor undone: with no auto-hiding pin left
    // nothing else would ever bring the window back, so it is revealed like a hidden one.
    (void)co_await revealToOriginalOrigin(windowID, false);
  } else if (window->placement.revealedForUse() != nullptr) {
    window->placement = Placement{};
    managedDidChange();
  } else if (hidden != nullptr && !hidden->takenOver) {
    (void)co_await revealToOriginalOrigin(windowID, false);
  }
}

runtime::Async<void> SourceHidingManager::restoreUnboundWindow(std::uint32_t windowID) {
  co_await waitUntilIdle(windowID);
  ManagedWindow* window = entry(windowID);
  if (window == nullptr || !window->pins.empty()) co_return;
  if (window->isHidden()) {
    const bool revealed = co_await revealToOriginalOrigin(windowID, false);
    if (revealed) forgetIfUnbound(windowID);
    co_return;
  }
  if (const auto* expanded = window->placement.expanded()) {
    const Point originalOrigin = expanded->originalOrigin;
    const auto generation = beginOperation(windowID);
    if (!generation) co_return;
    window = entry(windowID);
    window->moving = true;
    managedDidChange();
    const AppWindow moving = window->window;
    const std::optional<Rect> reached = co_await moveAndVerify(moving, originalOrigin);
    endOperation(*generation, windowID);
    window = entry(windowID);
    if (!reached || window == nullptr) co_return;
    window->window.frame = *reached;
    window->placement = Placement{};
    managedDidChange();
    finishExpansion(windowID);
    forgetIfUnbound(windowID);
    co_return;
  }
  forgetIfUnbound(windowID);
}

void SourceHidingManager::forgetIfUnbound(std::uint32_t windowID) {
  const ManagedWindow* window = entry(windowID);
  if (window == nullptr || !window->pins.empty()) return;
  managed_.erase(windowID);
  managedDidChange();
}

std::set<std::int32_t> SourceHidingManager::trackedPIDs() const {
  std::set<std::int32_t> pids;
  for (const auto& [windowID, window] : managed_) {
    if (!window.pins.empty() || window.isHidden()) pids.insert(window.window.pid);
  }
  return pids;
}

runtime::Async<void> SourceHidingManager::syncTrackedPIDs() {
  std::set<std::int32_t> pids = trackedPIDs();
  co_await workspace_->setTrackedPIDs(std::move(pids));
}

}  // namespace zelvora
