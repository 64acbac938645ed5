// Hiding a managed source window on a stage slot and revealing it on a real display. The window's
// original place and size are recorded before it is moved onto the stage; every move is verified;
// capture hears of the window's arrival once it is confirmed on its slot, and of its departure
// before it moves off; a hide that can be neither confirmed nor undone keeps its slot and record
// for a later reveal.
#include <chrono>
#include <cmath>
#include <string>

#include "PinEngine/HidingLogText.hpp"
#include "PinEngine/SourceExpansionGeometry.hpp"
#include "PinEngine/SourceHidingManager.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

namespace {

constexpr double moveTolerance = 2.0;

bool reachedTarget(const Rect& frame, const Point& target) {
  return std::abs(frame.minX() - target.x) <= moveTolerance && std::abs(frame.minY() - target.y) <= moveTolerance;
}

bool sameSize(const Size& size, const Size& wanted, double tolerance) {
  return std::abs(size.width - wanted.width) <= tolerance && std::abs(size.height - wanted.height) <= tolerance;
}

// A record belongs to the window when window id, process id and bundle identifier all match.
bool recordMatches(const HiddenWindowRecord& record, const AppWindow& window) {
  return record.windowID == window.id && record.pid == window.pid && record.bundleID == window.bundleID;
}

Date dateOf(runtime::WallTime time) { return Date{time.time_since_epoch().count()}; }

}  // namespace

runtime::Async<void> SourceHidingManager::hideIfNeeded(std::uint32_t windowID, bool fromExpansion) {
  const ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->isBusy() || window->isHidden()) co_return;
  if (window->placement.expanded() != nullptr && !fromExpansion) co_return;
  if (!manipulator_->hasAccessibilityPermission()) co_return;
  const auto generation = beginOperation(windowID);
  if (!generation) co_return;

  const ManagedWindow copy = *entry(windowID);
  const std::optional<WindowSystemState> state = co_await manipulator_->state(copy.window);
  const Rect frame = state ? state->frame : copy.window.frame;
  const std::optional<PendingHide> pending = co_await prepareHide(copy, frame, *generation, false);
  if (!pending) {
    endOperation(*generation, windowID);
    co_return;
  }
  const bool hidden = co_await finishHide(*pending, false);
  if (hidden && !userSwitchedBack(windowID)) co_await manipulator_->yieldFrontmost(copy.window.pid);
  endOperation(*generation, windowID);
}

bool SourceHidingManager::userSwitchedBack(std::uint32_t windowID) const {
  const ManagedWindow* window = entry(windowID);
  return window != nullptr && window->pendingActivation == PendingActivation::reveal;
}

runtime::Async<void> SourceHidingManager::giveSlotBack(StageSlot slot) {
  co_await stage_->release(slot);
  co_await notifyStageObserver();
}

runtime::Async<std::optional<SourceHidingManager::PendingHide>> SourceHidingManager::prepareHide(ManagedWindow copy,
                                                                                               Rect frame,
                                                                                               int generation,
                                                                                               bool takenOver) {
  const std::uint32_t windowID = copy.window.id;
  const std::vector<Rect> stageArea = co_await stage_->area();
  const Result<StageSlot, StageError> reserved = co_await stage_->reserve(frame.size);
  if (!reserved) co_return std::nullopt;
  const StageSlot slot = *reserved;

  const bool cancelled = co_await runtime::isCancelled();
  const ManagedWindow* current = entry(windowID);
  const bool superseded = !isCurrentOperation(generation, windowID) || isStopped_ || cancelled || current == nullptr;
  if (superseded || current->pins.empty() || (!takenOver && !current->hasAutoHidePin())) {
    co_await giveSlotBack(slot);
    co_return std::nullopt;
  }

  std::optional<HiddenWindowRecord> existing;
  for (const HiddenWindowRecord& record : store_.loadAll()) {
    if (recordMatches(record, copy.window)) {
      existing = record;
      break;
    }
  }
  Point originalOrigin = frame.origin;
  if (existing) {
    originalOrigin = existing->originalOrigin;
  } else if (const auto placed = copy.placement.originalOrigin()) {
    originalOrigin = *placed;
  } else {
    // A visible window reported on the stage already: its last place known here is the better one.
    for (const Rect& display : stageArea) {
      if (display.contains(frame.origin)) originalOrigin = copy.window.frame.origin;
    }
  }
  const Size originalSize = existing && existing->originalSize ? *existing->originalSize : frame.size;

  const HiddenWindowRecord record{windowID,        copy.window.pid,      copy.window.bundleID,
                                  originalOrigin,  originalSize,         slot.frame,
                                  slot.windowOrigin(), dateOf(env_.wallNow())};
  if (!store_.upsert(record)) {
    co_await giveSlotBack(slot);
    co_return std::nullopt;
  }
  ManagedWindow* window = entry(windowID);
  window->moving = true;
  window->settlingUntil = env_.now() + timing_.ownChangeGrace;
  managedDidChange();
  co_return PendingHide{copy.window, slot, originalOrigin, originalSize, generation};
}

