// The take-over of system hiding: a pinned source stops drawing when the system hides its
// application, minimises it or the application puts it away, so the manager undoes the system's
// action and parks the window on the stage instead, marked as taken over.
#include <string>
#include <vector>

#include "PinEngine/HidingLogText.hpp"
#include "PinEngine/SourceHidingManager.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

namespace {

std::string describeState(const WindowSystemState& state) {
  return "应用隐藏=" + hidinglog::boolean(state.isAppHidden) + " 最小化=" + hidinglog::boolean(state.isMinimized) +
         " 被收起=" + hidinglog::boolean(state.isOrderedOut);
}

}  // namespace

std::string SourceHidingManager::whyNotTakenOver(std::int32_t pid) const {
  std::string list = "[";
  for (const auto& [windowID, window] : managed_) {
    if (window.window.pid != pid) continue;
    const char* reason = window.isHidden() ? "已在虚拟屏" : window.isBusy() ? "忙" : "?";
    if (list.size() > 1) list += ", ";
    list += "\"" + std::to_string(windowID) + ":" + reason + "\"";
  }
  return list + "]";
}

runtime::Async<void> SourceHidingManager::takeOverAppHidden(std::int32_t pid) {
  const std::string app = std::to_string(pid);
  if (!manipulator_->hasAccessibilityPermission()) {
    log_.log(foundation::LogLevel::notice, logCategory, "不接管 ⌘H：pid=" + app + " 没有辅助功能权限");
    co_return;
  }
  std::set<std::uint32_t> pinned;
  for (const auto& [windowID, window] : managed_) {
    if (window.window.pid == pid && !window.pins.empty()) pinned.insert(windowID);
  }
  if (pinned.empty()) co_return;
  const bool hasUnpinned = co_await manipulator_->hasUnmanagedOrdinaryWindow(pid, pinned);
  if (hasUnpinned) {
    log_.log(foundation::LogLevel::notice, logCategory, "不接管 ⌘H：pid=" + app + " 还有未钉住的普通窗口");
    co_return;
  }
  std::vector<std::uint32_t> candidates;
  for (const auto& [windowID, window] : managed_) {
    if (window.window.pid == pid && !window.isHidden() && !window.isBusy()) candidates.push_back(windowID);
  }
  if (candidates.empty()) {
    log_.log(foundation::LogLevel::notice, logCategory,
             "不接管 ⌘H：pid=" + app + " 没有可接管的窗口 " + whyNotTakenOver(pid));
    co_return;
  }

  std::vector<PendingHide> prepared;
  for (const std::uint32_t windowID : candidates) {
    const std::optional<PendingHide> pending = co_await prepareAppTakeOver(windowID);
    if (pending) prepared.push_back(*pending);
  }
  if (prepared.empty()) co_return;  // the system's hide stays in force
  co_await manipulator_->unhideApp(pid);
  co_await pause(timing_.unhideSettle);

  bool userCameBack = false;
  for (const PendingHide& pending : prepared) {
    (void)co_await finishHide(pending, true);
    // Noted before the operation ends: ending it resolves the pending activation.
    if (!userCameBack) userCameBack = userSwitchedBack(pending.window.id);
    endOperation(pending.generation, pending.window.id);
  }
  if (!userCameBack) co_await manipulator_->yieldFrontmost(pid);
}

runtime::Async<std::optional<SourceHidingManager::PendingHide>> SourceHidingManager::prepareAppTakeOver(
    std::uint32_t windowID) {
  const ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->isBusy() || window->pins.empty()) co_return std::nullopt;
  const auto generation = beginOperation(windowID);
  if (!generation) co_return std::nullopt;
  const AppWindow subject = entry(windowID)->window;
  const std::optional<WindowSystemState> state = co_await manipulator_->state(subject);
  const ManagedWindow* current = entry(windowID);
  if (!state || !state->isAppHidden || current == nullptr) {
    endOperation(*generation, windowID);
    co_return std::nullopt;
  }
  const std::optional<PendingHide> pending = co_await prepareHide(*current, state->frame, *generation, true);
  if (!pending) {
    endOperation(*generation, windowID);
    co_return std::nullopt;
  }
  // The window stays busy until its hide is finished after the application is unhidden.
  (void)co_await manipulator_->move(pending->window, pending->slot.windowOrigin());
  co_return pending;
}

