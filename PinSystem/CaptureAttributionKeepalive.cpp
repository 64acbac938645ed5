#include "PinSystem/CaptureAttributionKeepalive.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "PinSystem/SCKeepaliveStream.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora {

namespace {

// Retry delays double up to this power of two (the cap keeps the arithmetic far from overflowing).
constexpr std::int64_t kMaxRetryDoublings = 10;

runtime::Async<CaptureAttributionKeepalive::OpenResult> openLiveStream(CaptureServices services,
                                                                      CaptureAttributionKeepalive::UnexpectedStop onStop) {
  auto starting = SCKeepaliveStream::start(services, std::move(onStop));
  auto started = co_await std::move(starting);
  if (!started) co_return make_unexpected(started.error());
  co_return std::shared_ptr<KeepaliveStreamHandle>(std::move(*started));
}

}  // namespace

std::shared_ptr<CaptureAttributionKeepalive> CaptureAttributionKeepalive::create(runtime::Env& env, foundation::Logger log,
                                                                                 Timing timing, StreamFactory makeStream) {
  return std::shared_ptr<CaptureAttributionKeepalive>(
      new CaptureAttributionKeepalive(env, std::move(log), timing, std::move(makeStream)));
}

std::shared_ptr<CaptureAttributionKeepalive> CaptureAttributionKeepalive::live(CaptureServices services, Timing timing) {
  StreamFactory factory = [services](UnexpectedStop onStop) { return openLiveStream(services, std::move(onStop)); };
  return create(*services.env, services.log, timing, std::move(factory));
}

CaptureAttributionKeepalive::CaptureAttributionKeepalive(runtime::Env& env, foundation::Logger log, Timing timing,
                                                         StreamFactory makeStream)
    : env_(env), log_(std::move(log)), timing_(timing), makeStream_(std::move(makeStream)) {}

// Nothing may call back any more (every task and callback holds the keepalive weakly), so only
// the running stream needs closing; an open still under way stops its own stream when it ends.
CaptureAttributionKeepalive::~CaptureAttributionKeepalive() {
  std::shared_ptr<KeepaliveStreamHandle> handle;
  {
    std::lock_guard lock(lock_);
    desired_ = false;
    ++generation_;
    cancelStopDelayLocked();
    cancelRetryLocked();
    if (auto* running = std::get_if<Running>(&state_)) handle = std::move(running->handle);
    state_ = Stopped{};
  }
  if (!handle) return;
  runtime::TaskBody stopping = [handle]() -> runtime::Async<void> { co_await handle->stop(); };
  runtime::spawn(env_, env_.concurrent(), "capture-keepalive-release", std::move(stopping));
}

void CaptureAttributionKeepalive::setActive(bool active) {
  std::lock_guard lock(lock_);
  desired_ = active;
  consecutiveRetries_ = 0;
  const bool stopped = std::holds_alternative<Stopped>(state_);
  if (active) {
    cancelStopDelayLocked();
    if (stopped) {
      cancelRetryLocked();
      startLocked();
    }
    return;
  }
  cancelRetryLocked();
  if (stopped) {
    cancelStopDelayLocked();
    return;
  }
  // The first close scheduled keeps its time.
  if (stopDelayTask_) return;
  if (timing_.stopDelay > runtime::Duration::zero()) {
    scheduleStopDelayLocked();
  } else {
    teardownCurrentLocked();
  }
}

void CaptureAttributionKeepalive::startLocked() {
  const auto generation = ++generation_;
  auto task = runtime::spawn(env_, env_.concurrent(), "capture-keepalive-open", openStream(weak_from_this(), generation));
  state_ = Starting{generation, std::move(task)};
}

void CaptureAttributionKeepalive::scheduleStopDelayLocked() {
  const auto token = ++stopToken_;
  stopDelayTask_ = runtime::spawn(env_, env_.concurrent(), "capture-keepalive-close",
                                  fireAfterDelay(weak_from_this(), &env_, timing_.stopDelay, token,
                                                 &CaptureAttributionKeepalive::fireStopDelay));
}

