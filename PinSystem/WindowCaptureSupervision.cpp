// WindowCapture: the supervision tick, its actions and the first frame of a display stream.
#include "PinSystem/CaptureRegions.hpp"
#include "PinSystem/WindowCapture.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

namespace {

constexpr int kStreakForAnotherSpace = 3;
constexpr int kStreakForHidden = 3;
constexpr int kMissingTicksToClose = 2;
constexpr int kFilterRebuildTicks = 40;
constexpr double kQuietSeconds = 20;

double unixSeconds(runtime::WallTime time) {
  return time.time_since_epoch().count() + static_cast<double>(runtime::kUnixSecondsAtWallEpoch);
}

}  // namespace

void WindowCapture::onTick() {
  const auto action = evaluateTick();
  if (action.kind == TickAction::Kind::none) return;
  auto self = shared_from_this();
  runtime::TaskBody body = [self, action]() -> runtime::Async<void> { co_await self->execute(action); };
  runtime::spawn(*services_.env, services_.env->concurrent(), "WindowCapture.tick", std::move(body));
}

WindowCapture::TickAction WindowCapture::evaluateTick() {
  Rect requested;
  {
    Lock lock(lock_);
    requested = requestedRegion_;
  }
  std::optional<AppWindow> info;
  bool covered = false;
  auto exposure = SameProcessExposure::clear;
  std::optional<LiveTickInspection> inspection;
  if (dependencies_.inspectTick) inspection = dependencies_.inspectTick(windowID_, sourcePID_, requested);
  if (inspection) {
    info = std::move(inspection->info);
    covered = inspection->isFullyCovered;
    exposure = inspection->exposure;
  } else {
    info = dependencies_.windowInfo(windowID_);
    if (info) {
      covered = dependencies_.isFullyCovered(windowID_, info->frame);
      exposure = info->isOnScreen
                     ? dependencies_.sameProcessExposure(windowID_, sourcePID_, detail::onScreenRect(requested, info->frame))
                     : SameProcessExposure::clear;
    }
  }
  const bool exists = info ? true : dependencies_.windowExists(windowID_);
  const auto now = dependencies_.now();

  std::optional<SourceVisibility> changed;
  TickAction action;
  {
    Lock lock(lock_);
    action = decideLocked(info, exists, covered, exposure, now, changed);
  }
  if (changed) broadcast(*changed);
  return action;
}

std::optional<WindowCapture::SnapshotDemand> WindowCapture::snapshotDemandLocked(bool frameChanged) const {
  if (!usingWindowSnapshots_) return std::nullopt;
  if (frameChanged) return SnapshotDemand{true, true};
  const double age = (services_.env->wallNow() - snapshotLastChangeAt_).count();
  // Every 4th tick while there is no picture yet, the picture changed lately or a shot failed;
  // every 8th once it has been quiet for a while.
  const int mask = (!lastFrame_ || age < kQuietSeconds || snapshotConsecutiveFailures_ > 0) ? 3 : 7;
  if ((ticks_ & mask) == 0) return SnapshotDemand{false, false};
  return std::nullopt;
}

WindowCapture::TickAction WindowCapture::decideLocked(const std::optional<AppWindow>& info, bool exists, bool covered,
                                                      SameProcessExposure exposure, runtime::Instant now,
                                                      std::optional<SourceVisibility>& changed) {
  using Kind = TickAction::Kind;
  const auto setVisibility = [&](SourceVisibility value) {
    if (setVisibilityLocked(value)) changed = value;
  };
  const auto shoot = [](const std::optional<SnapshotDemand>& demand) {
    if (!demand) return TickAction{};
    return TickAction{Kind::shootSnapshot, false, std::nullopt, *demand};
  };
  const auto retarget = [](bool rebuildFilter) { return TickAction{Kind::retarget, rebuildFilter, std::nullopt, {}}; };

  ++ticks_;
  if (!info) {
    if (exists) {
      missingStreak_ = 0;
      ++offscreenStreak_;
      if (offscreenStreak_ >= kStreakForHidden) setVisibility(SourceVisibility::hidden);
      return TickAction{};
    }
    ++missingStreak_;
    return missingStreak_ < kMissingTicksToClose ? TickAction{} : TickAction{Kind::close, false, std::nullopt, {}};
  }

  missingStreak_ = 0;
  offscreenStreak_ = info->isOnScreen ? 0 : offscreenStreak_ + 1;
  isOnAnotherSpace_ = !info->isOnScreen && offscreenStreak_ >= kStreakForAnotherSpace;
  if (isOnAnotherSpace_) {
    setVisibility(SourceVisibility::onAnotherSpace);
  } else if (info->isOnScreen &&
             (visibility_ == SourceVisibility::hidden || visibility_ == SourceVisibility::onAnotherSpace)) {
    setVisibility(SourceVisibility::visible);
  }
  const bool frameChanged = !(info->frame == windowFrame_);
  const auto demand = snapshotDemandLocked(frameChanged);

  if (isOnAnotherSpace_) {
    windowFrame_ = info->frame;
    displayStreamReopenFailures_ = 0;
    nextDisplayStreamRetryTick_ = 0;
    return usingWindowSnapshots_ ? shoot(demand) : TickAction{Kind::enterWindowSnapshots, false, std::nullopt, {}};
  }
  if (!info->isOnScreen) return TickAction{};

  isCovered_ = covered;
  if (exposure != SameProcessExposure::clear) {
    lastUnsafeAt_ = now;
    windowFrame_ = info->frame;
    displayStreamReopenFailures_ = 0;
    nextDisplayStreamRetryTick_ = 0;
    return usingWindowSnapshots_ ? shoot(demand) : TickAction{Kind::enterWindowSnapshots, false, std::nullopt, {}};
  }
  if (usingWindowSnapshots_) {
    windowFrame_ = info->frame;
    if (isSwitchingMode_ || ticks_ < nextDisplayStreamRetryTick_) return shoot(demand);
    return TickAction{Kind::recoverDisplayStream, false, demand, {}};
  }

  const Point centre{info->frame.midX(), info->frame.midY()};
  if (!displayFrame_.contains(centre) || filterStale_) {
    windowFrame_ = info->frame;
    configurationStale_ = false;
    filterStale_ = false;
    return retarget(true);
  }
  const bool tick40 = ticks_ % kFilterRebuildTicks == 0;
  if (!frameChanged && !tick40) {
    if (configurationStale_) {
      windowFrame_ = info->frame;
      configurationStale_ = false;
      return retarget(false);
    }
    if (firstFrameState_ == FirstFrameState::waiting) return TickAction{Kind::supplyFirstFrame, false, std::nullopt, {}};
    return TickAction{};
  }
  windowFrame_ = info->frame;
  configurationStale_ = false;
  if (tick40) filterStale_ = false;
  return retarget(tick40);
}

