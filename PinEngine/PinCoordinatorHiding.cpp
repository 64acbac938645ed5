// The coordinator's side of source hiding: each capture pin's binding follows its runtime, the
// auto-hide flag is stored and handed on, a pin's report that its source was hidden reaches the
// take-over, a source is expanded over its pin, and the hidden-source snapshots reach the shell.
// Every piece of work holds the coordinator weakly and checks, after each wait, that the pin still
// has the runtime (and, where it matters, the binding) it started with.
#include <utility>

#include "PinCore/PinOperations.hpp"
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

namespace {

// Where the pin's content stands in its source window before any frame has said so.
Rect targetRegion(const CaptureSpec& capture) {
  const TargetSpec& target = capture.target;
  if (const auto* element = target.as<TargetSpec::Element>()) return element->fingerprint.frameInWindow;
  if (const auto* anchored = target.as<TargetSpec::AnchoredRegion>()) {
    const Point anchorOrigin = anchored->anchor.frameInWindow.origin;
    return anchored->offset.offsetBy(anchorOrigin.x, anchorOrigin.y);
  }
  if (const auto* fixed = target.as<TargetSpec::FixedRegion>()) return fixed->region;
  if (const auto* text = target.as<TargetSpec::TextAnchored>()) return text->region;
  return Rect(Point{0, 0}, capture.source.windowSize);
}

}  // namespace

PinCoordinator::HidingTask PinCoordinator::startHidingTask(std::string_view label,
                                                           runtime::UniqueFunction<runtime::Async<void>()> work) {
  runtime::SharedResult<bool> finished;
  auto body = [work = std::move(work), finished]() mutable -> runtime::Async<void> {
    co_await work();
    finished.fulfil(true);
  };
  runtime::TaskHandle handle = runtime::spawn(env_, env_.mainActor(), label, std::move(body));
  return HidingTask{std::move(handle), std::move(finished)};
}

bool PinCoordinator::allowsAutoHide(const PinSpec& spec) const {
  return PinOperations(spec.content, pinCapabilities_()).autoHideSource.isAllowed();
}

bool PinCoordinator::runs(const PinID& id, const PinRuntimeControlling* runtime) const {
  const PinSession* pinSession = session(id);
  return pinSession != nullptr && pinSession->runtime && pinSession->runtime->runtime.get() == runtime;
}

bool PinCoordinator::stillWantsAutoHide(const PinID& id, const PinRuntimeControlling* runtime, bool enabled) const {
  if (!runs(id, runtime)) return false;
  const CaptureSpec* capture = session(id)->spec.capture();
  return capture != nullptr && capture->autoHideSource == enabled;
}

bool PinCoordinator::stillBound(const PinID& id, int token, std::uint32_t windowID) const {
  const PinSession* pinSession = session(id);
  return pinSession != nullptr && pinSession->runtime && pinSession->runtime->token == token &&
         pinSession->hidingBinding && pinSession->hidingBinding->windowID == windowID;
}

std::optional<PinCoordinator::HidingTask> PinCoordinator::bindSource(const PinID& id, const AppWindow& window) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || !pinSession->runtime) return std::nullopt;
  if (pinSession->spec.webPin() != nullptr) return std::nullopt;
  // Widgets are never hidden; a binding left from before goes.
  if (window.isDesktopWidget) return unbindSource(id);
  bindCoveredSource(id, window);
  if (hiding_ == nullptr) return std::nullopt;

  const int token = pinSession->runtime->token;
  if (auto& existing = pinSession->hidingBinding) {
    if (existing->windowID == window.id && existing->runtimeToken == token) return existing->task;
    existing->task.handle.cancel();
  }

  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  auto bind = [weak, id, token, hiding = hiding_, window]() -> runtime::Async<void> {
    const bool cancelled = co_await runtime::isCancelled();
    if (cancelled) co_return;
    bool autoHide = false;
    {
      auto self = weak.lock();
      if (!self) co_return;
      const PinSession* current = self->session(id);
      if (current == nullptr || !current->runtime || current->runtime->token != token) co_return;
      const CaptureSpec* capture = current->spec.capture();
      if (capture == nullptr) co_return;
      // Read now: a change made after the binding was asked for must reach source hiding.
      autoHide = capture->autoHideSource && self->allowsAutoHide(current->spec);
    }
    co_await hiding->bindPin(id, window, autoHide);
  };
  HidingTask task = startHidingTask("bind pin source", std::move(bind));
  if (PinSession* current = session(id)) current->hidingBinding = HidingBinding{window.id, token, task};
  return task;
}

