// The pin runtime's lifecycle: creation, start, stop, pause, the published state and the end of a
// capture session.
#include "PinEngine/PinRuntime.hpp"

#include <chrono>
#include <utility>

#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

using namespace std::chrono_literals;
using runtime::Async;

namespace {

// Rate-limited actions start this far in the past, so that the first one is never held back.
constexpr runtime::Duration kLongAgo = 60s;

// Gives back what a runtime dropped without stop() still held: its capture and its element.
Async<void> releaseLeftovers(CaptureStreamRef stream, std::optional<ElementHandle> handle,
                             std::shared_ptr<ElementTree> elements) {
  if (stream) co_await stream->stop();
  if (handle) {
    co_await elements->release(*handle);
    co_await elements->relinquishUnused();
  }
}

}  // namespace

void PinRuntime::SessionTasks::cancelAll() {
  frameLoop.cancel();
  visibilityLoop.cancel();
  pollLoop.cancel();
  *this = SessionTasks();
}

std::shared_ptr<PinRuntime> PinRuntime::make(runtime::Env& env, PinID id, CaptureSpec capture,
                                             EngineServices services, std::optional<AppWindow> window,
                                             std::optional<ElementHandle> handle, bool paused,
                                             KeepsDrawingOffscreen keepsDrawingOffscreen, OnEvent onEvent,
                                             OnRefine onRefine, OnSourceResolved onSourceResolved) {
  return std::shared_ptr<PinRuntime>(new PinRuntime(env, id, std::move(capture), std::move(services),
                                                    std::move(window), handle, paused,
                                                    std::move(keepsDrawingOffscreen), std::move(onEvent),
                                                    std::move(onRefine), std::move(onSourceResolved)));
}

std::shared_ptr<PinRuntime> PinRuntime::make(runtime::Env& env, PinRuntimeSetup setup) {
  return make(env, setup.id, std::move(setup.capture), std::move(setup.services), std::move(setup.window),
              setup.handle, setup.paused, std::move(setup.keepsDrawingOffscreen), std::move(setup.onEvent),
              std::move(setup.onRefine), std::move(setup.onSourceResolved));
}

PinRuntimeFactory PinRuntime::factory(runtime::Env& env) {
  return [env = &env](PinRuntimeSetup setup) -> std::shared_ptr<PinRuntimeControlling> {
    return make(*env, std::move(setup));
  };
}

PinRuntime::PinRuntime(runtime::Env& env, PinID id, CaptureSpec capture, EngineServices services,
                       std::optional<AppWindow> window, std::optional<ElementHandle> handle, bool paused,
                       KeepsDrawingOffscreen keepsDrawingOffscreen, OnEvent onEvent, OnRefine onRefine,
                       OnSourceResolved onSourceResolved)
    : env_(env),
      actor_(env, "pin-runtime"),
      id_(id),
      target_(std::move(capture.target)),
      source_(std::move(capture.source)),
      refresh_(capture.refresh),
      followsContent_(capture.followsContent && services.textRecognizer != nullptr),
      services_(std::move(services)),
      onEvent_(std::move(onEvent)),
      onRefine_(std::move(onRefine)),
      onSourceResolved_(std::move(onSourceResolved)),
      keepsDrawingOffscreen_(std::move(keepsDrawingOffscreen)),
      window_(std::move(window)),
      handle_(handle),
      lastFindAttempt_(env.now() - kLongAgo),
      isPaused_(paused),
      watcher_(capture.alert, env.wallNow()),
      lastRecognition_(env.now() - kLongAgo),
      lastFrameAt_(env.now() - kLongAgo) {}

PinRuntime::~PinRuntime() {
  bindTask_.cancel();
  sessionTasks_.cancelAll();
  settleAlertTask_.cancel();
  recognitionTask_.cancel();
  if (stream_ || handle_) {
    runtime::spawn(env_, env_.concurrent(), "pin-runtime.leftovers",
                   releaseLeftovers(std::move(stream_), handle_, services_.elements));
  }
}

// --- Public operations: each runs on the runtime's executor. ---

Async<void> PinRuntime::start() {
  auto work = [self = shared_from_this()] { self->startOnActor(); };
  return runtime::callOn(actor_.executor(), std::move(work));
}

Async<void> PinRuntime::stop() {
  auto work = [self = shared_from_this()] { return self->stopOnActor(); };
  return runtime::callOn(actor_.executor(), std::move(work));
}