void CaptureAttributionKeepalive::cancelStopDelayLocked() {
  ++stopToken_;
  if (stopDelayTask_) stopDelayTask_->cancel();
  stopDelayTask_.reset();
}

void CaptureAttributionKeepalive::teardownCurrentLocked() {
  ++generation_;
  if (auto* running = std::get_if<Running>(&state_)) detachStopLocked(std::move(running->handle));
  // An open under way is left alone: it finds its generation stale when it ends.
  state_ = Stopped{};
}

runtime::SharedResult<bool> CaptureAttributionKeepalive::detachStopLocked(std::shared_ptr<KeepaliveStreamHandle> handle) {
  runtime::SharedResult<bool> finished;
  const auto key = nextStopKey_++;
  // Holds the keepalive until its entry is gone, so that the entry is always removed.
  runtime::TaskBody stopping = [self = shared_from_this(), handle = std::move(handle), key,
                                finished]() -> runtime::Async<void> {
    co_await handle->stop();
    self->finishPendingStop(key);
    finished.fulfil(true);
  };
  pendingStops_.emplace(key, runtime::spawn(env_, env_.concurrent(), "capture-keepalive-stop", std::move(stopping)));
  return finished;
}

void CaptureAttributionKeepalive::finishPendingStop(std::uint64_t key) {
  std::lock_guard lock(lock_);
  pendingStops_.erase(key);
}

runtime::Async<void> CaptureAttributionKeepalive::openStream(std::weak_ptr<CaptureAttributionKeepalive> weak,
                                                             std::uint64_t generation) {
  StreamFactory makeStream;
  foundation::Logger log;
  if (auto self = weak.lock()) {
    makeStream = self->makeStream_;
    log = self->log_;
  } else {
    co_return;
  }
  UnexpectedStop onStop = [weak, generation] {
    if (auto self = weak.lock()) self->handleUnexpectedStop(generation);
  };
  auto opening = makeStream(std::move(onStop));
  auto result = co_await std::move(opening);
  if (!result) {
    log.error("录屏归属保活流开启失败，定时快照继续运行：" + describeKeepaliveFailure(result.error()));
    if (auto self = weak.lock()) self->openFailed(generation);
    co_return;
  }
  auto handle = std::move(*result);
  std::optional<runtime::SharedResult<bool>> stopping;
  bool released = true;
  if (auto self = weak.lock()) {
    released = false;
    stopping = self->opened(generation, handle);
  }
  if (released) {
    // The keepalive went away while the stream was opening: nobody else will close it.
    co_await handle->stop();
    co_return;
  }
  handle.reset();
  if (stopping) (void)co_await stopping->value();
}

bool CaptureAttributionKeepalive::isStartingLocked(std::uint64_t generation) const {
  const auto* starting = std::get_if<Starting>(&state_);
  return starting != nullptr && starting->generation == generation;
}

void CaptureAttributionKeepalive::openFailed(std::uint64_t generation) {
  std::lock_guard lock(lock_);
  if (!isStartingLocked(generation)) return;
  state_ = Stopped{};
  cancelStopDelayLocked();
  if (desired_) scheduleRetryLocked();
}

std::optional<runtime::SharedResult<bool>> CaptureAttributionKeepalive::opened(
    std::uint64_t generation, std::shared_ptr<KeepaliveStreamHandle> handle) {
  std::lock_guard lock(lock_);
  if (isStartingLocked(generation)) {
    if (desired_ || stopDelayTask_) {
      state_ = Running{generation, std::move(handle)};
      consecutiveRetries_ = 0;
      return std::nullopt;
    }
    state_ = Stopped{};
  }
  return detachStopLocked(std::move(handle));
}