std::optional<PinCoordinator::HidingTask> PinCoordinator::unbindSource(const PinID& id) {
  std::optional<HidingBinding> binding;
  if (PinSession* pinSession = session(id)) {
    binding = std::move(pinSession->hidingBinding);
    pinSession->hidingBinding.reset();
  }
  return unbindSource(id, std::move(binding));
}

std::optional<PinCoordinator::HidingTask> PinCoordinator::unbindSource(const PinID& id,
                                                                       std::optional<HidingBinding> binding) {
  if (coveredSources_ != nullptr) coveredSources_->unbind(id);
  if (!binding || hiding_ == nullptr) return std::nullopt;
  binding->task.handle.cancel();
  auto unbind = [hiding = hiding_, id]() -> runtime::Async<void> { co_await hiding->unbindPin(id); };
  return startHidingTask("unbind pin source", std::move(unbind));
}

void PinCoordinator::toggleAutoHideSource(const PinID& id) {
  const PinSession* pinSession = session(id);
  if (pinSession == nullptr) return;
  const CaptureSpec* capture = pinSession->spec.capture();
  if (capture == nullptr) return;
  setAutoHideSource(id, !capture->autoHideSource);
}

void PinCoordinator::setAutoHideSource(const PinID& id, bool enabled) {
  PinSession* pinSession = session(id);
  if (hiding_ == nullptr || pinSession == nullptr || pinSession->spec.isFrozen() || !allowsAutoHide(pinSession->spec)) {
    return;
  }
  pinSession->spec.updateCapture([enabled](CaptureSpec& capture) { capture.autoHideSource = enabled; });
  saveStep();

  pinSession = session(id);
  if (pinSession == nullptr || !pinSession->runtime) return;  // the flag is read when the window binds
  std::shared_ptr<PinRuntimeControlling> runtime = pinSession->runtime->runtime;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  track(id, [weak, id, runtime, hiding = hiding_, enabled]() -> runtime::Async<void> {
    std::optional<AppWindow> window = co_await runtime->sourceWindow();
    std::optional<HidingTask> binding;
    {
      auto self = weak.lock();
      // A later change owns the flag now.
      if (!self || !self->stillWantsAutoHide(id, runtime.get(), enabled)) co_return;
      if (window) binding = self->bindSource(id, *window);
    }
    if (binding) {
      const auto bound = co_await binding->finished.value();
      (void)bound;
      auto self = weak.lock();
      if (!self || !self->stillWantsAutoHide(id, runtime.get(), enabled)) co_return;
    }
    const std::optional<AppWindow> noFallbackWindow;
    co_await hiding->setAutoHide(enabled, id, noFallbackWindow);
  });
}

void PinCoordinator::setTakeOverSystemHiding(bool enabled) {
  if (hiding_ == nullptr) return;
  auto change = [hiding = hiding_, enabled]() -> runtime::Async<void> {
    co_await hiding->setTakeOverSystemHiding(enabled);
  };
  runtime::spawn(env_, env_.mainActor(), "set take-over of system hiding", std::move(change));
}

runtime::Async<void> PinCoordinator::restoreAllHiddenSources() {
  if (hiding_ == nullptr) co_return;
  std::shared_ptr<SourceHidingPort> hiding = hiding_;
  const std::set<PinID> turnedOff = co_await hiding->restoreAllHidden();
  bool changed = false;
  for (const PinID& id : turnedOff) {
    PinSession* pinSession = session(id);
    if (pinSession == nullptr) continue;
    const CaptureSpec* capture = pinSession->spec.capture();
    if (capture == nullptr || !capture->autoHideSource) continue;
    pinSession->spec.updateCapture([](CaptureSpec& edited) { edited.autoHideSource = false; });
    changed = true;
  }
  if (changed) saveStep();
}

