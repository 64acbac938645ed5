// The pin runtime's following of an element or the whole window: a poll loop that, a few times a
// second, asks where the target is now, moves the target rectangle and widens or narrows the
// capture when the target moved too far within it.
#include <chrono>
#include <utility>

#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/TargetGeometry.hpp"
#include "Platform/Runtime/Sleep.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; each
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

using namespace std::chrono_literals;
using runtime::Async;

namespace {

// Quick passes while the source draws, slow ones while it is quiet.
constexpr runtime::Duration kDrawingPollInterval = 180ms;
constexpr runtime::Duration kQuietPollInterval = 500ms;
constexpr runtime::Duration kRecentFrame = 1s;
// A lost element is sought again at most this often.
constexpr runtime::Duration kSearchInterval = 2s;

Rect windowBounds(const Size& size) { return Rect(0, 0, size.width, size.height); }

}  // namespace

Async<void> PinRuntime::pollLoop(std::weak_ptr<PinRuntime> weak, runtime::Env* env, Generation session,
                                 CaptureStreamRef stream) {
  while (true) {
    runtime::Duration interval = kQuietPollInterval;
    {
      auto self = weak.lock();
      if (!self) co_return;
      if (env->now() - self->lastFrameAt_ < kRecentFrame) interval = kDrawingPollInterval;
    }
    // A cancelled wait ends early; the session check then ends the loop.
    co_await runtime::sleepUntil(*env, env->now() + interval);
    auto self = weak.lock();
    if (!self) co_return;
    const bool current = co_await self->isSessionCurrent(session, stream);
    if (!current) co_return;
    co_await self->refreshTargetPosition(session, stream);
  }
}

Async<void> PinRuntime::refreshTargetPosition(Generation session, CaptureStreamRef stream) {
  // A source that is not drawing or is on another Space is still followed; a hidden one is not.
  if (!window_ || sourceVisibility_ == SourceVisibility::hidden) co_return;
  const bool current = co_await isSessionCurrent(session, stream);
  if (!current || followingGeneration_ == session) co_return;
  followingGeneration_ = session;
  const AppWindow window = *window_;
  if (const auto* element = target_.as<TargetSpec::Element>()) {
    co_await follow(element->fingerprint, window, session, stream);
  } else if (const auto* anchored = target_.as<TargetSpec::AnchoredRegion>()) {
    co_await follow(anchored->anchor, window, session, stream);
  } else if (target_.as<TargetSpec::Window>() != nullptr) {
    co_await followWindowSize(window, session, stream);
  }
  if (followingGeneration_ == session) followingGeneration_.reset();
}

Async<void> PinRuntime::followWindowSize(AppWindow window, Generation session, CaptureStreamRef stream) {
  const std::optional<AppWindow> fresh = co_await services_.windows->window(window.id);
  if (!fresh) co_return;
  const bool current = co_await isSessionCurrent(session, stream);
  if (!current) co_return;
  const std::optional<Rect> target = TargetGeometry::targetRect(target_, std::nullopt, fresh->frame);
  if (!target) co_return;
  window_ = fresh;
  if (currentTarget_ != target) {
    currentTarget_ = target;
    if (latestFrame_) show(*latestFrame_, false);
  }
  // A followed window is captured exactly, without a margin.
  if (*target == capturedRegion_) co_return;
  const auto updated = co_await stream->update(*target);
  if (!updated) co_return;
  const bool stillCurrent = co_await isSessionCurrent(session, stream);
  if (stillCurrent) capturedRegion_ = *target;
}

Async<std::optional<Rect>> PinRuntime::searchElement(ElementFingerprint fingerprint, AppWindow window,
                                                     Generation session, CaptureStreamRef stream) {
  if (trackingState_ == PinState::sourceLost && env_.now() - lastFindAttempt_ < kSearchInterval) co_return std::nullopt;
  lastFindAttempt_ = env_.now();
  trackingState_ = PinState::searching;
  publish();
  if (handle_) {
    const ElementHandle lost = *std::exchange(handle_, std::nullopt);
    co_await services_.elements->release(lost);
    const bool current = co_await isSessionCurrent(session, stream);
    if (!current) {
      co_await services_.elements->relinquishUnused();
      co_return std::nullopt;
    }
  }
  const std::optional<ElementCandidate> found = co_await services_.elements->find(fingerprint, window);
  const bool currentAfterFind = co_await isSessionCurrent(session, stream);
  if (!found) {
    if (currentAfterFind) {
      trackingState_ = PinState::sourceLost;
      publish();
    } else {
      co_await services_.elements->relinquishUnused();
    }
    co_return std::nullopt;
  }
  if (!currentAfterFind) {
    co_await releaseHandle(found->handle);
    co_return std::nullopt;
  }
  const std::optional<Rect> frame = co_await services_.elements->frame(found->handle);
  const bool currentAfterFrame = co_await isSessionCurrent(session, stream);
  if (currentAfterFrame && frame) {
    handle_ = found->handle;
    co_return frame;
  }
  co_await releaseHandle(found->handle);
  if (currentAfterFrame) {
    trackingState_ = PinState::sourceLost;
    publish();
  }
  co_return std::nullopt;
}

Async<void> PinRuntime::follow(ElementFingerprint fingerprint, AppWindow window, Generation session,
                               CaptureStreamRef stream) {
  std::optional<Rect> elementFrame;
  if (handle_) {
    elementFrame = co_await services_.elements->frame(*handle_);
    const bool current = co_await isSessionCurrent(session, stream);
    if (!current) co_return;
  }
  if (!elementFrame) {
    // No handle, or the held element is gone: seek it again by its fingerprint.
    elementFrame = co_await searchElement(fingerprint, window, session, stream);
    if (!elementFrame) co_return;
  }

  const std::optional<AppWindow> listed = co_await services_.windows->window(window.id);
  const bool current = co_await isSessionCurrent(session, stream);
  if (!current) co_return;
  // A window the list no longer knows: go on with the last known one.
  const AppWindow fresh = listed.value_or(window);
  window_ = fresh;
  const std::optional<Rect> target = TargetGeometry::targetRect(target_, elementFrame, fresh.frame);
  if (!target) {
    trackingState_ = PinState::outOfView;
    publish();
    co_return;
  }
  currentTarget_ = target;
  trackingState_ = hasReceivedFrame_ ? PinState::live : PinState::binding;
  publish();
  if (latestFrame_) show(*latestFrame_, false);

  if (!TargetGeometry::needsRecapture(*target, capturedRegion_, fresh.frame.size)) co_return;
  constexpr double margin = TargetGeometry::captureMargin;
  const Rect region = target->insetBy(-margin, -margin).intersection(windowBounds(fresh.frame.size)).integral();
  const auto updated = co_await stream->update(region);
  if (!updated) co_return;
  const bool stillCurrent = co_await isSessionCurrent(session, stream);
  if (stillCurrent) capturedRegion_ = region;
}

}  // namespace zelvora

#pragma GCC diagnostic pop