runtime::Async<void> WindowCapture::execute(TickAction action) {
  auto self = shared_from_this();
  using Kind = TickAction::Kind;
  switch (action.kind) {
    case Kind::retarget:
      co_await retarget(action.rebuildFilter);
      break;
    case Kind::recoverDisplayStream: {
      const bool returned = co_await enterDisplayStreamMode();
      if (!returned && action.fallbackSnapshot) {
        co_await shootFallbackSnapshot(action.fallbackSnapshot->urgent, action.fallbackSnapshot->resetFilter);
      }
      break;
    }
    case Kind::shootSnapshot:
      co_await shootFallbackSnapshot(action.snapshot.urgent, action.snapshot.resetFilter);
      break;
    case Kind::supplyFirstFrame:
      co_await supplyFirstFrame();
      break;
    case Kind::none:
      break;
    case Kind::close:
      co_await stop();
      break;
    case Kind::enterWindowSnapshots:
      co_await enterWindowSnapshotsMode();
      break;
  }
}

runtime::Async<void> WindowCapture::retarget(bool rebuildFilter) {
  auto self = shared_from_this();
  std::shared_ptr<DisplayStreamHandle> handle;
  {
    Lock lock(lock_);
    if (!stream_) co_return;
    if (isRetargeting_) {
      // The next tick tries again.
      if (rebuildFilter) {
        filterStale_ = true;
      } else {
        configurationStale_ = true;
      }
      co_return;
    }
    isRetargeting_ = true;
    handle = stream_;
  }

  bool filterApplied = true;
  if (rebuildFilter && !dependencies_.makeDisplayStream) {
    auto filter = co_await makeFilter();
    if (filter) {
      const double scale = filter->pointPixelScale;
      auto updated = co_await handle->updateContentFilter(std::move(*filter));
      Lock lock(lock_);
      if (updated) {
        scale_ = scale;
      } else {
        filterStale_ = true;
        filterApplied = false;
      }
    } else {
      Lock lock(lock_);
      filterStale_ = true;
      filterApplied = false;
    }
  }
  if (filterApplied) {
    Result<desktop::StreamConfiguration, CaptureFailure> configuration;
    {
      Lock lock(lock_);
      configuration = makeConfigurationLocked();
    }
    // A refused configuration is tried again by a later tick.
    if (configuration) co_await handle->updateConfiguration(std::move(*configuration));
  }
  Lock lock(lock_);
  isRetargeting_ = false;
}

runtime::Async<void> WindowCapture::supplyFirstFrame() {
  auto self = shared_from_this();
  std::uint64_t generation = 0;
  Rect region;
  {
    Lock lock(lock_);
    if (isFinished_ || !stream_ || usingWindowSnapshots_ || firstFrameState_ != FirstFrameState::waiting) co_return;
    region = detail::snapshotRegion(subscribersUnionLocked(), windowFrame_);
    if (region.isEmpty()) co_return;
    firstFrameState_ = FirstFrameState::takingSnapshot;
    generation = streamGeneration_;
  }

  auto image = co_await dependencies_.captureWindowSnapshot(region, false);
  bool blank = true;
  if (image && !image->isEmpty()) {
    blank = WindowOcclusion::isBlank(image->bytes().data(), image->bytesPerRow(), static_cast<int>(image->width()),
                                     static_cast<int>(image->height()));
  }

  Lock lock(lock_);
  if (streamGeneration_ != generation || firstFrameState_ != FirstFrameState::takingSnapshot) co_return;
  firstFrameState_ = FirstFrameState::waiting;
  if (isFinished_ || usingWindowSnapshots_ || visibility_ == SourceVisibility::hidden || !image) co_return;
  if (!(detail::snapshotRegion(subscribersUnionLocked(), windowFrame_) == region)) co_return;
  const bool deliver = !(isCovered_ && blank);
  const auto seen = deliver ? SourceVisibility::visible : SourceVisibility::notDrawing;
  if (setVisibilityLocked(seen)) {
    for (const auto& [id, subscriber] : subscribers_) subscriber.sinks.visibility.send(seen);
  }
  if (!deliver) co_return;
  CapturedFrame frame(image, region, unixSeconds(services_.env->wallNow()), std::nullopt);
  lastFrame_ = frame;
  firstFrameState_ = FirstFrameState::delivered;
  for (const auto& [id, subscriber] : subscribers_) subscriber.sinks.frames.send(frame);
}

}  // namespace zelvora
