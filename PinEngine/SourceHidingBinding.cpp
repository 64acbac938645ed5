// Binding pins to their source windows: which window each pin shows and whether it wants that
// window kept on the stage. The first binding brings a window under management, an auto-hide pin
// starts its hide, and switching the last auto-hide pin off puts it back.
#include <chrono>

#include "PinEngine/SourceHidingManager.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

runtime::Async<void> SourceHidingManager::bindPin(PinID pin, AppWindow window, bool autoHide) {
  const bool cancelled = co_await runtime::isCancelled();
  if (cancelled || isStopped_ || window.isDesktopWidget) co_return;
  start();

  const auto previous = pinToWindow_.find(pin);
  const std::optional<std::uint32_t> previousWindow =
      previous == pinToWindow_.end() ? std::nullopt : std::optional<std::uint32_t>(previous->second);
  pinToWindow_[pin] = window.id;
  if (previousWindow && *previousWindow != window.id) co_await detachPin(pin, *previousWindow);

  const bool cancelledSince = co_await runtime::isCancelled();
  const auto bound = pinToWindow_.find(pin);
  // A later binding of the same pin owns it now.
  if (cancelledSince || isStopped_ || bound == pinToWindow_.end() || bound->second != window.id) co_return;

  if (ManagedWindow* existing = entry(window.id)) {
    existing->window = window;
    existing->pins[pin] = autoHide;
  } else {
    managed_.emplace(window.id, ManagedWindow::fresh(window, pin, autoHide, env_.now()));
  }
  managedDidChange();
  co_await syncTrackedPIDs();
  // Lets the manipulator resolve and keep the window's element before it is needed.
  (void)co_await manipulator_->state(window);
  if (autoHide) co_await hideIfNeeded(window.id, false);
}

runtime::Async<void> SourceHidingManager::setAutoHide(bool autoHide, PinID pin, std::optional<AppWindow> fallbackWindow) {
  if (isStopped_ || (fallbackWindow && fallbackWindow->isDesktopWidget)) co_return;
  const auto bound = pinToWindow_.find(pin);
  ManagedWindow* window = bound == pinToWindow_.end() ? nullptr : entry(bound->second);
  if (window == nullptr) {
    if (fallbackWindow) co_await bindPin(pin, *fallbackWindow, autoHide);
    co_return;
  }
  const std::uint32_t windowID = bound->second;
  window->pins[pin] = autoHide;
  managedDidChange();
  if (autoHide) {
    co_await hideIfNeeded(windowID, false);
    co_return;
  }
  if (window->hasAutoHidePin()) co_return;
  co_await waitUntilIdle(windowID);
  window = entry(windowID);
  if (window != nullptr && !window->hasAutoHidePin()) co_await revealWhenAutoHideDisabled(windowID);
}

runtime::Async<void> SourceHidingManager::unbindPin(PinID pin) {
  const auto bound = pinToWindow_.find(pin);
  if (bound == pinToWindow_.end()) co_return;
  const std::uint32_t windowID = bound->second;
  pinToWindow_.erase(bound);
  co_await detachPin(pin, windowID);
}

runtime::Async<void> SourceHidingManager::handlePinReportedHidden(PinID pin) {
  if (isStopped_ || !takeOverSystemHidingEnabled_) co_return;
  const auto bound = pinToWindow_.find(pin);
  if (bound == pinToWindow_.end()) co_return;
  co_await tryTakeOverWindow(bound->second, true);
}

std::optional<SourceHidingManager::Placement> SourceHidingManager::placement(std::uint32_t windowID) const {
  const ManagedWindow* window = entry(windowID);
  if (window == nullptr) return std::nullopt;
  return window->placement;
}

int SourceHidingManager::pinCount(std::uint32_t windowID) const {
  const ManagedWindow* window = entry(windowID);
  return window == nullptr ? 0 : static_cast<int>(window->pins.size());
}

int SourceHidingManager::autoHidePinCount(std::uint32_t windowID) const {
  const ManagedWindow* window = entry(windowID);
  if (window == nullptr) return 0;
  int count = 0;
  for (const auto& [pin, autoHide] : window->pins) count += autoHide ? 1 : 0;
  return count;
}

}  // namespace zelvora
