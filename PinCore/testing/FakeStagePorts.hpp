// Fakes of the stage, workspace and capability-probe ports. FakeOffscreenStage leases slots side
// by side on one 1920 x 1080 stage display to the right of a 1440-point screen unless told
// otherwise; FakeWorkspaceObserver delivers the events the test emits. Test thread, or any thread.
#pragma once

#include <mutex>

#include "PinCore/CapabilityProbing.hpp"
#include "PinCore/OffscreenStage.hpp"
#include "PinCore/WorkspaceObserving.hpp"
#include "PinCore/testing/FakeOperation.hpp"

namespace zelvora::testing {

class FakeOffscreenStage final : public OffscreenStage {
 public:
  static constexpr Rect displayFrame{1440, 0, 1920, 1080};

  explicit FakeOffscreenStage(runtime::Env& env)
      : onReserve(env, "OffscreenStage.reserve", unexpected(StageError::unavailable)),
        onRelease(env, "OffscreenStage.release", Done{}),
        onSlots(env, "OffscreenStage.slots", {}),
        onArea(env, "OffscreenStage.area", {displayFrame}) {
    onReserve.answerWith([this](const Size& size) -> Result<StageSlot, StageError> { return lease(size); });
    onRelease.answerWith([this](const StageSlot& slot) {
      std::lock_guard lock(mutex_);
      std::erase(leases_, slot);
      return Done{};
    });
    onSlots.answerWith([this] {
      std::lock_guard lock(mutex_);
      return leases_;
    });
  }

  runtime::Async<Result<StageSlot, StageError>> reserve(Size fitting) override { return onReserve(fitting); }
  runtime::Async<void> release(StageSlot slot) override { return discardAnswer(onRelease(slot)); }
  runtime::Async<std::vector<StageSlot>> slots() override { return onSlots(); }
  runtime::Async<std::vector<Rect>> area() override { return onArea(); }

  FakeAsyncOperation<Result<StageSlot, StageError>, Size> onReserve;
  FakeAsyncOperation<Done, StageSlot> onRelease;
  FakeAsyncOperation<std::vector<StageSlot>> onSlots;
  FakeAsyncOperation<std::vector<Rect>> onArea;

 private:
  Result<StageSlot, StageError> lease(Size size) {
    const double usableHeight = displayFrame.size.height - StageSlot::menuBarAllowance;
    if (size.width <= 0 || size.height <= 0 || size.width > displayFrame.size.width || size.height > usableHeight) {
      return unexpected(StageError::windowTooLarge);
    }
    std::lock_guard lock(mutex_);
    const double x = nextX_;
    if (x + size.width > displayFrame.origin.x + displayFrame.size.width) return unexpected(StageError::creationFailed);
    nextX_ += size.width;
    const StageSlot slot{++lastID_, Rect(x, displayFrame.origin.y + StageSlot::menuBarAllowance, size.width, size.height)};
    leases_.push_back(slot);
    return slot;
  }

  std::mutex mutex_;
  std::vector<StageSlot> leases_;
  double nextX_ = displayFrame.origin.x;
  std::uint32_t lastID_ = 0;
};

class FakeWorkspaceObserver final : public WorkspaceObserving {
 public:
  explicit FakeWorkspaceObserver(runtime::Env& env)
      : onSetTrackedPIDs(env, "WorkspaceObserving.setTrackedPIDs", Done{}), onStop(env, "WorkspaceObserving.stop", Done{}) {}

  // Delivers an event as if observed now; false once observation stopped.
  bool emit(WorkspaceEvent event) { return events_.send(std::move(event)); }

  runtime::Channel<WorkspaceEvent> events() override { return events_; }
  runtime::Async<void> setTrackedPIDs(std::set<std::int32_t> pids) override {
    return discardAnswer(onSetTrackedPIDs(std::move(pids)));
  }
  runtime::Async<void> stop() override {
    events_.close();
    return discardAnswer(onStop());
  }

  FakeAsyncOperation<Done, std::set<std::int32_t>> onSetTrackedPIDs;
  FakeAsyncOperation<Done> onStop;

 private:
  runtime::Channel<WorkspaceEvent> events_ = runtime::Channel<WorkspaceEvent>::unbounded();
};

// Answers an empty table (every capability not probed) unless told otherwise.
class FakeCapabilityProbe final : public CapabilityProbing {
 public:
  explicit FakeCapabilityProbe(runtime::Env& env) : onProbe(env, "CapabilityProbing.probe", CapabilityTable()) {}

  runtime::Async<CapabilityTable> probe() override { return onProbe(); }

  FakeAsyncOperation<CapabilityTable> onProbe;
};

}  // namespace zelvora::testing
