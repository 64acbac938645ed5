// The pin runtime's binding: finding the source window and the followed element, choosing the
// capture region, starting the capture and beginning a session; retried every 2 s until bound.
#include <chrono>
#include <utility>

#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/TargetGeometry.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Sleep.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

using namespace std::chrono_literals;
using runtime::Async;

namespace {

constexpr runtime::Duration kRetryInterval = 2s;

}  // namespace

Async<void> PinRuntime::bindLoop(std::weak_ptr<PinRuntime> weak, runtime::Env* env, Generation generation) {
  while (true) {
    {
      // Held only for the attempt: between attempts the loop must not keep the runtime alive.
      auto self = weak.lock();
      if (!self) co_return;
      const bool cancelled = co_await runtime::isCancelled();
      if (cancelled) co_return;
      if (self->isStopped_ || self->isPaused_ || generation != self->bindGeneration_) co_return;
      const BindOutcome outcome = co_await self->bind(generation);
      if (!outcome.failure) {
        if (generation == self->bindGeneration_) self->bindTask_ = {};
        co_return;
      }
      if (generation != self->bindGeneration_) co_return;
      self->trackingState_ = *outcome.failure;
      self->publish();
    }
    // A cancelled wait ends early; the loop's checks then end it.
    co_await runtime::sleepUntil(*env, env->now() + kRetryInterval);
  }
}

Async<bool> PinRuntime::isAttemptCurrent(Generation generation) {
  const bool cancelled = co_await runtime::isCancelled();
  co_return !cancelled && !isStopped_ && !isPaused_ && generation == bindGeneration_;
}

Async<std::optional<AppWindow>> PinRuntime::resolveWindow() {
  if (window_) {
    // The window still listed under its remembered id wins, even over a better identity match.
    window_ = co_await services_.windows->window(window_->id);
    if (window_) co_return window_;
  }
  const std::vector<AppWindow> all = co_await services_.windows->windows();
  window_ = source_.bestMatch(all);
  co_return window_;
}

Async<void> PinRuntime::tellSourceResolved(AppWindow window) {
  if (!onSourceResolved_) co_return;
  auto tell = [callback = onSourceResolved_, window = std::move(window)] { callback(window); };
  co_await runtime::callOn(env_.mainActor(), std::move(tell));
}

Async<void> PinRuntime::dropWindowSizedAnchor(Size windowSize) {
  TargetSpec dropped = target_.droppingWindowSizedAnchor(windowSize);
  if (dropped == target_) co_return;
  target_ = dropped;
  if (onRefine_) onRefine_(CaptureRefinement::droppedWindowSizedAnchor(std::move(dropped)));
  if (handle_) {
    const ElementHandle old = *std::exchange(handle_, std::nullopt);
    co_await releaseHandle(old);
  }
}

Async<PinRuntime::ElementFrameLookup> PinRuntime::elementFrameForBinding(ElementFingerprint fingerprint,
                                                                         AppWindow window, Generation generation) {
  const ElementFrameLookup abandoned{std::nullopt, BindOutcome::failed(PinState::sourceLost)};
  if (!handle_) {
    const std::optional<ElementCandidate> found = co_await services_.elements->find(fingerprint, window);
    if (!found) {
      const bool current = co_await isAttemptCurrent(generation);
      if (current) co_return abandoned;  // not found: sourceLost
      co_await services_.elements->relinquishUnused();
      co_return abandoned;
    }
    const bool current = co_await isAttemptCurrent(generation);
    if (!current || handle_) {
      co_await releaseHandle(found->handle);
      co_return abandoned;
    }
    handle_ = found->handle;
  }
  const ElementHandle asked = *handle_;
  const std::optional<Rect> frame = co_await services_.elements->frame(asked);
  const bool current = co_await isAttemptCurrent(generation);
  if (!current || handle_ != asked) {
    // stop() gives back the handle it finds; one it could not see yet is given back here.
    if (isStopped_ && handle_ == asked) {
      handle_.reset();
      co_await releaseHandle(asked);
    }
    co_return abandoned;
  }
  if (!frame) {
    handle_.reset();
    co_await releaseHandle(asked);
    co_return abandoned;  // the element is gone: sourceLost, searched afresh next time
  }
  co_return ElementFrameLookup{frame, BindOutcome::bound()};
}

