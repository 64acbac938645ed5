// WindowCapture: switching between the display stream and window snapshots, and taking snapshots.
#include <algorithm>

#include "PinSystem/CaptureRegions.hpp"
#include "PinSystem/WindowCapture.hpp"

namespace zelvora {

namespace {

constexpr int kFirstRetryTicks = 4;
constexpr int kLongestRetryTicks = 64;

double unixSeconds(runtime::WallTime time) {
  return time.time_since_epoch().count() + static_cast<double>(runtime::kUnixSecondsAtWallEpoch);
}

// Ticks to wait after the n-th failed return in a row: 4, 8, 16, 32, then always 64.
int retryDelayTicks(int failures) {
  int delay = kFirstRetryTicks;
  for (int n = 1; n < failures && delay < kLongestRetryTicks; ++n) delay *= 2;
  return std::min(delay, kLongestRetryTicks);
}

}  // namespace

runtime::Async<void> WindowCapture::enterWindowSnapshotsMode() {
  auto self = shared_from_this();
  const auto now = dependencies_.now();
  std::shared_ptr<DisplayStreamHandle> taken;
  {
    Lock lock(lock_);
    if (!isFinished_ && !usingWindowSnapshots_) {
      usingWindowSnapshots_ = true;
      lastUnsafeAt_ = now;
      ++streamGeneration_;
      displayStreamReopenFailures_ = 0;
      nextDisplayStreamRetryTick_ = 0;
      snapshotDiff_.previous.clear();
      snapshotDiffRegion_ = Rect::null();
      appliedSnapshotRegion_ = Rect::null();
      snapshotConsecutiveFailures_ = 0;
      taken = std::move(stream_);
    }
  }
  if (taken) co_await taken->stopCapture();
  bool shoot = false;
  {
    Lock lock(lock_);
    shoot = !isFinished_ && usingWindowSnapshots_;
  }
  if (shoot) co_await shootFallbackSnapshot(true, false);
}

runtime::Async<bool> WindowCapture::enterDisplayStreamMode() {
  auto self = shared_from_this();
  {
    Lock lock(lock_);
    const bool mayTry = !isFinished_ && usingWindowSnapshots_ && !isSwitchingMode_ && ticks_ >= nextDisplayStreamRetryTick_;
    if (!mayTry) co_return false;
    isSwitchingMode_ = true;
  }

  auto opened = co_await openDisplayStream();
  if (!opened) {
    Lock lock(lock_);
    if (!isFinished_ && usingWindowSnapshots_) {
      ++displayStreamReopenFailures_;
      nextDisplayStreamRetryTick_ = ticks_ + retryDelayTicks(displayStreamReopenFailures_);
    }
    isSwitchingMode_ = false;
    co_return false;
  }
  auto handle = std::move(*opened);

  Rect frame;
  Rect region;
  {
    Lock lock(lock_);
    frame = windowFrame_;
    region = requestedRegion_;
  }
  const auto exposure = dependencies_.sameProcessExposure(windowID_, sourcePID_, detail::onScreenRect(region, frame));
  if (exposure != SameProcessExposure::clear) {
    co_await handle->stopCapture();
    const auto now = dependencies_.now();
    Lock lock(lock_);
    lastUnsafeAt_ = now;
    displayStreamReopenFailures_ = 0;
    nextDisplayStreamRetryTick_ = 0;
    isSwitchingMode_ = false;
    co_return false;
  }

  const auto now = dependencies_.now();
  bool finished = false;
  {
    Lock lock(lock_);
    finished = isFinished_;
    if (!finished) {
      installStreamLocked(handle, now);
      usingWindowSnapshots_ = false;
      snapshotConsecutiveFailures_ = 0;
      isSwitchingMode_ = false;
    }
  }
  if (!finished) {
    co_await applyRegionChangedDuringSwitch();
    co_return true;
  }
  co_await handle->stopCapture();
  Lock lock(lock_);
  isSwitchingMode_ = false;
  co_return false;
}

runtime::Async<void> WindowCapture::applyRegionChangedDuringSwitch() {
  auto self = shared_from_this();
  bool behind = false;
  {
    Lock lock(lock_);
    behind = !isFinished_ && stream_ && !usingWindowSnapshots_ && !(subscribersUnionLocked() == appliedRegion_);
  }
  // A failed reconfiguration leaves the applied region empty, so the next change rebuilds it.
  if (behind) (void)co_await applyRegionChange();
}

runtime::Async<void> WindowCapture::shootFallbackSnapshot(bool urgent, bool resetFilter) {
  auto self = shared_from_this();
  {
    Lock lock(lock_);
    if (isFinished_ || !usingWindowSnapshots_ || subscribers_.empty()) co_return;
    if (!snapshotShots_.start()) {
      // The running shooter takes one more picture for an urgent request; others are dropped.
      if (urgent) snapshotShots_.askAgain();
      if (resetFilter) snapshotNeedsFilterReset_ = true;
      co_return;
    }
  }
  co_await shootFallbackSnapshotOnce(resetFilter);
  while (true) {
    bool reset = false;
    {
      Lock lock(lock_);
      const bool again = snapshotShots_.finishPass(!isFinished_ && usingWindowSnapshots_);
      reset = again && snapshotNeedsFilterReset_;
      snapshotNeedsFilterReset_ = false;
      if (!again) break;
    }
    co_await shootFallbackSnapshotOnce(reset);
  }
}

runtime::Async<void> WindowCapture::shootFallbackSnapshotOnce(bool resetFilter) {
  auto self = shared_from_this();
  Rect frame;
  Rect region;
  {
    Lock lock(lock_);
    if (isFinished_ || !usingWindowSnapshots_) co_return;
    frame = windowFrame_;
    const Rect united = subscribersUnionLocked();
    region = detail::snapshotRegion(united, frame);
    appliedSnapshotRegion_ = united;
  }
  // Too small to picture: neither a success nor a failure.
  if (region.isNull() || region.width() < 1 || region.height() < 1) co_return;

  auto image = co_await dependencies_.captureWindowSnapshot(region, resetFilter);
  if (image && processFallbackSnapshot(image, region, frame)) {
    Lock lock(lock_);
    snapshotConsecutiveFailures_ = 0;
    co_return;
  }
  bool giveUp = false;
  {
    Lock lock(lock_);
    if (!isFinished_ && usingWindowSnapshots_) {
      ++snapshotConsecutiveFailures_;
      giveUp = snapshotConsecutiveFailures_ >= maxConsecutiveSnapshotFailures_;
    }
  }
  if (giveUp) co_await stop();
}

bool WindowCapture::processFallbackSnapshot(const ImageRef& image, Rect region, Rect windowFrame) {
  if (!image || image->isEmpty()) return false;
  const std::uint8_t* base = image->bytes().data();
  const auto bytesPerRow = image->bytesPerRow();
  const int width = static_cast<int>(image->width());
  const int height = static_cast<int>(image->height());

  if (WindowOcclusion::isBlank(base, bytesPerRow, width, height) && dependencies_.isFullyCovered(windowID_, windowFrame)) {
    bool changed = false;
    {
      Lock lock(lock_);
      changed = setVisibilityLocked(SourceVisibility::notDrawing);
    }
    if (changed) broadcast(SourceVisibility::notDrawing);
    return true;
  }

  SourceVisibility seen = SourceVisibility::visible;
  bool changed = false;
  {
    Lock lock(lock_);
    seen = isOnAnotherSpace_ ? SourceVisibility::onAnotherSpace : SourceVisibility::visible;
    changed = setVisibilityLocked(seen);
  }
  if (changed) broadcast(seen);

  std::optional<CapturedFrame> frame;
  Sinks sinks;
  {
    Lock lock(lock_);
    if (isFinished_ || !usingWindowSnapshots_) return true;
    if (!(snapshotDiffRegion_ == region)) {
      snapshotDiff_.previous.clear();
      snapshotDiffRegion_ = region;
    }
    const auto changes = snapshotDiff_.update(base, bytesPerRow, width, height);
    if (changes && changes->empty()) return true;
    double pixelScale = region.width() > 0 ? width / region.width() : 1;
    if (!(pixelScale > 0)) pixelScale = 1;
    std::optional<std::vector<Rect>> changedRects;
    const auto wallNow = services_.env->wallNow();
    if (changes) {
      changedRects = TileDiff::windowRects(*changes, region, pixelScale);
      snapshotLastChangeAt_ = wallNow;
    }
    frame.emplace(image, region, unixSeconds(wallNow), std::move(changedRects));
    lastFrame_ = *frame;
    sinks = sinksLocked();
  }
  for (const auto& sink : sinks) sink.frames.send(*frame);
  return true;
}

}  // namespace zelvora