void PinCoordinator::observeHiddenSources() {
  if (hiding_ == nullptr) return;
  // Newest only: a burst of changes while the main actor is busy costs it one update.
  auto stream = runtime::Channel<HiddenSourcesSnapshot>::newestOnly();
  hiddenSourcesStream_ = stream;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  auto read = [weak, stream]() -> runtime::Async<void> {
    while (true) {
      auto next = co_await stream.next();
      if (!next) co_return;
      auto self = weak.lock();
      if (!self) co_return;
      self->receiveHiddenSources(*next);
    }
  };
  hiddenSourcesReader_ = runtime::spawn(env_, env_.mainActor(), "hidden sources reader", std::move(read));

  auto install = [hiding = hiding_, stream]() -> runtime::Async<void> {
    SourceHidingPort::HiddenSourcesObserver observer = [stream](const HiddenSourcesSnapshot& snapshot) {
      stream.send(snapshot);
    };
    // Installing calls the observer with the standing snapshot, on source hiding's side; the answer
    // is not sent again from here, where it could overwrite a newer one published meanwhile.
    (void)co_await hiding->observeHiddenSources(std::move(observer));
  };
  runtime::spawn(env_, env_.mainActor(), "observe hidden sources", std::move(install));
}

void PinCoordinator::receiveHiddenSources(const HiddenSourcesSnapshot& snapshot) {
  if (snapshot == hiddenSources_) return;
  hiddenSources_ = snapshot;
  if (onHiddenSourcesChanged) onHiddenSourcesChanged(snapshot);
}

void PinCoordinator::handleHidingForward(const PinEvent& event, const PinID& id) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || !pinSession->runtime) return;
  const CaptureSpec* capture = pinSession->spec.capture();
  if (capture == nullptr || capture->source.isDesktopWidget()) return;

  if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) {
    pinSession->lastTargetRegion = frame->frame.region;
  } else if (const auto* state = std::get_if<PinEvent::State>(&event.value);
             state != nullptr && state->state == PinState::sourceHidden) {
    reportSourceHidden(id, *pinSession->runtime);
  }
}

void PinCoordinator::reportSourceHidden(const PinID& id, const RuntimeHandle& runtime) {
  const PinSession* pinSession = session(id);
  if (hiding_ == nullptr || pinSession == nullptr || !pinSession->hidingBinding) return;
  const HidingBinding& binding = *pinSession->hidingBinding;
  // A report of a runtime the binding was not made for says nothing about the bound window.
  if (binding.runtimeToken != runtime.token) return;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  track(id, [weak, id, token = runtime.token, windowID = binding.windowID, bound = binding.task.finished,
             hiding = hiding_]() -> runtime::Async<void> {
    // The binding must be in place before source hiding can take the window over.
    const auto finished = co_await bound.value();
    (void)finished;
    {
      auto self = weak.lock();
      if (!self || !self->stillBound(id, token, windowID)) co_return;
    }
    co_await hiding->handlePinReportedHidden(id);
  });
}

void PinCoordinator::expandSourceInPlace(const PinID& id, Rect pinFrame, std::shared_ptr<WindowControl> fallbackControl) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || !pinSession->runtime) return;
  const CaptureSpec* capture = pinSession->spec.capture();
  if (capture == nullptr) return;
  std::shared_ptr<PinRuntimeControlling> runtime = pinSession->runtime->runtime;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();

  if (hiding_ == nullptr) {
    if (fallbackControl == nullptr) return;
    track(id, [weak, id, runtime, fallbackControl]() -> runtime::Async<void> {
      std::optional<AppWindow> window = co_await runtime->sourceWindow();
      if (!window) co_return;
      {
        auto self = weak.lock();
        if (!self || !self->runs(id, runtime.get())) co_return;
      }
      co_await fallbackControl->bringToFront(*window);
    });
    return;
  }

  const Rect region = pinSession->lastTargetRegion ? *pinSession->lastTargetRegion : targetRegion(*capture);
  track(id, [weak, id, runtime, hiding = hiding_, region, pinFrame]() -> runtime::Async<void> {
    std::optional<AppWindow> window = co_await runtime->sourceWindow();
    if (!window) co_return;
    std::optional<HidingTask> binding;
    {
      auto self = weak.lock();
      if (!self || !self->runs(id, runtime.get())) co_return;
      binding = self->bindSource(id, *window);
    }
    if (!binding) co_return;
    const auto bound = co_await binding->finished.value();
    (void)bound;
    const bool cancelled = co_await runtime::isCancelled();
    if (cancelled) co_return;
    {
      auto self = weak.lock();
      if (!self || !self->runs(id, runtime.get())) co_return;
      const PinSession* current = self->session(id);
      if (!current->hidingBinding || current->hidingBinding->windowID != window->id) co_return;
    }
    co_await hiding->expandInPlace(id, *window, region, pinFrame);
  });
}

}  // namespace zelvora
