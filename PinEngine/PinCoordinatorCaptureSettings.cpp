// The coordinator's capture settings of running pins (change alerts, following content, the
// capture pause) and the refinements a runtime reports about its own target.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::setChangeAlert(const PinID& id, ChangeAlert alert) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.isFrozen() || pinSession->spec.capture() == nullptr) return;
  if (pinSession->spec.capture()->alert == alert) return;
  pinSession->spec.updateCapture([alert](CaptureSpec& capture) { capture.alert = alert; });
  saveStep();

  pinSession = session(id);
  if (pinSession == nullptr || !pinSession->runtime) return;
  auto runtime = pinSession->runtime->runtime;
  std::weak_ptr<PinCoordinator> weak = weak_from_this();
  track(id, [weak, id, runtime, alert]() -> runtime::Async<void> {
    co_await runtime->updateAlert(alert);
    // Decided when it is sent, not when the alert changed: a pause or a hiding of the same turn
    // has sent its own answer meanwhile, and a stale one sent after it would undo it.
    auto self = weak.lock();
    if (!self) co_return;
    const PinSession* current = self->session(id);
    if (current == nullptr || current->spec.capture() == nullptr || !self->runs(id, runtime.get())) co_return;
    const bool paused = self->capturePausedFor(id, current->spec.capture()->alert);
    self.reset();
    co_await runtime->setPaused(paused);
  });
}

void PinCoordinator::setFollowContent(const PinID& id, bool follows) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr || pinSession->spec.isFrozen() || pinSession->spec.capture() == nullptr) return;
  const CaptureSpec& capture = *pinSession->spec.capture();
  if (!capture.canFollowContent() || capture.followsContent == follows) return;

  Rect region;
  if (const auto* fixed = capture.target.as<TargetSpec::FixedRegion>()) region = fixed->region;
  if (const auto* anchored = capture.target.as<TargetSpec::TextAnchored>()) region = anchored->region;
  // The anchor goes either way: a runtime that follows content finds it again by itself.
  pinSession->spec.updateCapture([&](CaptureSpec& edited) {
    edited.target = TargetSpec::fixedRegion(region);
    edited.followsContent = follows;
  });
  saveStep();
  restartCapture(id);
}

void PinCoordinator::setCapturePaused(bool paused) {
  if (capturePaused_ == paused) return;
  capturePaused_ = paused;
  std::unordered_set<PinID> all;
  for (const auto& [id, pinSession] : sessions_) all.insert(id);
  applyCapturePause(all);
}

void PinCoordinator::setHiddenPins(std::unordered_set<PinID> pins) {
  if (pins == hiddenPins_) return;
  std::unordered_set<PinID> changed;
  for (const PinID& id : pins) {
    if (!hiddenPins_.contains(id)) changed.insert(id);
  }
  for (const PinID& id : hiddenPins_) {
    if (!pins.contains(id)) changed.insert(id);
  }
  hiddenPins_ = std::move(pins);
  applyCapturePause(changed);
}

void PinCoordinator::applyCapturePause(const std::unordered_set<PinID>& ids) {
  for (const PinID& id : ids) {
    const PinSession* pinSession = session(id);
    if (pinSession == nullptr || pinSession->spec.capture() == nullptr || !pinSession->runtime) continue;
    const bool paused = capturePausedFor(id, pinSession->spec.capture()->alert);
    auto runtime = pinSession->runtime->runtime;
    track(id, [runtime, paused]() -> runtime::Async<void> { co_await runtime->setPaused(paused); });
  }
}

void PinCoordinator::apply(const CaptureRefinement& refinement, const PinID& id, int token) {
  if (!isCurrentRuntime(id, token)) return;
  const PinSession* pinSession = session(id);
  const CaptureSpec* capture = pinSession->spec.capture();
  if (refinement.kind() != CaptureRefinement::Kind::droppedWindowSizedAnchor &&
      (capture == nullptr || !capture->followsContent)) {
    return;
  }
  update(id, [&refinement](PinSpec& spec) {
    spec.updateCapture([&refinement](CaptureSpec& edited) {
      if (refinement.kind() == CaptureRefinement::Kind::noAnchor) {
        edited.followsContent = false;
      } else {
        edited.target = refinement.target();
      }
    });
  });
}

}  // namespace zelvora
