// The coordinator's runtime sessions: starting and replacing runtimes under fresh tokens, the two
// event pumps per runtime, the source window a runtime resolved, and per-pin tracked work.
#include <utility>

#include "PinCore/PinOperations.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

std::shared_ptr<PinRuntimeControlling> PinCoordinator::PinSession::detachRuntime() {
  if (!runtime) return nullptr;
  RuntimeHandle handle = std::move(*runtime);
  runtime.reset();
  handle.events.close();
  handle.frames.close();
  for (const auto& pump : handle.pumps) pump.cancel();
  return std::move(handle.runtime);
}

void PinCoordinator::PinSession::cancelTasks() {
  auto cancelled = std::move(tasks);
  tasks.clear();
  for (const auto& [key, task] : cancelled) task.cancel();
}

void PinCoordinator::track(const PinID& id, TrackedWork work) {
  const std::uint64_t key = ++nextTaskKey_;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  auto body = [weak, id, key, work = std::move(work)]() mutable -> runtime::Async<void> {
    co_await work();
    if (auto self = weak.lock()) {
      if (PinSession* pinSession = self->session(id)) pinSession->tasks.erase(key);
    }
  };
  runtime::TaskHandle task = runtime::spawn(env_, env_.mainActor(), "pin work", std::move(body));
  if (PinSession* pinSession = session(id)) pinSession->tasks.emplace(key, std::move(task));
}

bool PinCoordinator::capturePausedFor(const PinID& id, const ChangeAlert& alert) const {
  return (capturePaused_ || hiddenPins_.contains(id)) && alert == ChangeAlert::off();
}

bool PinCoordinator::isCurrentRuntime(const PinID& id, int token) const {
  const PinSession* pinSession = session(id);
  return pinSession != nullptr && pinSession->runtime && pinSession->runtime->token == token;
}

void PinCoordinator::stopDetached(runtime::Env& env, std::shared_ptr<PinRuntimeControlling> runtime) {
  auto stopRuntime = [runtime = std::move(runtime)]() -> runtime::Async<void> { co_await runtime->stop(); };
  runtime::spawn(env, env.concurrent(), "stop replaced pin runtime", std::move(stopRuntime));
}

void PinCoordinator::start(const PinID& id, CaptureSpec capture, std::optional<AppWindow> window,
                           std::optional<ElementHandle> handle) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr) return;
  if (auto previous = pinSession->detachRuntime()) stopDetached(env_, std::move(previous));

  const int token = ++nextToken_;
  auto events = runtime::Channel<PinEvent>::unbounded();
  auto frames = runtime::Channel<PinEvent>::newestOnly();

  const PinContent content(capture);
  const bool paused = capturePausedFor(id, capture.alert);
  capture.refresh = PinOperations(content, pinCapabilities_()).effectiveRefresh(capture.refresh);

  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  PinRuntimeSetup setup{
      id,
      std::move(capture),
      services_,
      std::move(window),
      handle,
      paused,
      keepsDrawingOffscreen(),
      [events, frames](PinEvent event) {
        if (std::holds_alternative<PinEvent::Frame>(event.value)) {
          frames.send(std::move(event));
        } else {
          events.send(std::move(event));
        }
      },
      [weak, id, token, &env = env_](CaptureRefinement refinement) {
        auto applyRefinement = [weak, id, token, refinement = std::move(refinement)]() -> runtime::Async<void> {
          if (auto self = weak.lock()) self->apply(refinement, id, token);
          co_return;
        };
        runtime::spawn(env, env.mainActor(), "apply capture refinement", std::move(applyRefinement));
      },
      [weak, id, token](AppWindow resolved) {
        if (auto self = weak.lock()) self->handleSourceResolved(id, resolved, token);
      },
  };
  std::shared_ptr<PinRuntimeControlling> runtime = makeRuntime_(std::move(setup));

  RuntimeHandle runtimeHandle{runtime, token, events, frames, {}};
  runtimeHandle.pumps[0] = startPump(id, token, events, "pin event pump");
  runtimeHandle.pumps[1] = startPump(id, token, frames, "pin frame pump");
  pinSession->runtime = std::move(runtimeHandle);

  auto startRuntime = [runtime]() -> runtime::Async<void> { co_await runtime->start(); };
  runtime::spawn(env_, env_.mainActor(), "start pin runtime", std::move(startRuntime));
}

runtime::TaskHandle PinCoordinator::startPump(const PinID& id, int token, runtime::Channel<PinEvent> channel,
                                              std::string_view label) {
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  // The pump holds only the reading end's state weakly through the channel; closing the channel
  // (detaching the runtime) or cancelling the task ends it.
  auto pump = [weak, id, token, channel = std::move(channel)]() -> runtime::Async<void> {
    while (true) {
      auto next = co_await channel.next();
      if (!next) co_return;
      if (auto self = weak.lock()) self->forwardEvent(id, token, *next);
    }
  };
  return runtime::spawn(env_, env_.mainActor(), label, std::move(pump));
}

void PinCoordinator::forwardEvent(const PinID& id, int token, const PinEvent& event) {
  if (!isCurrentRuntime(id, token)) return;
  handleHidingForward(event, id);
  if (onEvent) onEvent(event);
}

void PinCoordinator::handleSourceResolved(const PinID& id, const AppWindow& window, int token) {
  if (!isCurrentRuntime(id, token)) return;
  PinSession* pinSession = session(id);
  if (const CaptureSpec* capture = pinSession->spec.capture();
      capture != nullptr && capture->source.lastWindowID != window.id) {
    pinSession->spec.updateCapture([&](CaptureSpec& edited) { edited.source.lastWindowID = window.id; });
    saveStep();
  }
  bindSource(id, window);
  reconcileLiveRefreshAfterSourceResolved(id);
}

// g++ 12 takes asio's recycling allocator of the locator task's frame for a mismatched delete; the
// frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void PinCoordinator::attachWebLocator(const PinID& id, ElementHandle handle, AppWindow window) {
  if (services_.webElements == nullptr) return;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  auto locator = services_.webElements;
  track(id, [weak, id, handle, window = std::move(window), locator]() -> runtime::Async<void> {
    std::optional<WebLocator> found = co_await locator->webLocator(handle, window);
    if (!found) co_return;
    if (co_await runtime::isCancelled()) co_return;
    std::shared_ptr<PinRuntimeControlling> runtime;
    TargetSpec target;
    {
      auto self = weak.lock();
      if (!self) co_return;
      PinSession* pinSession = self->session(id);
      if (pinSession == nullptr || pinSession->spec.capture() == nullptr) co_return;
      const auto* element = pinSession->spec.capture()->target.as<TargetSpec::Element>();
      if (element == nullptr) co_return;
      ElementFingerprint fingerprint = element->fingerprint;
      fingerprint.web = *found;
      target = TargetSpec::element(std::move(fingerprint));
      pinSession->spec.updateCapture([&](CaptureSpec& capture) { capture.target = target; });
      if (pinSession->runtime) runtime = pinSession->runtime->runtime;
    }
    if (runtime) co_await runtime->updateTarget(target);
    if (auto self = weak.lock()) self->saveStep();
  });
}
#pragma GCC diagnostic pop

}  // namespace zelvora