runtime::Async<void> SourceHidingManager::tryTakeOverWindow(std::uint32_t windowID, bool respectSettling) {
  const std::string id = std::to_string(windowID);
  const ManagedWindow* window = entry(windowID);
  const bool settling = window != nullptr && env_.now() < window->settlingUntil;
  const bool eligible = window != nullptr && !window->pins.empty() && !window->isHidden() && !window->isBusy() &&
                        !(respectSettling && settling) && manipulator_->hasAccessibilityPermission();
  if (!eligible) {
    log_.log(foundation::LogLevel::notice, logCategory,
             "不检查窗口 " + id + " 是否被藏：受管=" + hidinglog::boolean(window != nullptr) +
                 " 已在虚拟屏=" + hidinglog::boolean(window != nullptr && window->isHidden()) +
                 " 忙=" + hidinglog::boolean(window != nullptr && window->isBusy()) +
                 " 刚挪过=" + hidinglog::boolean(settling));
    co_return;
  }
  const AppWindow subject = window->window;
  std::optional<WindowSystemState> state = co_await manipulator_->state(subject);
  if (!state) {
    log_.log(foundation::LogLevel::notice, logCategory, "不接管窗口 " + id + "：读不到它的系统状态");
    co_return;
  }
  log_.log(foundation::LogLevel::notice, logCategory, "窗口 " + id + " 系统状态：" + describeState(*state));
  if (state->isAppHidden) {
    co_await takeOverAppHidden(subject.pid);
    co_return;
  }
  if (state->isOrderedOut) {
    co_await pause(timing_.minimizeSettle);
    state = co_await manipulator_->state(subject);
    if (!state) co_return;
    log_.log(foundation::LogLevel::notice, logCategory, "窗口 " + id + " 疑似被收起，复查：" + describeState(*state));
    if (state->isAppHidden) {
      co_await takeOverAppHidden(subject.pid);
      co_return;
    }
  }
  if (!state->isOrderedOut && !state->isMinimized) co_return;
  window = entry(windowID);
  if (window == nullptr || window->isBusy() || window->isHidden()) co_return;
  const auto generation = beginOperation(windowID);
  if (!generation) co_return;
  co_await takeOverWindowOperation(windowID, *generation, *state);
  endOperation(*generation, windowID);
}

runtime::Async<void> SourceHidingManager::takeOverWindowOperation(std::uint32_t windowID, int generation,
                                                                  WindowSystemState state) {
  const std::string id = std::to_string(windowID);
  const AppWindow subject = entry(windowID)->window;
  if (state.isOrderedOut) {
    ManagedWindow* window = entry(windowID);
    window->settlingUntil = env_.now() + timing_.ownChangeGrace;
    managedDidChange();
    log_.log(foundation::LogLevel::notice, logCategory,
             "窗口 " + id + " 被应用收起，在后台重新打开应用 " + std::to_string(subject.pid));
    co_await manipulator_->reopenInBackground(subject.pid);
    co_await pause(timing_.unhideSettle);
    std::optional<WindowSystemState> reopened;
    if (isCurrentOperation(generation, windowID)) reopened = co_await manipulator_->state(subject);
    if (!reopened || reopened->isOrderedOut || reopened->isAppHidden || entry(windowID) == nullptr) {
      log_.log(foundation::LogLevel::notice, logCategory, "窗口 " + id + " 被应用收起，后台重新打开后仍没回来，不接管");
      co_return;
    }
    state = *reopened;
  }
  if (ManagedWindow* window = entry(windowID); window != nullptr && window->placement.expanded() != nullptr) {
    // The window leaves the screen, so its pins show again.
    window->showsPinWhileExpanded = true;
    managedDidChange();
    sendSuppressedPins();
  }
  const ManagedWindow* current = entry(windowID);
  if (current == nullptr) co_return;
  const std::optional<PendingHide> pending = co_await prepareHide(*current, state.frame, generation, true);
  if (!pending) co_return;
  (void)co_await manipulator_->move(pending->window, pending->slot.windowOrigin());
  if (state.isMinimized) co_await manipulator_->unminimize(pending->window);
  co_await pause(timing_.minimizeSettle);
  const bool hidden = co_await finishHide(*pending, true);
  if (hidden && !userSwitchedBack(windowID)) co_await manipulator_->yieldFrontmost(subject.pid);
}

}  // namespace zelvora
