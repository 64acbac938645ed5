// SnapshotCapture: the stage half. While the window stands on the off-screen stage, a window stream
// of the union of the subscribers' regions supplies the pictures instead of screenshots. Any failure
// of the stream (no window, no region, a failed open or region change, no complete frame in time, a
// stop by the system) is logged and sends the engine back to screenshots until the window leaves
// the stage. Generations, not cancellation, retire old streams: every callback carries the
// generation of its stream and is ignored once that is no longer the current one.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>
#include <utility>

#include "PinSystem/SharingBadge.hpp"
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "PinSystem/WithDeadline.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora {

namespace {

constexpr std::string_view kNoWindowOrRegion = "找不到窗口或截取范围为空";
constexpr std::string_view kOpenFailed = "开流失败：";
constexpr std::string_view kRegionChangeFailed = "改截取范围失败：";
constexpr std::string_view kStoppedBySystem = "流被系统停止";
constexpr std::string_view kNoFirstFrame = " 内没有首帧";

// A duration as the log lines give it: a decimal number of seconds with at least one fractional
// digit, then " seconds" ("2.0 seconds", "0.25 seconds").
std::string secondsText(runtime::Duration duration) {
  char buffer[64];
  const double seconds = std::chrono::duration<double>(duration).count();
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0");
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text + " seconds";
}

std::string fallBackLine(std::uint32_t windowID, std::string_view reason) {
  return "窗口 " + std::to_string(windowID) + " 虚拟屏上的窗口流不可用，退回快照：" + std::string(reason);
}

std::string slowLeaveLine(std::uint32_t windowID) {
  return "窗口 " + std::to_string(windowID) + " 离开虚拟屏：停流或共享标记消失超时，照常放行";
}

// Sleeps the first-frame time-out, then lets the engine check its stream. A cancelled sleep counts
// as elapsed: the check is harmless once the stream is no longer the current one.
runtime::Async<void> watchFirstFrame(runtime::Env* env, std::weak_ptr<SnapshotCapture> weak, runtime::Duration timeout,
                                     std::function<runtime::Async<void>(SnapshotCapture&)> check) {
  co_await runtime::sleep(*env, timeout);
  if (auto engine = weak.lock()) co_await check(*engine);
}

// Whether any changed rectangle meets any of the regions.
bool touchesAny(const std::vector<Rect>& changes, const std::vector<Rect>& regions) {
  return std::ranges::any_of(changes, [&regions](const Rect& change) {
    return std::ranges::any_of(regions, [&change](const Rect& region) { return region.intersects(change); });
  });
}

runtime::Async<void> shootAfterLeaving(std::shared_ptr<SnapshotCapture> engine) { co_await engine->shoot(true); }

// What a leave waits for, in order: the opening, every stop, then the badge.
runtime::Async<bool> awaitLeave(runtime::Env* env, std::optional<runtime::SharedResult<bool>> opening,
                                std::vector<runtime::SharedResult<bool>> stops, runtime::Instant deadline,
                                runtime::Duration interval, std::function<bool()> isBadgeVisible) {
  if (opening) (void)co_await opening->value();
  for (const auto& stop : stops) (void)co_await stop.value();
  co_return co_await SharingBadge::waitUntilCleared(*env, deadline, interval, std::move(isBadgeVisible));
}

}  // namespace

runtime::Async<void> SnapshotCapture::finished(StageTask task) { (void)co_await task.value(); }

bool SnapshotCapture::enterStage() {
  Lock lock(lock_);
  isOnStage_ = true;
  return !isFinished_;
}

StageStreamState SnapshotCapture::stageState() const {
  Lock lock(lock_);
  return stage_;
}

// --- Deciding the mode ---