runtime::Async<bool> SourceHidingManager::finishHide(PendingHide pending, bool takenOver) {
  const std::uint32_t windowID = pending.window.id;
  const std::string id = std::to_string(windowID);
  const ManagedWindow* before = entry(windowID);
  const bool wasExpanded = before != nullptr && before->placement.expanded() != nullptr;

  const std::optional<StagePosition> position = co_await moveOntoStage(pending.window, pending.slot);
  bool confirmed = position.has_value();
  if (confirmed && takenOver) {
    // A taken-over window must really be out: not hidden, minimised or ordered out by the system.
    const std::optional<WindowSystemState> state = co_await manipulator_->state(pending.window);
    confirmed = state && !state->isAppHidden && !state->isMinimized && !state->isOrderedOut;
  }

  if (confirmed) {
    if (ManagedWindow* window = entry(windowID)) {
      window->window.frame = position->frame;
      window->placement = Placement{Placement::Hidden{position->slot, pending.originalOrigin, takenOver}};
      window->hiddenOriginalSize = pending.originalSize;
      managedDidChange();
    }
    log_.log(foundation::LogLevel::notice, logCategory,
             "窗口 " + id + " 已藏进虚拟屏（接管=" + hidinglog::boolean(takenOver) + "）：原位 " +
                 hidinglog::describe(pending.originalOrigin) + " 原大小 " + hidinglog::describe(pending.originalSize) +
                 " → " + hidinglog::describe(position->frame));
    // A superseded hide records where the window is, but the newer operation decides what capture hears.
    if (isCurrentOperation(pending.generation, windowID)) captureTransitions_.enter(windowID);
    if (wasExpanded) finishExpansion(windowID);
    co_await notifyStageObserver();
    co_return true;
  }

  Point goBackTo = pending.originalOrigin;
  if (wasExpanded) {
    const ManagedWindow* window = entry(windowID);
    if (const auto* expanded = window != nullptr ? window->placement.expanded() : nullptr) {
      goBackTo = expanded->expandedOrigin;
    }
  }
  co_await awaitLeaveNotice(windowID);
  const std::optional<Rect> movedBack = co_await moveAndVerify(pending.window, goBackTo);
  if (movedBack) {
    const Rect finalFrame = co_await restoringSize(pending.originalSize, pending.window, *movedBack);
    if (ManagedWindow* window = entry(windowID)) {
      window->window.frame = finalFrame;
      managedDidChange();
    }
    log_.log(foundation::LogLevel::notice, logCategory,
             "窗口 " + id + " 藏起失败（接管=" + hidinglog::boolean(takenOver) + "），已退回 " +
                 hidinglog::describe(finalFrame));
    store_.remove(windowID);
    co_await giveSlotBack(pending.slot);
    co_return false;
  }

  log_.error(logCategory, "窗口 " + id + " 藏起失败，也退不回 " + hidinglog::describe(goBackTo) + "，保留格子等待重试");
  if (ManagedWindow* window = entry(windowID)) {
    window->unconfirmedHide = pending;
    managedDidChange();
    if (wasExpanded) {
      window->showsPinWhileExpanded = true;
      managedDidChange();
      sendSuppressedPins();
    }
  }
  co_await notifyStageObserver();
  co_return false;
}

void SourceHidingManager::finishExpansion(std::uint32_t windowID) {
  if (ManagedWindow* window = entry(windowID)) {
    window->expandedAt.reset();
    managedDidChange();
  }
  if (escapeRegistration_) {
    escapeRegistration_->cancel();
    escapeRegistration_.reset();
  }
  sendSuppressedPins();
}

runtime::Async<std::optional<Rect>> SourceHidingManager::moveAndVerify(AppWindow window, Point origin) {
  const std::optional<Rect> reached = co_await manipulator_->move(window, origin);
  if (reached && reachedTarget(*reached, origin)) co_return reached;
  co_return std::nullopt;
}

