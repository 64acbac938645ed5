// The handlers of workspace events: a hidden source comes back when the user turns to its
// application and goes back onto the stage when the user turns elsewhere (if a pin asks for
// auto-hide); an expansion in place collapses when the user turns elsewhere; a minimised window is
// hidden on the stage instead; the slots of an application that quits are given back. Each handler
// walks a snapshot of the window ids and looks every window up again, since each move suspends.
#include <string>
#include <vector>

#include "PinEngine/SourceHidingManager.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

namespace {

template <class Table>
std::vector<std::uint32_t> idsOf(const Table& table) {
  std::vector<std::uint32_t> ids;
  ids.reserve(table.size());
  for (const auto& [windowID, window] : table) ids.push_back(windowID);
  return ids;
}

}  // namespace

runtime::Async<void> SourceHidingManager::handleAppActivated(std::int32_t pid, bool isOwnApp) {
  if (isOwnApp) co_return;
  for (const std::uint32_t windowID : idsOf(managed_)) {
    ManagedWindow* window = entry(windowID);
    if (window == nullptr || window->window.pid != pid) continue;
    if (window->isBusy()) {
      log_.log(foundation::LogLevel::notice, logCategory,
               "源应用 " + std::to_string(pid) + " 切到前台，窗口 " + std::to_string(windowID) + " 正忙，操作结束后放回");
      window->pendingActivation = PendingActivation::reveal;
      managedDidChange();
    } else if (window->isHidden()) {
      log_.log(foundation::LogLevel::notice, logCategory,
               "源应用 " + std::to_string(pid) + " 切到前台，放回窗口 " + std::to_string(windowID));
      const bool keepAutoHideWatch = window->hasAutoHidePin();
      (void)co_await revealToOriginalOrigin(windowID, keepAutoHideWatch);
    }
  }
  for (const std::uint32_t windowID : idsOf(managed_)) {
    ManagedWindow* window = entry(windowID);
    if (window == nullptr || window->window.pid == pid) continue;
    if (window->isBusy()) {
      window->pendingActivation = PendingActivation::rehide;
      managedDidChange();
    } else if (window->placement.expanded() != nullptr) {
      // An activation within the grace is the one the expansion itself caused.
      const bool withinGrace = window->expandedAt && env_.now() - *window->expandedAt < timing_.expandActivationGrace;
      if (!withinGrace) co_await collapseExpanded(windowID, false);
    } else if (window->placement.hidden() == nullptr && window->hasAutoHidePin()) {
      co_await hideIfNeeded(windowID, false);
    }
  }
}

runtime::Async<void> SourceHidingManager::handleDockIconClicked(std::int32_t pid) {
  log_.log(foundation::LogLevel::notice, logCategory, "点了源应用 " + std::to_string(pid) + " 的程序坞图标");
  std::optional<AppWindow> lastRevealed;
  for (const std::uint32_t windowID : idsOf(managed_)) {
    ManagedWindow* window = entry(windowID);
    if (window == nullptr || window->window.pid != pid) continue;
    if (window->isBusy()) {
      window->pendingActivation = PendingActivation::reveal;
      managedDidChange();
    } else if (window->isHidden()) {
      const AppWindow before = window->window;
      const bool keepAutoHideWatch = window->hasAutoHidePin();
      const bool revealed = co_await revealToOriginalOrigin(windowID, keepAutoHideWatch);
      if (revealed) {
        const ManagedWindow* after = entry(windowID);
        lastRevealed = after != nullptr ? after->window : before;
      }
    }
  }
  if (lastRevealed) co_await manipulator_->activate(*lastRevealed);
}

runtime::Async<void> SourceHidingManager::handleWindowMinimized(std::int32_t pid,
                                                                std::optional<std::uint32_t> windowID) {
  if (windowID) {
    co_await waitUntilIdle(*windowID);
    const ManagedWindow* window = entry(*windowID);
    if (window != nullptr && window->window.pid == pid) co_await tryTakeOverWindow(*windowID, false);
    co_return;
  }
  std::vector<std::uint32_t> offStage;
  for (const auto& [id, window] : managed_) {
    if (window.window.pid == pid && !window.isHidden()) offStage.push_back(window.window.id);
  }
  for (const std::uint32_t id : offStage) {
    co_await waitUntilIdle(id);
    co_await tryTakeOverWindow(id, false);
  }
}

runtime::Async<void> SourceHidingManager::handleAppTerminated(std::int32_t pid) {
  std::vector<std::uint32_t> ofApp;
  for (const auto& [id, window] : managed_) {
    if (window.window.pid == pid) ofApp.push_back(window.window.id);
  }
  if (ofApp.empty()) co_return;
  bool stageChanged = false;
  bool suppressedPinsChanged = false;
  for (const std::uint32_t windowID : ofApp) {
    co_await waitUntilIdle(windowID);
    const ManagedWindow* found = entry(windowID);
    if (found == nullptr || found->window.pid != pid) continue;
    const ManagedWindow copy = *found;
    std::optional<StageSlot> slot;
    if (const auto* hidden = copy.placement.hidden()) {
      slot = hidden->slot;
    } else if (copy.unconfirmedHide) {
      slot = copy.unconfirmedHide->slot;
    }
    if (slot) {
      co_await awaitLeaveNotice(windowID);
      store_.remove(windowID);
      if (ManagedWindow* window = entry(windowID)) {
        window->unconfirmedHide.reset();
        managedDidChange();
      }
      co_await stage_->release(*slot);
      stageChanged = true;
    }
    if (copy.placement.expanded() != nullptr) {
      if (escapeRegistration_) {
        escapeRegistration_->cancel();
        escapeRegistration_.reset();
      }
      suppressedPinsChanged = true;
    }
    // The window is not moved: its application is gone. Its pins stay bound.
    if (ManagedWindow* window = entry(windowID)) {
      window->placement = Placement{};
      window->expandedAt.reset();
      managedDidChange();
    }
  }
  if (stageChanged) co_await refreshStageArea();
  if (suppressedPinsChanged) sendSuppressedPins();
}

}  // namespace zelvora