Async<void> PinRuntime::setPaused(bool paused) {
  auto work = [self = shared_from_this(), paused] { return self->setPausedOnActor(paused); };
  return runtime::callOn(actor_.executor(), std::move(work));
}

Async<void> PinRuntime::updateTarget(TargetSpec target) {
  auto work = [self = shared_from_this(), target = std::move(target)] { self->target_ = target; };
  return runtime::callOn(actor_.executor(), std::move(work));
}

Async<void> PinRuntime::updateAlert(ChangeAlert alert) {
  auto work = [self = shared_from_this(), alert] { self->updateAlertOnActor(alert); };
  return runtime::callOn(actor_.executor(), std::move(work));
}

Async<std::optional<AppWindow>> PinRuntime::sourceWindow() {
  auto work = [self = shared_from_this()] { return self->window_; };
  return runtime::callOn(actor_.executor(), std::move(work));
}

// --- Lifecycle. ---

void PinRuntime::startOnActor() {
  if (isStopped_) return;
  // The first publish always reports: nothing has been published yet.
  publish();
  if (isPaused_) return;
  startBinding();
}

Async<void> PinRuntime::stopOnActor() {
  isStopped_ = true;
  ++bindGeneration_;
  bindTask_.cancel();
  bindTask_ = {};
  co_await endSession();
  if (handle_) {
    const ElementHandle held = *std::exchange(handle_, std::nullopt);
    co_await services_.elements->release(held);
  }
  co_await services_.elements->relinquishUnused();
}

Async<void> PinRuntime::setPausedOnActor(bool paused) {
  if (paused == isPaused_ || isStopped_) co_return;
  isPaused_ = paused;
  if (paused) {
    ++bindGeneration_;
    bindTask_.cancel();
    bindTask_ = {};
    co_await endSession();
  } else if (!stream_ && !bindTask_.isValid()) {
    startBinding();
  }
}

void PinRuntime::publish() {
  PinState derived = trackingState_;
  switch (sourceVisibility_) {
    case SourceVisibility::visible:
      break;
    case SourceVisibility::hidden:
      derived = PinState::sourceHidden;
      break;
    case SourceVisibility::notDrawing:
      derived = PinState::sourceNotDrawing;
      break;
    case SourceVisibility::onAnotherSpace: {
      const bool keepsDrawing = window_ && keepsDrawingOffscreen_ && keepsDrawingOffscreen_(window_->id);
      if (!keepsDrawing) derived = PinState::sourceHidden;
      break;
    }
  }
  if (publishedState_ == derived) return;
  publishedState_ = derived;
  emit(PinEvent::state(id_, derived));
}

void PinRuntime::startBinding() {
  const Generation generation = ++bindGeneration_;
  // A previous loop is left to end at its next generation check.
  bindTask_ = runtime::spawn(env_, actor_.executor(), "pin-runtime.bind", bindLoop(weak_from_this(), &env_, generation));
}

Async<void> PinRuntime::endSession() {
  ++sessionGeneration_;
  sessionTasks_.cancelAll();
  settleAlertTask_.cancel();
  settleAlertTask_ = {};
  followingGeneration_.reset();
  recognitionTask_.cancel();
  recognitionTask_ = {};
  recognizingGeneration_.reset();
  anchorDirtyWhileRecognizing_ = false;
  CaptureStreamRef stream = std::exchange(stream_, nullptr);
  latestFrame_.reset();
  hasReceivedFrame_ = false;
  if (stream) co_await stream->stop();
}

bool PinRuntime::isSessionRunning(Generation session, const CaptureStreamRef& stream) const {
  return !isStopped_ && !isPaused_ && session == sessionGeneration_ && stream_ != nullptr && stream_ == stream;
}

Async<bool> PinRuntime::isSessionCurrent(Generation session, CaptureStreamRef stream) {
  const bool cancelled = co_await runtime::isCancelled();
  co_return !cancelled && isSessionRunning(session, stream);
}

Async<void> PinRuntime::releaseHandle(ElementHandle handle) {
  co_await services_.elements->release(handle);
  co_await services_.elements->relinquishUnused();
}

void PinRuntime::emit(PinEvent event) const {
  if (onEvent_) onEvent_(std::move(event));
}

}  // namespace zelvora