runtime::Async<Rect> SourceHidingManager::restoringSize(std::optional<Size> size, AppWindow window, Rect movedTo) {
  if (!size || sameSize(movedTo.size, *size, slotTolerance)) co_return movedTo;
  AppWindow moved = window;
  moved.frame = movedTo;
  const std::optional<Rect> resized = co_await manipulator_->resize(moved, *size);
  const std::string id = std::to_string(window.id);
  if (resized && sameSize(resized->size, *size, slotTolerance)) {
    log_.log(foundation::LogLevel::notice, logCategory,
             "窗口 " + id + " 放回时大小变成了 " + hidinglog::describe(movedTo.size) + "，已改回 " +
                 hidinglog::describe(*size));
    co_return *resized;
  }
  const double reachedWidth = resized ? resized->size.width : -1.0;
  const double reachedHeight = resized ? resized->size.height : -1.0;
  log_.log(foundation::LogLevel::notice, logCategory,
           "窗口 " + id + " 放回后改不回原来的大小：要 " + hidinglog::decimal(size->width) + "×" +
               hidinglog::decimal(size->height) + "，实际 " + hidinglog::decimal(reachedWidth) + "×" +
               hidinglog::decimal(reachedHeight));
  co_return resized.value_or(movedTo);
}

runtime::Async<void> SourceHidingManager::awaitLeaveNotice(std::uint32_t windowID) {
  const auto pending = captureTransitions_.leave(windowID);
  if (pending) co_await pending->finished();
}

runtime::Async<bool> SourceHidingManager::revealToOriginalOrigin(std::uint32_t windowID, bool keepAutoHideWatch) {
  ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->isBusy()) co_return false;
  StageSlot slot;
  Point originalOrigin;
  std::optional<Size> recordedSize;
  if (const auto* hidden = window->placement.hidden()) {
    slot = hidden->slot;
    originalOrigin = hidden->originalOrigin;
    recordedSize = window->hiddenOriginalSize;
  } else if (window->unconfirmedHide) {
    slot = window->unconfirmedHide->slot;
    originalOrigin = window->unconfirmedHide->originalOrigin;
    recordedSize = window->unconfirmedHide->originalSize;
  } else {
    co_return false;
  }
  const bool wasExpanded = window->placement.expanded() != nullptr;
  const auto generation = beginOperation(windowID);
  if (!generation) co_return false;
  window = entry(windowID);
  window->moving = true;
  window->settlingUntil = env_.now() + timing_.ownChangeGrace;
  managedDidChange();

  co_await awaitLeaveNotice(windowID);
  if (!isCurrentOperation(*generation, windowID)) {
    endOperation(*generation, windowID);
    co_return false;
  }
  std::vector<Rect> stageArea = co_await stage_->area();
  const std::vector<Rect> realDisplays = co_await manipulator_->realDisplayBounds(std::move(stageArea));
  window = entry(windowID);
  if (window == nullptr) co_return false;
  const AppWindow moving = window->window;
  const Point target =
      SourceExpansionGeometry::clampedRecoveryOrigin(originalOrigin, recordedSize.value_or(moving.frame.size), realDisplays);

  const std::optional<Rect> moved = co_await moveAndVerify(moving, target);
  if (!isCurrentOperation(*generation, windowID)) {
    endOperation(*generation, windowID);
    co_return false;
  }
  if (!moved) {
    reannounceIfStillHidden(windowID);
    endOperation(*generation, windowID);
    co_return false;
  }
  const Rect finalFrame = co_await restoringSize(recordedSize, moving, *moved);
  if (!isCurrentOperation(*generation, windowID)) {
    endOperation(*generation, windowID);
    co_return false;
  }

  log_.log(foundation::LogLevel::notice, logCategory,
           "窗口 " + std::to_string(windowID) + " 已放回真实屏 " + hidinglog::describe(finalFrame) +
               "，继续自动隐藏=" + hidinglog::boolean(keepAutoHideWatch));
  window = entry(windowID);
  window->window.frame = finalFrame;
  window->unconfirmedHide.reset();
  window->placement = keepAutoHideWatch ? Placement{Placement::RevealedForUse{target}} : Placement{};
  managedDidChange();
  if (wasExpanded) finishExpansion(windowID);
  store_.remove(windowID);
  co_await giveSlotBack(slot);
  endOperation(*generation, windowID);
  co_return true;
}

runtime::Async<void> SourceHidingManager::revealWhenAutoHideDisabled(std::uint32_t windowID) {
  ManagedWindow* window = entry(windowID);
  if (window == nullptr) co_return;
  if (window->isHidden()) {
    (void)co_await revealToOriginalOrigin(windowID, false);
    co_return;
  }
  window->placement = Placement{};
  managedDidChange();
}

}  // namespace zelvora
