// WindowCapture: construction, subscribers, start, region changes and the end.
#include "PinSystem/WindowCapture.hpp"

#include <algorithm>
#include <chrono>

#include "PinSystem/CaptureRegions.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

using namespace std::chrono_literals;

namespace {
constexpr runtime::Duration kTickInterval = 250ms;
}

WindowCapture::WindowCapture(CaptureServices services, const AppWindow& window, std::optional<Dependencies> dependencies,
                             int maxConsecutiveSnapshotFailures, FinishCallback onFinish)
    : windowID_(window.id),
      sourcePID_(window.pid),
      services_(services),
      dependencies_(dependencies ? std::move(*dependencies) : Dependencies::live(services, window.id)),
      maxConsecutiveSnapshotFailures_(std::max(1, maxConsecutiveSnapshotFailures)),
      sampleQueue_(services.env->makeSerial("zelvora.capture")),
      onFinish_(std::move(onFinish)),
      windowFrame_(window.frame),
      displayStreamSafeSince_(dependencies_.now()),
      snapshotLastChangeAt_(services.env->wallNow()) {}

WindowCapture::~WindowCapture() = default;

// --- Subscribers ---

bool WindowCapture::join(const CaptureSubscription& subscription, Rect region) {
  Lock lock(lock_);
  if (isFinished_) return false;
  subscribers_.insert_or_assign(subscription.id(), Subscriber{subscription.sinks(), region});
  if (visibility_ != SourceVisibility::visible) subscription.sinks().visibility.send(visibility_);
  if (lastFrame_) subscription.sinks().frames.send(lastFrame_->withoutChanges());
  return true;
}

Rect WindowCapture::subscribersUnionLocked() const {
  Rect united = Rect::null();
  for (const auto& [id, subscriber] : subscribers_) united = united.unionWith(subscriber.region);
  return united;
}

WindowCapture::Sinks WindowCapture::sinksLocked() const {
  Sinks sinks;
  sinks.reserve(subscribers_.size());
  for (const auto& [id, subscriber] : subscribers_) sinks.push_back(subscriber.sinks);
  return sinks;
}

bool WindowCapture::setVisibilityLocked(SourceVisibility value) {
  if (visibility_ == value) return false;
  visibility_ = value;
  return true;
}

void WindowCapture::broadcast(SourceVisibility value) {
  Sinks sinks;
  {
    Lock lock(lock_);
    sinks = sinksLocked();
  }
  for (const auto& sink : sinks) sink.visibility.send(value);
}

// --- Start ---

runtime::Async<Result<void, CaptureFailure>> WindowCapture::ensureStarted() {
  auto self = shared_from_this();
  runtime::SharedResult<Result<void, CaptureFailure>> task;
  bool first = false;
  {
    Lock lock(lock_);
    if (!startTask_) {
      startTask_.emplace();
      first = true;
    }
    task = *startTask_;
  }
  if (first) {
    runtime::TaskBody body = [self, task]() -> runtime::Async<void> {
      auto outcome = co_await self->start();
      task.fulfil(std::move(outcome));
    };
    runtime::spawn(*services_.env, services_.env->concurrent(), "WindowCapture.start", std::move(body));
  }
  const auto waited = co_await task.value();
  // A caller whose own task was cancelled while waiting gives up alone; the start goes on for the others.
  if (!waited) co_return make_unexpected(CaptureFailure{CaptureError::streamFailed});
  if (*waited) co_return *waited;
  co_await self->stop();
  co_return *waited;
}

void WindowCapture::enterWindowSnapshotsAtStartLocked(runtime::Instant now) {
  usingWindowSnapshots_ = true;
  lastUnsafeAt_ = now;
  snapshotDiff_.previous.clear();
  snapshotDiffRegion_ = Rect::null();
  snapshotConsecutiveFailures_ = 0;
  displayStreamReopenFailures_ = 0;
  nextDisplayStreamRetryTick_ = 0;
}

void WindowCapture::installStreamLocked(std::shared_ptr<DisplayStreamHandle> handle, runtime::Instant now) {
  stream_ = std::move(handle);
  ++streamGeneration_;
  displayStreamSafeSince_ = now;
  firstFrameState_ = FirstFrameState::waiting;
  displayStreamReopenFailures_ = 0;
  nextDisplayStreamRetryTick_ = 0;
}

