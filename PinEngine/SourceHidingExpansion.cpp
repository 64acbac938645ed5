// Expanding a source in place: the window comes out onto the pin's screen with its pinned region
// under the pin, is activated, and Escape puts it away again. Ending the expansion sends it back
// onto the stage while one of its pins still wants it hidden, else back to where it belongs.
#include <cmath>

#include "PinEngine/SourceExpansionGeometry.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "Platform/Runtime/Task.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

namespace {

constexpr double moveTolerance = 2.0;

bool reached(const std::optional<Rect>& frame, const Point& target) {
  return frame && std::abs(frame->minX() - target.x) <= moveTolerance &&
         std::abs(frame->minY() - target.y) <= moveTolerance;
}

}  // namespace

runtime::Async<bool> SourceHidingManager::isExpansionValid(PinID pin, std::uint32_t windowID) {
  const bool cancelled = co_await runtime::isCancelled();
  const auto bound = pinToWindow_.find(pin);
  co_return !cancelled && !isStopped_ && bound != pinToWindow_.end() && bound->second == windowID;
}

SourceHidingManager::ExpansionStart SourceHidingManager::expansionStart(const ManagedWindow& window,
                                                                        const std::optional<WindowSystemState>& state) {
  ExpansionStart start;
  const Rect frame = state ? state->frame : window.window.frame;
  start.size = frame.size;
  start.originalOrigin = frame.origin;
  if (const auto* hidden = window.placement.hidden()) {
    start.slot = hidden->slot;
    start.size = window.hiddenOriginalSize.value_or(frame.size);
    start.originalOrigin = hidden->originalOrigin;
    return start;
  }
  if (window.unconfirmedHide) {
    start.slot = window.unconfirmedHide->slot;
    start.size = window.unconfirmedHide->originalSize;
    start.originalOrigin = window.unconfirmedHide->originalOrigin;
  } else if (const std::optional<Point> origin = window.placement.originalOrigin()) {
    start.originalOrigin = *origin;
  }
  return start;
}

runtime::Async<void> SourceHidingManager::expandInPlace(PinID pin, AppWindow window, Rect targetRegion,
                                                        Rect pinFrame) {
  const bool cancelled = co_await runtime::isCancelled();
  if (cancelled || isStopped_ || window.isDesktopWidget) co_return;
  const std::uint32_t windowID = window.id;
  const auto bound = pinToWindow_.find(pin);
  if (bound == pinToWindow_.end() || bound->second != windowID) co_await bindPin(pin, window, false);
  const bool validAfterBinding = co_await isExpansionValid(pin, windowID);
  if (!validAfterBinding) co_return;

  // At most one window is expanded at a time.
  std::vector<std::uint32_t> others;
  for (const auto& [id, other] : managed_) {
    if (id != windowID) others.push_back(id);
  }
  for (const std::uint32_t other : others) {
    const ManagedWindow* entryOfOther = entry(other);
    if (entryOfOther != nullptr && entryOfOther->placement.expanded() != nullptr) co_await collapseExpanded(other, false);
  }
  if (const ManagedWindow* current = entry(windowID); current != nullptr && current->moving) {
    co_await waitUntilIdle(windowID);
  }
  const bool validBeforeStart = co_await isExpansionValid(pin, windowID);
  if (!validBeforeStart || entry(windowID) == nullptr) co_return;
  const auto generation = beginOperation(windowID);
  if (!generation) co_return;
  entry(windowID)->moving = true;
  managedDidChange();
  co_await expandOperation(windowID, *generation, targetRegion, pinFrame);
  endOperation(*generation, windowID);
}