runtime::Async<bool> SnapshotCapture::driveStageStream() {
  auto self = shared_from_this();
  enum class Step { nothing, updateRegion, awaitTask };
  Step step = Step::nothing;
  std::optional<StageTask> task;
  {
    Lock lock(lock_);
    if (!isFinished_ && isOnStage_ && !subscribers_.empty()) {
      switch (stage_) {
        case StageStreamState::starting:
          step = Step::awaitTask;
          task = stageOpening_;
          break;
        case StageStreamState::streaming:
          step = Step::updateRegion;
          break;
        case StageStreamState::off: {
          const std::uint64_t generation = ++stageGeneration_;
          StageTask opening;
          stage_ = StageStreamState::starting;
          stageOpening_ = opening;
          task = opening;
          step = Step::awaitTask;
          // spawn() only queues the task, so nothing of it runs under the lock.
          runtime::spawn(env(), env().concurrent(), "stage stream opening", runOpening(self, generation, opening));
          break;
        }
        case StageStreamState::unavailable:
          break;
      }
    }
  }
  switch (step) {
    case Step::nothing:
      co_return false;
    case Step::updateRegion:
      co_await syncStreamRegion();
      co_return true;
    case Step::awaitTask:
      if (task) co_await finished(std::move(*task));
      co_return true;
  }
  co_return false;
}

// --- Opening a stream ---

runtime::Async<void> SnapshotCapture::runOpening(std::shared_ptr<SnapshotCapture> self, std::uint64_t generation,
                                                 StageTask done) {
  co_await self->openStageStream(generation);
  done.fulfil(true);
}

runtime::Async<void> SnapshotCapture::openStageStream(std::uint64_t generation) {
  auto self = shared_from_this();
  const auto info = dependencies_.windowInfo(windowID_);
  Rect region = Rect::null();
  {
    Lock lock(lock_);
    if (info) {
      lastWindowFrame_ = info->frame;
      isDesktopWidget_ = info->isDesktopWidget;
      region = regionOnWindow(unionLocked(), info->frame);
    }
  }
  if (region.isNull()) {
    std::string reason(kNoWindowOrRegion);
    co_await fallBackToSnapshots(generation, std::move(reason));
    co_return;
  }

  std::weak_ptr<SnapshotCapture> weak = weak_from_this();
  WindowStreamEventHandler onEvent = [weak, generation](const WindowStreamEvent& event) {
    auto engine = weak.lock();
    if (!engine) return;
    if (const auto* sample = std::get_if<WindowStreamSample>(&event)) {
      engine->processStageSample(*sample, generation);
    } else {
      engine->handleStageStop(generation);
    }
  };
  auto opening = dependencies_.makeWindowStream(region, std::move(onEvent));
  auto opened = co_await std::move(opening);
  if (!opened) {
    std::string reason = std::string(kOpenFailed) + describe(opened.error());
    co_await fallBackToSnapshots(generation, std::move(reason));
    co_return;
  }

  std::optional<StageTask> staleStop;
  {
    Lock lock(lock_);
    if (isFinished_ || !isCurrentStreamLocked(StageStreamState::starting, generation)) {
      // The window left the stage, or the engine ended, while the stream opened.
      staleStop = detachLocked(*opened);
    } else {
      stage_ = StageStreamState::streaming;
      stageOpening_.reset();
      stageHandle_ = *opened;
      stageRegion_ = region;
      stageReceivedFrame_ = false;
      std::function<runtime::Async<void>(SnapshotCapture&)> check = [generation](SnapshotCapture& engine) {
        return engine.checkFirstFrame(generation);
      };
      firstFrameWatchdog_ = runtime::spawn(env(), env().concurrent(), "stage stream first frame",
                                           watchFirstFrame(&env(), weak, timing_.firstFrameTimeout, check));
    }
  }
  if (staleStop) {
    co_await finished(std::move(*staleStop));
    co_return;
  }
  // The subscribers may have changed while the stream opened.
  co_await syncStreamRegion();
}

// --- Events of the stream ---

