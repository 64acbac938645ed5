// Acting on all source windows at once: bringing back at launch what an earlier run left on the
// stage, the user's restore-all command, and putting everything back when the program ends.
#include <algorithm>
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

// How far from its slot a window left by a crash still counts as parked there.
constexpr double nearSlotMargin = 20;

bool anyContains(const std::vector<Rect>& frames, const Point& point) {
  return std::any_of(frames.begin(), frames.end(), [&](const Rect& frame) { return frame.contains(point); });
}

// The window id names another application's window now: the ids of closed windows are reused.
bool namesAnotherWindow(const HiddenWindowRecord& record, const AppWindow& window) {
  if (window.pid != record.pid) return true;
  return record.bundleID && window.bundleID != record.bundleID;
}

const AppWindow* findWindow(const std::vector<AppWindow>& windows, std::uint32_t windowID) {
  const auto found =
      std::find_if(windows.begin(), windows.end(), [&](const AppWindow& window) { return window.id == windowID; });
  return found == windows.end() ? nullptr : &*found;
}

}  // namespace

runtime::Async<void> SourceHidingManager::recoverFromCrash() {
  const std::vector<HiddenWindowRecord> records = store_.loadAll();
  if (records.empty()) co_return;
  const std::vector<AppWindow> current = co_await windows_->windows();
  std::set<std::int32_t> livePIDs;
  for (const AppWindow& window : current) livePIDs.insert(window.pid);
  std::vector<Rect> stageArea = co_await stage_->area();
  const std::vector<Rect> stageFrames = stageArea;
  const std::vector<Rect> realDisplays = co_await manipulator_->realDisplayBounds(std::move(stageArea));

  for (const HiddenWindowRecord& record : records) {
    const AppWindow* found = findWindow(current, record.windowID);
    if (found == nullptr) {
      // Its application may still open it again; the next launch looks at it once more.
      if (livePIDs.count(record.pid) != 0) continue;
      store_.remove(record.windowID);
      log_.log(foundation::LogLevel::notice, logCategory,
               "崩溃兜底：窗口 " + std::to_string(record.windowID) + " 和应用 " + std::to_string(record.pid) +
                   " 都已不在，删掉它的隐藏记录");
      continue;
    }
    if (namesAnotherWindow(record, *found)) {
      store_.remove(record.windowID);
      continue;
    }
    if (realDisplays.empty()) continue;
    const AppWindow window = *found;
    const Point centre{window.frame.midX(), window.frame.midY()};
    const bool nearSlot = record.hiddenSlotFrame.insetBy(-nearSlotMargin, -nearSlotMargin).contains(window.frame.origin) ||
                          record.hiddenSlotFrame.contains(centre);
    const bool onStage = anyContains(stageFrames, centre);
    const bool onRealDisplay = anyContains(realDisplays, centre);
    if (!nearSlot && !onStage && onRealDisplay) {
      // The user already has it on a display, away from the stage.
      store_.remove(record.windowID);
      continue;
    }
    const Point target =
        SourceExpansionGeometry::clampedRecoveryOrigin(record.originalOrigin, window.frame.size, realDisplays);
    const std::optional<Rect> reached = co_await manipulator_->move(window, target);
    const bool landed = reached && std::abs(reached->minX() - target.x) <= slotTolerance &&
                        std::abs(reached->minY() - target.y) <= slotTolerance;
    if (!landed) continue;  // a later launch tries again
    (void)co_await restoringSize(record.originalSize, window, *reached);
    store_.remove(record.windowID);
    log_.log(foundation::LogLevel::info, logCategory,
             "崩溃兜底：将窗口 " + std::to_string(record.windowID) + " 放回原位 (" + hidinglog::decimal(target.x) +
                 ", " + hidinglog::decimal(target.y) + ")");
  }
}

runtime::Async<std::set<PinID>> SourceHidingManager::restoreAllHidden() {
  std::set<PinID> switchedOff;
  if (isStopped_) co_return switchedOff;
  std::vector<std::uint32_t> candidates;
  for (const auto& [windowID, window] : managed_) {
    if (window.isHidden() && !window.isBusy()) candidates.push_back(windowID);
  }
  // The flags go off before the first reveal, so whatever interleaves already sees them off.
  for (const std::uint32_t windowID : candidates) {
    ManagedWindow* window = entry(windowID);
    if (window == nullptr) continue;
    for (auto& [pin, autoHide] : window->pins) {
      if (!autoHide) continue;
      autoHide = false;
      switchedOff.insert(pin);
    }
    managedDidChange();
  }
  for (const std::uint32_t windowID : candidates) {
    if (entry(windowID) == nullptr) continue;
    (void)co_await revealToOriginalOrigin(windowID, false);
  }
  co_return switchedOff;
}

runtime::Async<void> SourceHidingManager::restoreAllAndStop() {
  isStopped_ = true;
  if (stageAuditTask_) {
    stageAuditTask_->cancel();
    stageAuditTask_.reset();
  }
  workspaceTask_ = runtime::ScopedTask();
  if (escapeRegistration_) {
    escapeRegistration_->cancel();
    escapeRegistration_.reset();
  }
  // Every pin window may show again.
  if (suppressedPinsObserver_) suppressedPinsObserver_({});
  pinToWindow_.clear();
  std::vector<std::uint32_t> ids;
  for (const auto& [windowID, window] : managed_) ids.push_back(windowID);
  for (const std::uint32_t windowID : ids) {
    if (ManagedWindow* window = entry(windowID)) {
      window->pins.clear();
      managedDidChange();
    }
    co_await restoreUnboundWindow(windowID);
  }
  co_await workspace_->setTrackedPIDs({});
  co_await workspace_->stop();
  co_await refreshStageArea();
}

}  // namespace zelvora