void CaptureAttributionKeepalive::handleUnexpectedStop(std::uint64_t generation) {
  // The stream has stopped already: its handle is dropped (after the lock), never stopped.
  std::shared_ptr<KeepaliveStreamHandle> stopped;
  std::lock_guard lock(lock_);
  auto* running = std::get_if<Running>(&state_);
  if (running == nullptr || running->generation != generation) return;
  stopped = std::move(running->handle);
  state_ = Stopped{};
  cancelStopDelayLocked();
  if (desired_) scheduleRetryLocked();
}

runtime::Async<void> CaptureAttributionKeepalive::fireAfterDelay(std::weak_ptr<CaptureAttributionKeepalive> weak,
                                                                 runtime::Env* env, runtime::Duration delay,
                                                                 std::uint64_t token, TokenStep step) {
  const auto slept = co_await runtime::sleep(*env, delay);
  if (slept != runtime::SleepResult::elapsed) co_return;
  if (auto self = weak.lock()) ((*self).*step)(token);
}

void CaptureAttributionKeepalive::fireStopDelay(std::uint64_t token) {
  std::lock_guard lock(lock_);
  if (stopToken_ != token || desired_) return;
  stopDelayTask_.reset();
  teardownCurrentLocked();
}

runtime::Duration CaptureAttributionKeepalive::retryDelayLocked() const {
  const auto base = *timing_.retryDelay;
  const auto doublings = std::min(consecutiveRetries_, kMaxRetryDoublings);
  const auto factor = std::int64_t{1} << doublings;
  // Compared before multiplying, so that a long base delay cannot overflow.
  if (base.count() > timing_.maxRetryDelay.count() / factor) return timing_.maxRetryDelay;
  return std::min(base * factor, timing_.maxRetryDelay);
}

void CaptureAttributionKeepalive::scheduleRetryLocked() {
  if (!timing_.retryDelay) return;
  if (consecutiveRetries_ >= timing_.maxConsecutiveRetries || retryTask_) return;
  const auto delay = retryDelayLocked();
  ++consecutiveRetries_;
  const auto token = ++retryToken_;
  retryTask_ = runtime::spawn(env_, env_.concurrent(), "capture-keepalive-retry",
                              fireAfterDelay(weak_from_this(), &env_, delay, token,
                                             &CaptureAttributionKeepalive::fireRetry));
}

void CaptureAttributionKeepalive::cancelRetryLocked() {
  ++retryToken_;
  if (retryTask_) retryTask_->cancel();
  retryTask_.reset();
}

void CaptureAttributionKeepalive::fireRetry(std::uint64_t token) {
  std::lock_guard lock(lock_);
  if (retryToken_ != token || !desired_ || !std::holds_alternative<Stopped>(state_)) return;
  retryTask_.reset();
  startLocked();
}

// --- Read back ---

CaptureAttributionKeepalive::Phase CaptureAttributionKeepalive::phase() const {
  std::lock_guard lock(lock_);
  if (std::holds_alternative<Starting>(state_)) return Phase::starting;
  if (std::holds_alternative<Running>(state_)) return Phase::running;
  return Phase::stopped;
}

bool CaptureAttributionKeepalive::isDesired() const {
  std::lock_guard lock(lock_);
  return desired_;
}

std::int64_t CaptureAttributionKeepalive::consecutiveRetries() const {
  std::lock_guard lock(lock_);
  return consecutiveRetries_;
}

bool CaptureAttributionKeepalive::hasPendingClose() const {
  std::lock_guard lock(lock_);
  return stopDelayTask_.has_value();
}

bool CaptureAttributionKeepalive::hasPendingRetry() const {
  std::lock_guard lock(lock_);
  return retryTask_.has_value();
}

std::size_t CaptureAttributionKeepalive::pendingStopCount() const {
  std::lock_guard lock(lock_);
  return pendingStops_.size();
}

}  // namespace zelvora