void SnapshotCapture::handleStageStop(std::uint64_t generation) {
  auto self = shared_from_this();
  runtime::TaskBody fallBack = [self, generation]() -> runtime::Async<void> {
    std::string reason(kStoppedBySystem);
    co_await self->fallBackToSnapshots(generation, std::move(reason));
  };
  runtime::spawn(env(), env().concurrent(), "stage stream stopped", std::move(fallBack));
}

// Runs on the stream's queue, one sample at a time; the pixels are readable only during the call.
void SnapshotCapture::processStageSample(const WindowStreamSample& sample, std::uint64_t generation) {
  std::optional<Rect> windowFrame;
  bool isDesktopWidget = false;
  bool holdsFrame = false;
  std::vector<Rect> regions;
  {
    Lock lock(lock_);
    if (isFinished_ || subscribers_.empty() || !isCurrentStreamLocked(StageStreamState::streaming, generation) ||
        !sample.isComplete) {
      return;
    }
    stageReceivedFrame_ = true;
    windowFrame = lastWindowFrame_;
    isDesktopWidget = isDesktopWidget_;
    holdsFrame = lastFrame_.has_value();
    // Only needed to test dirty rectangles against.
    if (holdsFrame && sample.dirtyRects) {
      regions.reserve(subscribers_.size());
      for (const auto& [id, subscriber] : subscribers_) regions.push_back(subscriber.region);
    }
  }
  if (!sample.pixels) return;

  if (holdsFrame && sample.dirtyRects) {
    bool sameRegion = false;
    {
      std::lock_guard lock(diffLock_);
      sameRegion = diffRegion_ == sample.region;
    }
    // An empty list, or changes outside every subscriber's region: nothing to show.
    if (sameRegion && !touchesAny(*sample.dirtyRects, regions)) return;
  }

  const auto& pixels = *sample.pixels;
  process(pixels.base, static_cast<std::size_t>(pixels.bytesPerRow), static_cast<int>(pixels.width),
          static_cast<int>(pixels.height), FrameContents::bitmap(pixels.contents), sample.region, windowFrame,
          isDesktopWidget, generation);
}

runtime::Async<void> SnapshotCapture::checkFirstFrame(std::uint64_t generation) {
  auto self = shared_from_this();
  bool late = false;
  {
    Lock lock(lock_);
    late = isCurrentStreamLocked(StageStreamState::streaming, generation) && !stageReceivedFrame_;
  }
  if (!late) co_return;
  std::string reason = secondsText(timing_.firstFrameTimeout) + std::string(kNoFirstFrame);
  co_await fallBackToSnapshots(generation, std::move(reason));
}

// --- Falling back ---

runtime::Async<void> SnapshotCapture::fallBackToSnapshots(std::uint64_t generation, std::string reason) {
  auto self = shared_from_this();
  std::optional<StageTask> streamStop;
  {
    Lock lock(lock_);
    if (isCurrentStreamLocked(StageStreamState::starting, generation)) {
      stage_ = StageStreamState::unavailable;
      stageOpening_.reset();
    } else if (isCurrentStreamLocked(StageStreamState::streaming, generation)) {
      stage_ = StageStreamState::unavailable;
      streamStop = detachLocked(std::exchange(stageHandle_, nullptr));
      firstFrameWatchdog_.cancel();
    } else {
      co_return;  // a report of a stream that is no longer the current one
    }
  }
  // On the stage with its stream unavailable, the engine takes screenshots again.
  if (scheduler_) scheduler_->syncKeepalive();
  dependencies_.log.error(fallBackLine(windowID_, reason));
  if (streamStop) co_await finished(std::move(*streamStop));
  co_await shoot(true);
}

// --- Keeping the region ---

