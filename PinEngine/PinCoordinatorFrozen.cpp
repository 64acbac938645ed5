// The coordinator's frozen pins: freezing a pin to a stored image and back, replacing and reading
// the image, removing the images no frozen pin names any more, and refreshing a frozen capture pin
// through a runtime of its own.
#include <algorithm>
#include <utility>

#include "PinEngine/PinCoordinator.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

Result<std::optional<PinSpec>, StoreError> PinCoordinator::freeze(const PinID& id, const PixelImage& image,
                                                                  Size contentSize, Date at) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr) return std::optional<PinSpec>();
  // The image first: an archive that names the pin as frozen must find its image.
  if (auto saved = frozenSnapshots_.save(image, id); !saved) return make_unexpected(saved.error());

  pinSession->spec.frozen = FrozenSnapshot{contentSize, at};
  pinSession->cancelTasks();
  std::shared_ptr<PinRuntimeControlling> runtime = pinSession->detachRuntime();
  std::optional<HidingTask> unbinding = unbindSource(id);
  // A frozen pin holds no live refresh; the others keep what they have.
  std::erase(liveRefresh_.order, id);
  stopAfterFreeze(std::move(runtime), std::move(unbinding));
  saveStep();
  return spec(id);
}

void PinCoordinator::stopAfterFreeze(std::shared_ptr<PinRuntimeControlling> runtime,
                                     std::optional<HidingTask> unbinding) {
  if (runtime == nullptr && !unbinding) return;
  auto stop = [runtime = std::move(runtime), unbinding = std::move(unbinding)]() -> runtime::Async<void> {
    if (runtime) co_await runtime->stop();
    if (unbinding) co_await unbinding->finished.value();
  };
  runtime::spawn(env_, env_.mainActor(), "stop frozen pin's runtime", std::move(stop));
}

void PinCoordinator::unfreeze(const PinID& id) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || !pinSession->spec.isFrozen()) return;
  pinSession->spec.frozen.reset();
  pinSession->cancelTasks();
  if (const CaptureSpec* capture = pinSession->spec.capture()) start(id, *capture, std::nullopt, std::nullopt);
  saveStep();
  // While a write is owed, the archive on disk still names the pin as frozen: keep its image.
  if (!archiveWritePending_) frozenSnapshots_.deleteImage(id);
}

Result<std::optional<PinSpec>, StoreError> PinCoordinator::updateFrozenSnapshot(const PinID& id,
                                                                                const PixelImage& image,
                                                                                Size contentSize, Date at) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || !pinSession->spec.isFrozen()) return std::optional<PinSpec>();
  if (auto saved = frozenSnapshots_.save(image, id); !saved) return make_unexpected(saved.error());
  pinSession->spec.frozen = FrozenSnapshot{contentSize, at};
  saveStep();
  return spec(id);
}

std::optional<PixelImage> PinCoordinator::frozenImage(const PinID& id) const { return frozenSnapshots_.load(id); }

std::optional<std::vector<std::uint8_t>> PinCoordinator::frozenPNGData(const PinID& id) const {
  return frozenSnapshots_.loadPNGData(id);
}

void PinCoordinator::pruneOrphanFrozenSnapshots() {
  // An unknown pin may still be frozen: only a coordinator that knows every pin may delete.
  if (!knowsAllPins()) return;
  std::unordered_set<PinID> keep = committedFrozenPins_;
  keep.merge(frozenPins(allSpecs()));
  frozenSnapshots_.pruneOrphans(keep);
}

namespace {

using RefreshResult = Result<CapturedFrame, FrozenRefreshError>;

// What one event of the refresh's runtime decides; nothing for an event that decides nothing.
std::optional<RefreshResult> refreshOutcome(const PinEvent& event) {
  if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) return RefreshResult(frame->frame);
  if (const auto* state = std::get_if<PinEvent::State>(&event.value)) {
    if (state->state == PinState::sourceLost) return make_unexpected(FrozenRefreshError::sourceNotFound);
    if (state->state == PinState::needsScreenRecording) return make_unexpected(FrozenRefreshError::noScreenRecording);
  }
  return std::nullopt;
}

}  // namespace

// g++ 12 takes asio's recycling allocator of the refresh's frame for a mismatched delete; the
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
runtime::Async<Result<CapturedFrame, FrozenRefreshError>> PinCoordinator::refreshFrozenCapture(
    PinID id, runtime::Duration timeout) {
  const PinSession* pinSession = session(id);
  if (pinSession == nullptr || !pinSession->spec.isFrozen()) co_return make_unexpected(FrozenRefreshError::notFrozen);
  const CaptureSpec* stored = pinSession->spec.capture();
  if (stored == nullptr) co_return make_unexpected(FrozenRefreshError::notCapturePin);

  // The refresh keeps nothing in the coordinator: past this point only its own values are used.
  runtime::Env& env = env_;
  auto events = runtime::Channel<PinEvent>::unbounded();
  CaptureSpec capture = *stored;
  capture.refresh = RefreshMode::periodic;
  capture.alert = ChangeAlert::off();
  PinRuntimeSetup setup{
      id,
      std::move(capture),
      services_,
      std::nullopt,
      std::nullopt,
      false,
      [](std::uint32_t) { return false; },
      [events](PinEvent event) { events.send(std::move(event)); },
      [](CaptureRefinement) {},
      [](AppWindow) {},
  };
  std::shared_ptr<PinRuntimeControlling> refresher = makeRuntime_(std::move(setup));

  // The time-out ends the stream; so does cancelling it, at once.
  auto endStreamLater = [&env, events, timeout]() -> runtime::Async<void> {
    co_await runtime::sleep(env, timeout);
    events.close();
  };
  runtime::TaskHandle timeoutTask = runtime::spawn(env, env.mainActor(), "frozen refresh time-out", std::move(endStreamLater));

  co_await refresher->start();

  RefreshResult result = make_unexpected(FrozenRefreshError::timedOut);
  while (true) {
    auto next = co_await events.next();
    if (!next) {
      if (next.error() == runtime::ReceiveError::cancelled) result = make_unexpected(FrozenRefreshError::cancelled);
      break;
    }
    const bool cancelled = co_await runtime::isCancelled();
    if (cancelled) {
      result = make_unexpected(FrozenRefreshError::cancelled);
      break;
    }
    // Events already buffered are still read after the stream ends; a later deciding one wins.
    if (auto outcome = refreshOutcome(*next)) {
      result = std::move(*outcome);
      events.close();
    }
  }

  timeoutTask.cancel();
  events.close();
  co_await refresher->stop();
  const bool cancelled = co_await runtime::isCancelled();
  if (cancelled) co_return make_unexpected(FrozenRefreshError::cancelled);
  co_return result;
}
#pragma GCC diagnostic pop

}  // namespace zelvora