runtime::Async<Result<void, CaptureFailure>> WindowCapture::start() {
  if (!dependencies_.hasPermission()) co_return make_unexpected(CaptureFailure{CaptureStartError::screenRecordingDenied});
  Rect frame;
  Rect region;
  {
    Lock lock(lock_);
    requestedRegion_ = subscribersUnionLocked();
    frame = windowFrame_;
    region = requestedRegion_;
  }
  const auto exposure = dependencies_.sameProcessExposure(windowID_, sourcePID_, detail::onScreenRect(region, frame));

  if (exposure == SameProcessExposure::clear) {
    auto opened = co_await openDisplayStream();
    if (!opened) co_return make_unexpected(opened.error());
    auto handle = std::move(*opened);
    {
      Lock lock(lock_);
      frame = windowFrame_;
      region = requestedRegion_;
    }
    const auto again = dependencies_.sameProcessExposure(windowID_, sourcePID_, detail::onScreenRect(region, frame));
    if (again == SameProcessExposure::clear) {
      const auto now = dependencies_.now();
      bool finished = false;
      {
        Lock lock(lock_);
        finished = isFinished_;
        if (!finished) installStreamLocked(handle, now);
      }
      if (finished) {
        co_await handle->stopCapture();
        co_return Result<void, CaptureFailure>();
      }
      startTimer();
      co_return Result<void, CaptureFailure>();
    }
    co_await handle->stopCapture();
  } else {
    const bool covered = dependencies_.isFullyCovered(windowID_, frame);
    Lock lock(lock_);
    isCovered_ = covered;
  }

  const auto now = dependencies_.now();
  {
    Lock lock(lock_);
    if (isFinished_) co_return Result<void, CaptureFailure>();
    enterWindowSnapshotsAtStartLocked(now);
  }
  co_await shootFallbackSnapshot(true, false);
  startTimer();
  co_return Result<void, CaptureFailure>();
}

// --- End ---

runtime::Async<void> WindowCapture::stop() {
  auto self = shared_from_this();
  std::unique_ptr<runtime::RepeatingTimer> timer;
  std::shared_ptr<DisplayStreamHandle> stream;
  std::map<Uuid, Subscriber> subscribers;
  bool endedHere = false;
  {
    Lock lock(lock_);
    if (!isFinished_) {
      isFinished_ = true;
      endedHere = true;
      timer = std::move(timer_);
      stream = std::move(stream_);
      subscribers.swap(subscribers_);
      lastFrame_.reset();
    }
  }
  if (!endedHere) co_return;
  if (timer) timer->stop();
  if (onFinish_) onFinish_(windowID_, this);
  for (const auto& [id, subscriber] : subscribers) subscriber.sinks.finish();
  if (stream) co_await stream->stopCapture();
}

// --- Regions ---

runtime::Async<Result<void, CaptureFailure>> WindowCapture::update(Uuid id, Rect region) {
  auto self = shared_from_this();
  std::optional<Rect> previous;
  {
    Lock lock(lock_);
    if (auto found = subscribers_.find(id); found != subscribers_.end()) {
      previous = found->second.region;
      found->second.region = region;
    }
  }
  if (!previous) co_return Result<void, CaptureFailure>();
  auto applied = co_await applyRegionChange();
  if (applied) co_return applied;
  {
    Lock lock(lock_);
    if (auto found = subscribers_.find(id); found != subscribers_.end()) found->second.region = *previous;
    requestedRegion_ = subscribersUnionLocked();
  }
  co_return applied;
}

runtime::Async<void> WindowCapture::unsubscribe(Uuid id) {
  auto self = shared_from_this();
  std::optional<Subscriber> removed;
  bool remain = false;
  {
    Lock lock(lock_);
    if (auto found = subscribers_.find(id); found != subscribers_.end()) {
      removed = std::move(found->second);
      subscribers_.erase(found);
    }
    remain = !subscribers_.empty();
  }
  if (removed) removed->sinks.finish();
  if (remain) {
    co_await applyRegionChange();
  } else {
    co_await stop();
  }
}

namespace {

struct RegionAction {
  enum class Kind { none, reconfigure, returnToDisplayStream, enterWindowSnapshots, shootSnapshot };
  Kind kind = Kind::none;
  std::shared_ptr<DisplayStreamHandle> handle;
  desktop::StreamConfiguration configuration;
  bool snapshotRegionChanged = false;
};

}  // namespace