runtime::Async<void> SnapshotCapture::syncStreamRegion() {
  auto self = shared_from_this();
  {
    Lock lock(lock_);
    if (!regionSync_.startOrAskAgain()) co_return;
  }
  while (true) {
    std::shared_ptr<WindowStreamHandle> handle;
    Rect target = Rect::null();
    std::uint64_t generation = 0;
    {
      Lock lock(lock_);
      if (!isFinished_ && stage_ == StageStreamState::streaming && lastWindowFrame_) {
        target = regionOnWindow(unionLocked(), *lastWindowFrame_);
        if (!target.isNull() && !(target == stageRegion_)) {
          stageRegion_ = target;
          handle = stageHandle_;
          generation = stageGeneration_;
        }
      }
    }
    if (handle) {
      auto updating = handle->update(target);
      auto updated = co_await std::move(updating);
      if (!updated) {
        std::string reason = std::string(kRegionChangeFailed) + describe(updated.error());
        co_await fallBackToSnapshots(generation, std::move(reason));
      }
    }
    {
      Lock lock(lock_);
      if (!regionSync_.finishPass()) co_return;
    }
  }
}

// --- Stopping a stream in the background ---

SnapshotCapture::StageTask SnapshotCapture::detachLocked(std::shared_ptr<WindowStreamHandle> handle) {
  StageTask done;
  const std::uint64_t key = nextStopKey_++;
  pendingStops_.emplace(key, done);
  auto self = shared_from_this();
  runtime::TaskBody stopping = [self, handle = std::move(handle), key, done]() -> runtime::Async<void> {
    co_await handle->stop();
    {
      Lock lock(self->lock_);
      self->pendingStops_.erase(key);
      self->lastStreamStopAt_ = self->env().now();
    }
    done.fulfil(true);
  };
  runtime::spawn(env(), env().concurrent(), "stage stream stop", std::move(stopping));
  return done;
}

// --- Leaving the stage ---

runtime::Async<void> SnapshotCapture::leaveStage() {
  auto self = shared_from_this();
  const runtime::Instant deadline = env().now() + timing_.leaveTimeout;
  std::optional<StageTask> opening;
  std::vector<StageTask> stops;
  bool waitBadge = false;
  {
    Lock lock(lock_);
    isOnStage_ = false;
    const bool streamed = stage_ == StageStreamState::starting || stage_ == StageStreamState::streaming;
    if (stage_ == StageStreamState::starting) opening = stageOpening_;
    if (stage_ == StageStreamState::streaming) detachLocked(std::exchange(stageHandle_, nullptr));
    // An unavailable stream is tried again on the next stay on the stage.
    stage_ = StageStreamState::off;
    stageOpening_.reset();
    firstFrameWatchdog_.cancel();
    for (const auto& [key, stop] : pendingStops_) stops.push_back(stop);
    const bool stoppedLately = lastStreamStopAt_ && env().now() - *lastStreamStopAt_ < timing_.badgeLinger;
    waitBadge = streamed || !stops.empty() || stoppedLately;
  }
  // Off the stage the engine takes screenshots.
  if (scheduler_) scheduler_->syncKeepalive();

  if (waitBadge) {
    runtime::Env* environment = &env();
    runtime::UniqueFunction<runtime::Async<bool>()> operation = [environment, opening, stops, deadline,
                                                                 interval = timing_.badgePollInterval,
                                                                 isVisible = dependencies_.isSharingBadgeVisible] {
      return awaitLeave(environment, opening, stops, deadline, interval, isVisible);
    };
    auto waiting = withDeadline<bool>(env(), deadline, std::move(operation));
    const std::optional<bool> cleared = co_await std::move(waiting);
    if (!cleared || !*cleared) dependencies_.log.error(slowLeaveLine(windowID_));
  }

  bool resume = false;
  {
    Lock lock(lock_);
    resume = !isFinished_ && !isOnStage_ && inSnapshotModeLocked();
  }
  if (resume) runtime::spawn(env(), env().concurrent(), "shot after leaving the stage", shootAfterLeaving(self));
}

}  // namespace zelvora