runtime::Async<void> SourceHidingManager::expandOperation(std::uint32_t windowID, int generation, Rect targetRegion,
                                                          Rect pinFrame) {
  const AppWindow subject = entry(windowID)->window;
  const std::optional<WindowSystemState> state = co_await manipulator_->state(subject);
  if (state && state->isAppHidden) co_await manipulator_->unhideApp(subject.pid);
  if (state && state->isMinimized) co_await manipulator_->unminimize(subject);
  if (!isCurrentOperation(generation, windowID) || entry(windowID) == nullptr) co_return;
  const ExpansionStart start = expansionStart(*entry(windowID), state);

  const Point pinCentre{pinFrame.midX(), pinFrame.midY()};
  const Rect visibleScreen = co_await manipulator_->visibleScreenBounds(pinCentre);
  if (!isCurrentOperation(generation, windowID) || entry(windowID) == nullptr) co_return;
  const Point target = SourceExpansionGeometry::expandedOrigin(start.size, targetRegion, pinFrame, visibleScreen);
  co_await awaitLeaveNotice(windowID);
  if (!isCurrentOperation(generation, windowID) || entry(windowID) == nullptr) co_return;

  const AppWindow moving = entry(windowID)->window;
  std::optional<Rect> frame = co_await manipulator_->move(moving, target);
  if (!reached(frame, target)) {
    co_await pause(timing_.moveRetryDelay);
    frame = co_await manipulator_->move(moving, target);
  }
  if (!reached(frame, target)) {
    // Nothing of the bookkeeping changes; a window still on its slot is announced there again.
    if (isCurrentOperation(generation, windowID)) reannounceIfStillHidden(windowID);
    co_return;
  }
  const Rect finalFrame = co_await restoringSize(start.size, moving, *frame);
  if (!isCurrentOperation(generation, windowID)) co_return;
  if (ManagedWindow* expanded = entry(windowID)) {
    const runtime::Instant now = env_.now();
    expanded->window = moving;
    expanded->window.frame = finalFrame;
    expanded->unconfirmedHide.reset();
    expanded->placement = Placement{Placement::Expanded{start.originalOrigin, target}};
    expanded->showsPinWhileExpanded = false;
    expanded->expandedAt = now;
    expanded->settlingUntil = now + timing_.ownChangeGrace;
    managedDidChange();
  }
  sendSuppressedPins();
  if (start.slot) {
    // The expanded window no longer holds a place on the stage.
    store_.remove(windowID);
    co_await giveSlotBack(*start.slot);
  }
  const ManagedWindow* expanded = entry(windowID);
  if (!isCurrentOperation(generation, windowID) || expanded == nullptr || expanded->placement.expanded() == nullptr) {
    co_return;
  }
  const AppWindow toActivate = expanded->window;
  co_await manipulator_->activate(toActivate);
  registerEscapeHotkey(windowID);
}

runtime::Async<void> SourceHidingManager::collapseExpanded(std::uint32_t windowID, bool yieldFocus) {
  co_await waitUntilIdle(windowID);
  ManagedWindow* window = entry(windowID);
  if (window == nullptr || window->pins.empty() || isStopped_ || window->placement.expanded() == nullptr) co_return;
  const std::int32_t pid = window->window.pid;
  if (window->unconfirmedHide) {
    (void)co_await revealToOriginalOrigin(windowID, window->hasAutoHidePin());
  } else if (window->hasAutoHidePin()) {
    co_await hideIfNeeded(windowID, true);
  } else {
    const auto generation = beginOperation(windowID);
    if (!generation) co_return;
    window = entry(windowID);
    window->moving = true;
    managedDidChange();
    const AppWindow moving = window->window;
    const Point originalOrigin = window->placement.expanded()->originalOrigin;
    const std::optional<Rect> reached = co_await moveAndVerify(moving, originalOrigin);
    if (!reached) {
      // The window stays expanded and Escape stays registered.
      endOperation(*generation, windowID);
      co_return;
    }
    if ((window = entry(windowID)) != nullptr) {
      window->window.frame = *reached;
      window->placement = Placement{};
      managedDidChange();
      finishExpansion(windowID);
    }
    endOperation(*generation, windowID);
  }
  if (yieldFocus) co_await manipulator_->yieldFrontmost(pid);
}

}  // namespace zelvora
