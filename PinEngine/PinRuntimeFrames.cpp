// The pin runtime's session loops: frames (kept, turned live, cropped to the target and shown) and
// source visibility (republished as the pin's state), and the end of a session's frame stream.
#include <utility>

#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/TargetGeometry.hpp"

namespace zelvora {

using runtime::Async;

Async<void> PinRuntime::frameLoop(std::weak_ptr<PinRuntime> weak, Generation session, CaptureStreamRef stream) {
  const runtime::Channel<CapturedFrame> frames = stream->frames();
  while (true) {
    // Waits without holding the runtime.
    auto next = co_await frames.next();
    auto self = weak.lock();
    if (!self) co_return;
    if (!next) {
      if (next.error() == runtime::ReceiveError::closed) co_await self->frameStreamEnded(session, stream);
      co_return;
    }
    const bool current = co_await self->isSessionCurrent(session, stream);
    if (!current) co_return;
    self->takeFrame(*next, session, stream);
  }
}

void PinRuntime::takeFrame(const CapturedFrame& frame, Generation session, const CaptureStreamRef& stream) {
  lastFrameAt_ = env_.now();
  latestFrame_ = frame;
  if (!hasReceivedFrame_) {
    hasReceivedFrame_ = true;
    watcher_.restart(env_.wallNow());
    if (trackingState_ == PinState::binding) {
      trackingState_ = PinState::live;
      publish();
    }
  }
  // A frame that starts a relocation is shown by the relocation once the target is placed.
  if (textAnchorStep(frame, session, stream)) return;
  changeStep(frame);
  pickAnchorIfNeeded(frame, session, stream);
  show(frame, false);
}

Async<void> PinRuntime::frameStreamEnded(Generation session, CaptureStreamRef stream) {
  const bool cancelled = co_await runtime::isCancelled();
  if (cancelled || isStopped_ || session != sessionGeneration_ || stream_ != stream) co_return;
  // This loop ends here by itself: ending the session must not count as cancelling it.
  sessionTasks_.frameLoop = {};
  co_await endSession();
  // A stop() or a pause while the session ended has the last word: nothing more is published.
  const bool cancelledMeanwhile = co_await runtime::isCancelled();
  if (isStopped_ || isPaused_ || cancelledMeanwhile) co_return;
  sourceVisibility_ = SourceVisibility::visible;
  trackingState_ = PinState::sourceLost;
  publish();
  startBinding();
}

Async<void> PinRuntime::visibilityLoop(std::weak_ptr<PinRuntime> weak, Generation session, CaptureStreamRef stream) {
  const runtime::Channel<SourceVisibility> visibility = stream->sourceVisibility();
  while (true) {
    auto next = co_await visibility.next();
    // The end of the session is the frame loop's to handle.
    if (!next) co_return;
    auto self = weak.lock();
    if (!self) co_return;
    const bool current = co_await self->isSessionCurrent(session, stream);
    if (!current) co_return;
    self->takeVisibility(*next);
  }
}

void PinRuntime::takeVisibility(SourceVisibility visibility) {
  const std::optional<PinState> previous = publishedState_;
  sourceVisibility_ = visibility;
  publish();
  if (previous != PinState::live && publishedState_ == PinState::live) {
    // Changes seen before the source went away never lead to an alert after it is back.
    watcher_.restart(env_.wallNow());
    if (latestFrame_) show(*latestFrame_, true);
  }
}

void PinRuntime::show(const CapturedFrame& frame, bool force) {
  if (publishedState_ != PinState::live || !currentTarget_) return;
  Rect rect = *currentTarget_;
  if (target_.as<TargetSpec::Window>() != nullptr) {
    // The whole window: show what of it the frame covers.
    const Rect covered = rect.intersection(frame.region);
    if (!covered.isEmpty()) rect = covered;
  }
  const std::optional<Rect> crop = TargetGeometry::cropRect(rect, frame.region, frame.pixelScale());
  if (!crop) return;
  if (!force && shownTarget_ == rect && !frame.changed(rect)) return;
  shownTarget_ = rect;
  emit(PinEvent::frame(id_, frame.cropped(*crop, rect)));
}

}  // namespace zelvora
