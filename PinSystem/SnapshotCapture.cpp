// SnapshotCapture: life, subscribers and shots (the pipeline is in SnapshotCapturePipeline.cpp).
#include "PinSystem/SnapshotCapture.hpp"

#include <algorithm>
#include <utility>

#include "PinSystem/SnapshotScheduler.hpp"

namespace zelvora {

namespace {
// Two shots in a row that miss the window end the engine (when it no longer exists) or report it
// hidden (when it exists but is not listed).
constexpr int kStreakThreshold = 2;
}  // namespace

SnapshotCapture::SnapshotCapture(std::uint32_t windowID, std::shared_ptr<SnapshotScheduler> scheduler,
                                 Dependencies dependencies, int maxConsecutiveFailures, bool isOnStage,
                                 StageTiming timing, FinishCallback onFinish)
    : windowID_(windowID),
      scheduler_(std::move(scheduler)),
      dependencies_(std::move(dependencies)),
      maxConsecutiveFailures_(std::max(1, maxConsecutiveFailures)),
      timing_(timing),
      onFinish_(std::move(onFinish)),
      lastChangeAt_(dependencies_.wallNow()),
      isOnStage_(isOnStage) {}

SnapshotCapture::~SnapshotCapture() = default;

// --- Subscribers ---

Result<std::shared_ptr<CaptureSubscription>, CaptureStartError> SnapshotCapture::join(Rect region) {
  if (!dependencies_.hasPermission()) return make_unexpected(CaptureStartError::screenRecordingDenied);
  auto subscription = std::make_shared<CaptureSubscription>(shared_from_this());
  Lock lock(lock_);
  if (isFinished_) return std::shared_ptr<CaptureSubscription>();
  subscribers_[subscription->id()] = Subscriber{subscription, region};
  // The only yields made under the lock: nothing can reach the new subscriber in between.
  const auto& sinks = subscription->sinks();
  if (visibility_ != SourceVisibility::visible) sinks.visibility.send(visibility_);
  if (lastFrame_) sinks.frames.send(lastFrame_->withoutChanges());
  return subscription;
}

runtime::Async<void> SnapshotCapture::activate() {
  auto self = shared_from_this();
  if (scheduler_) scheduler_->add(self);
  const bool streaming = co_await driveStageStream();
  if (!streaming) co_await shoot(true);
}

runtime::Async<Result<std::shared_ptr<CaptureSubscription>, CaptureStartError>> SnapshotCapture::subscribe(Rect region) {
  auto self = shared_from_this();
  auto joined = join(region);
  if (!joined || !*joined) co_return joined;
  co_await activate();
  co_return joined;
}

runtime::Async<Result<void, CaptureFailure>> SnapshotCapture::update(Uuid id, Rect region) {
  auto self = shared_from_this();
  bool changed = false;
  {
    Lock lock(lock_);
    auto found = subscribers_.find(id);
    if (found != subscribers_.end() && !(found->second.region == region)) {
      found->second.region = region;
      changed = true;
    }
  }
  if (!changed) co_return Result<void, CaptureFailure>();
  const bool streaming = co_await driveStageStream();
  if (!streaming) co_await shoot(true);
  co_return Result<void, CaptureFailure>();
}

runtime::Async<void> SnapshotCapture::unsubscribe(Uuid id) {
  auto self = shared_from_this();
  std::optional<Subscriber> removed;
  std::size_t remaining = 0;
  {
    Lock lock(lock_);
    if (auto found = subscribers_.find(id); found != subscribers_.end()) {
      removed = std::move(found->second);
      subscribers_.erase(found);
    }
    remaining = subscribers_.size();
  }
  if (removed) removed->subscription->sinks().finish();
  if (remaining > 0) {
    co_await syncStreamRegion();
  } else {
    co_await stop();
  }
}

runtime::Async<void> SnapshotCapture::stop() {
  auto self = shared_from_this();
  std::vector<Subscriber> ended;
  std::optional<StageTask> streamStop;
  {
    Lock lock(lock_);
    if (isFinished_) co_return;
    isFinished_ = true;
    for (auto& [id, subscriber] : subscribers_) ended.push_back(std::move(subscriber));
    subscribers_.clear();
    lastFrame_.reset();
    // A stream still opening stops itself once it finds the engine ended.
    if (stage_ == StageStreamState::streaming) streamStop = detachLocked(std::exchange(stageHandle_, nullptr));
    stage_ = StageStreamState::off;
    stageOpening_.reset();
    firstFrameWatchdog_.cancel();
  }
  if (scheduler_) scheduler_->remove(*this);
  for (const auto& subscriber : ended) subscriber.subscription->sinks().finish();
  // The stop's instant must be recorded before the provider reads it in the end callback.
  if (streamStop) co_await finished(std::move(*streamStop));
  if (onFinish_) onFinish_(windowID_, this);
}

// --- Shots ---

runtime::Async<void> SnapshotCapture::shoot(bool urgent) {
  auto self = shared_from_this();
  {
    Lock lock(lock_);
    if (!mayShootLocked()) {
      if (urgent) shots_.askAgain();
      co_return;
    }
    shots_.start();
  }
  co_await runGrantedShots();
}

runtime::Async<void> SnapshotCapture::shootOnClock() {
  auto self = shared_from_this();
  {
    Lock lock(lock_);
    if (!mayShootLocked()) co_return;
    shots_.start();
  }
  co_await runGrantedShots();
}

runtime::Async<void> SnapshotCapture::runGrantedShots() {
  while (true) {
    co_await shootOnce();
    Lock lock(lock_);
    if (!shots_.finishPass(!isFinished_)) co_return;
  }
}

runtime::Async<void> SnapshotCapture::shootOnce() {
  auto self = shared_from_this();
  const auto info = dependencies_.windowInfo(windowID_);
  if (!info) {
    if (dependencies_.windowExists(windowID_)) {
      bool hidden = false;
      {
        Lock lock(lock_);
        missingStreak_ = 0;
        consecutiveFailures_ = 0;
        hidden = ++offscreenStreak_ >= kStreakThreshold;
      }
      if (hidden) setVisibility(SourceVisibility::hidden);
      co_return;
    }
    bool gone = false;
    {
      Lock lock(lock_);
      gone = ++missingStreak_ >= kStreakThreshold;
    }
    if (gone) co_await stop();
    co_return;
  }

  bool streamMode = false;
  bool moved = false;
  Rect united;
  {
    Lock lock(lock_);
    missingStreak_ = 0;
    offscreenStreak_ = info->isOnScreen ? 0 : offscreenStreak_ + 1;
    isOnAnotherSpace_ = offscreenStreak_ > 1;
    lastWindowFrame_ = info->frame;
    isDesktopWidget_ = info->isDesktopWidget;
    streamMode = !inSnapshotModeLocked();
    if (!streamMode) {
      const Point origin = info->frame.origin;
      moved = lastWindowOrigin_ && (lastWindowOrigin_->x != origin.x || lastWindowOrigin_->y != origin.y);
      lastWindowOrigin_ = origin;
      united = unionLocked();
    }
  }
  if (streamMode) {
    co_await syncStreamRegion();
    co_return;
  }

  const Rect target = regionOnWindow(united, info->frame);
  // Nothing of any subscriber's region lies on the window: neither a picture nor a failure.
  if (target.isNull()) co_return;

  const auto image = co_await dependencies_.captureImage(target, moved);
  if (image && !image->isEmpty()) {
    const auto contents = FrameContents::bitmap(image);
    if (process(image->bytes().data(), image->bytesPerRow(), static_cast<int>(image->width()),
                static_cast<int>(image->height()), contents, target, info->frame, info->isDesktopWidget, std::nullopt)) {
      Lock lock(lock_);
      consecutiveFailures_ = 0;
      co_return;
    }
  }
  co_await countFailure();
}

runtime::Async<void> SnapshotCapture::countFailure() {
  bool giveUp = false;
  {
    Lock lock(lock_);
    if (!isFinished_) giveUp = ++consecutiveFailures_ >= maxConsecutiveFailures_;
  }
  if (giveUp) co_await stop();
}

// --- The clock's side ---

bool SnapshotCapture::isDueOnTick(int tick, runtime::WallTime now) const {
  static constexpr std::chrono::duration<double> kFreshFor{20.0};
  Lock lock(lock_);
  if (isFinished_ || shots_.isRunning()) return false;
  const bool freshOrTroubled =
      inSnapshotModeLocked() && (!lastFrame_ || consecutiveFailures_ > 0 || now - lastChangeAt_ < kFreshFor);
  return freshOrTroubled || tick % 2 == 0;
}

bool SnapshotCapture::takesScreenshots() const {
  Lock lock(lock_);
  return !isFinished_ && (!isOnStage_ || stage_ == StageStreamState::unavailable);
}

// --- Helpers and read back ---

Rect SnapshotCapture::unionLocked() const {
  Rect united = Rect::null();
  for (const auto& [id, subscriber] : subscribers_) united = united.unionWith(subscriber.region);
  return united;
}

Rect SnapshotCapture::regionOnWindow(Rect united, Rect windowFrame) {
  const Rect window(0, 0, windowFrame.width(), windowFrame.height());
  const Rect region = united.intersection(window).integral();
  if (region.isNull() || region.width() < 1 || region.height() < 1) return Rect::null();
  return region;
}

SnapshotCapture::Sinks SnapshotCapture::sinksLocked() const {
  Sinks sinks;
  sinks.reserve(subscribers_.size());
  for (const auto& [id, subscriber] : subscribers_) sinks.push_back(subscriber.subscription->sinks());
  return sinks;
}

bool SnapshotCapture::isFinished() const {
  Lock lock(lock_);
  return isFinished_;
}

bool SnapshotCapture::isInFlight() const {
  Lock lock(lock_);
  return shots_.isRunning();
}

SourceVisibility SnapshotCapture::visibility() const {
  Lock lock(lock_);
  return visibility_;
}

std::size_t SnapshotCapture::subscriberCount() const {
  Lock lock(lock_);
  return subscribers_.size();
}

std::optional<CapturedFrame> SnapshotCapture::lastFrame() const {
  Lock lock(lock_);
  return lastFrame_;
}

runtime::WallTime SnapshotCapture::lastChangeAt() const {
  Lock lock(lock_);
  return lastChangeAt_;
}

int SnapshotCapture::consecutiveFailures() const {
  Lock lock(lock_);
  return consecutiveFailures_;
}

std::optional<runtime::Instant> SnapshotCapture::lastStreamStopAt() const {
  Lock lock(lock_);
  return lastStreamStopAt_;
}

}  // namespace zelvora