runtime::Async<Result<void, CaptureFailure>> WindowCapture::applyRegionChange() {
  auto self = shared_from_this();
  Rect united;
  Rect frame;
  bool regionChanged = false;
  {
    Lock lock(lock_);
    united = subscribersUnionLocked();
    if (!united.isNull()) requestedRegion_ = united;
    frame = windowFrame_;
    regionChanged = !(united == appliedSnapshotRegion_);
  }
  if (united.isNull()) co_return Result<void, CaptureFailure>();

  const auto exposure = dependencies_.sameProcessExposure(windowID_, sourcePID_, detail::onScreenRect(united, frame));
  const auto now = dependencies_.now();

  RegionAction action;
  {
    Lock lock(lock_);
    using Kind = RegionAction::Kind;
    if (isFinished_) {
      action.kind = Kind::none;
    } else if (exposure != SameProcessExposure::clear) {
      lastUnsafeAt_ = now;
      if (usingWindowSnapshots_) {
        action.kind = regionChanged ? Kind::shootSnapshot : Kind::none;
      } else {
        action.kind = Kind::enterWindowSnapshots;
      }
    } else if (usingWindowSnapshots_) {
      action.kind = Kind::returnToDisplayStream;
      action.snapshotRegionChanged = regionChanged;
    } else if (stream_) {
      if (!(requestedRegion_ == appliedRegion_)) {
        auto configuration = makeConfigurationLocked();
        if (!configuration) co_return make_unexpected(configuration.error());
        action.kind = Kind::reconfigure;
        action.handle = stream_;
        action.configuration = std::move(*configuration);
      }
    }
  }

  switch (action.kind) {
    case RegionAction::Kind::none:
      break;
    case RegionAction::Kind::reconfigure: {
      auto updated = co_await action.handle->updateConfiguration(std::move(action.configuration));
      if (!updated) {
        Lock lock(lock_);
        appliedRegion_ = Rect::null();
        co_return updated;
      }
      break;
    }
    case RegionAction::Kind::returnToDisplayStream: {
      const bool returned = co_await enterDisplayStreamMode();
      if (!returned && action.snapshotRegionChanged) co_await shootFallbackSnapshot(true, false);
      break;
    }
    case RegionAction::Kind::enterWindowSnapshots:
      co_await enterWindowSnapshotsMode();
      break;
    case RegionAction::Kind::shootSnapshot:
      co_await shootFallbackSnapshot(true, false);
      break;
  }
  co_return Result<void, CaptureFailure>();
}

// --- Timer ---

void WindowCapture::startTimer() {
  if (!dependencies_.startBackgroundTimer) return;
  std::weak_ptr<WindowCapture> weak = weak_from_this();
  auto tick = [weak] {
    if (auto engine = weak.lock()) engine->onTick();
  };
  auto timer = std::make_unique<runtime::RepeatingTimer>(*services_.env, sampleQueue_, kTickInterval,
                                                         runtime::Duration::zero(), std::move(tick));
  Lock lock(lock_);
  if (isFinished_) return;
  timer->start();
  timer_ = std::move(timer);
}

// --- Read back ---

bool WindowCapture::isFinished() const {
  Lock lock(lock_);
  return isFinished_;
}

Rect WindowCapture::requestedRegion() const {
  Lock lock(lock_);
  return requestedRegion_;
}

Rect WindowCapture::appliedRegion() const {
  Lock lock(lock_);
  return appliedRegion_;
}

SourceVisibility WindowCapture::visibility() const {
  Lock lock(lock_);
  return visibility_;
}

bool WindowCapture::usesWindowSnapshots() const {
  Lock lock(lock_);
  return usingWindowSnapshots_;
}

std::size_t WindowCapture::subscriberCount() const {
  Lock lock(lock_);
  return subscribers_.size();
}

std::vector<WindowCapture::AppliedGeometry> WindowCapture::recentGeometry() const {
  Lock lock(lock_);
  return {recentGeometry_.begin(), recentGeometry_.end()};
}

std::uint64_t WindowCapture::streamGeneration() const {
  Lock lock(lock_);
  return streamGeneration_;
}

void WindowCapture::markFilterStale() {
  Lock lock(lock_);
  filterStale_ = true;
}

}  // namespace zelvora