Async<PinRuntime::BindOutcome> PinRuntime::bind(Generation generation) {
  // Every exit taken because the attempt is no longer current reports sourceLost; the loop drops it.
  const BindOutcome abandoned = BindOutcome::failed(PinState::sourceLost);

  const std::optional<AppWindow> resolved = co_await resolveWindow();
  if (!resolved) co_return BindOutcome::failed(PinState::sourceLost);
  const bool currentAfterResolving = co_await isAttemptCurrent(generation);
  if (!currentAfterResolving) co_return abandoned;
  const AppWindow window = *resolved;
  window_ = window;
  co_await tellSourceResolved(window);
  const bool currentAfterTelling = co_await isAttemptCurrent(generation);
  if (!currentAfterTelling) co_return abandoned;
  co_await dropWindowSizedAnchor(window.frame.size);
  const bool currentAfterDropping = co_await isAttemptCurrent(generation);
  if (!currentAfterDropping) co_return abandoned;

  std::optional<Rect> elementFrame;
  if (target_.as<TargetSpec::TextAnchored>() != nullptr) {
    if (anchorRect_) elementFrame = anchorRect_->offsetBy(window.frame.minX(), window.frame.minY());
  } else if (const auto* element = target_.as<TargetSpec::Element>()) {
    const ElementFrameLookup lookup = co_await elementFrameForBinding(element->fingerprint, window, generation);
    if (!lookup.frame) co_return lookup.outcome;
    elementFrame = lookup.frame;
  } else if (const auto* anchored = target_.as<TargetSpec::AnchoredRegion>()) {
    const ElementFrameLookup lookup = co_await elementFrameForBinding(anchored->anchor, window, generation);
    if (!lookup.frame) co_return lookup.outcome;
    elementFrame = lookup.frame;
  }

  const std::optional<Rect> target = TargetGeometry::targetRect(target_, elementFrame, window.frame);
  if (!target) co_return BindOutcome::failed(PinState::outOfView);
  const Rect region = captureRegion(*target, window.frame.size);
  // Desktop widgets can only be captured by snapshots.
  const RefreshMode mode = window.isDesktopWidget ? RefreshMode::periodic : refresh_;

  auto started = co_await services_.capture->startCapture(window, region, mode);
  if (!started) {
    co_return BindOutcome::failed(started.error().isScreenRecordingDenied() ? PinState::needsScreenRecording
                                                                            : PinState::sourceLost);
  }
  CaptureStreamRef stream = std::move(*started);
  const bool stillCurrent = co_await isAttemptCurrent(generation);
  if (!stillCurrent || stream_) {
    co_await stream->stop();
    co_return abandoned;
  }
  beginSession(std::move(stream), region, *target);
  co_return BindOutcome::bound();
}

Rect PinRuntime::captureRegion(const Rect& target, const Size& windowSize) const {
  constexpr double margin = TargetGeometry::captureMargin;
  const Rect window(0, 0, windowSize.width, windowSize.height);
  // While text may be followed, the capture is a full-height column, so that the text can scroll
  // through it.
  const bool fixedAwaitingPick =
      target_.as<TargetSpec::FixedRegion>() != nullptr && followsContent_ && !anchorPickAttempted_;
  const bool followedText = target_.as<TargetSpec::TextAnchored>() != nullptr && services_.textRecognizer != nullptr;
  const Rect wanted = fixedAwaitingPick || followedText
                          ? Rect(target.minX() - margin, 0, target.width() + 2 * margin, windowSize.height)
                          : target.insetBy(-margin, -margin);
  return wanted.intersection(window).integral();
}

void PinRuntime::beginSession(CaptureStreamRef stream, const Rect& region, const Rect& target) {
  // Nothing here suspends: the session starts whole.
  const Generation session = ++sessionGeneration_;
  stream_ = stream;
  capturedRegion_ = region;
  currentTarget_ = target;
  shownTarget_.reset();
  latestFrame_.reset();
  hasReceivedFrame_ = false;
  anchorDirtyWhileRecognizing_ = false;
  sourceVisibility_ = SourceVisibility::visible;
  watcher_.restart(env_.wallNow());
  trackingState_ = PinState::binding;
  publish();
  sessionTasks_.frameLoop =
      runtime::spawn(env_, actor_.executor(), "pin-runtime.frames", frameLoop(weak_from_this(), session, stream));
  sessionTasks_.visibilityLoop = runtime::spawn(env_, actor_.executor(), "pin-runtime.visibility",
                                                visibilityLoop(weak_from_this(), session, stream));
  const bool followsTarget = target_.as<TargetSpec::Element>() != nullptr ||
                             target_.as<TargetSpec::AnchoredRegion>() != nullptr ||
                             target_.as<TargetSpec::Window>() != nullptr;
  if (followsTarget) {
    sessionTasks_.pollLoop = runtime::spawn(env_, actor_.executor(), "pin-runtime.follow",
                                            pollLoop(weak_from_this(), &env_, session, stream));
  }
  syncSettleAlertTask();
}

}  // namespace zelvora

#pragma GCC diagnostic pop
