// The pin window's engine feed (states, frames, notices, activity, messages), its frozen content
// and the pass-throughs to a web pin's view.
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinWindowController.hpp"

namespace zelvora {

// --- States ---

void PinWindowController::update(PinState state) {
  if (isClosed_) return;
  lastLiveState_ = state;
  if (auto capture = captureContent()) capture->setState(state);
  updateStateAccessories(state);
}

void PinWindowController::updateStateAccessories(PinState state) {
  toolbar_->setState(state);
  if (spec_.isFrozen()) {
    showFrozenLook();
  } else if (!badge_.isFrozen) {
    badge_.dot()->update(indicator(state), true);
  }
}

void PinWindowController::showFrozenLook() {
  badge_.isFrozen = true;
  badge_.dot()->setHidden(true);
  badge_.frozenBadge()->setHidden(false);
  badge_.dot()->update(StatusIndicator::neutral, false);
}

void PinWindowController::showLiveLook() {
  badge_.isFrozen = false;
  badge_.dot()->setHidden(false);
  badge_.frozenBadge()->setHidden(true);
  badge_.dot()->update(indicator(lastLiveState_), true);
}

// --- Frames, notices, activity, messages ---

void PinWindowController::show(const CapturedFrame& frame) {
  if (isClosed_ || spec_.isFrozen()) return;
  if (auto capture = captureContent()) capture->show(frame);
  if (frame.region.size != contentSize_) {
    zoomSession_.reset();
    contentSize_ = frame.region.size;
    resize();
  }
}

void PinWindowController::show(PinNotice notice) {
  if (isClosed_ || !content_) return;
  const L10n::PinNotice texts(l10n_);
  switch (notice) {
    case PinNotice::refreshDowngraded:
      content_->showNotice(texts.refreshDowngraded());
      return;
    case PinNotice::noTextAnchor:
      content_->showNotice(texts.noTextAnchor());
      return;
  }
}

void PinWindowController::show(const PinActivity& activity) {
  auto capture = captureContent();
  if (isClosed_ || !capture) return;
  const L10n::PinActivity texts(l10n_);
  switch (activity.kind()) {
    case PinActivity::Kind::changed:
      capture->flashAttention(texts.changed());
      return;
    case PinActivity::Kind::settled:
      capture->flashAttention(texts.settled(activity.settledSeconds().value_or(0)));
      return;
  }
}

void PinWindowController::showMessage(const std::string& message, std::optional<StatusIndicator> indicator) {
  if (isClosed_ || !content_) return;
  if (auto capture = captureContent()) {
    capture->show(message, indicator);
  } else {
    content_->showNotice(message);
  }
}

// --- Freezing ---

void PinWindowController::showFrozenImage(ImageRef image) {
  frozenImage_ = std::move(image);
  auto capture = captureContent();
  if (spec_.isFrozen() && capture && frozenImage_) showFrozenStill(*capture);
}

void PinWindowController::setRefreshingFrozen(bool refreshing) {
  if (auto capture = captureContent()) capture->setShimmering(refreshing);
  toolbar_->setRefreshingFrozen(refreshing);
}

void PinWindowController::captureFreezeSnapshot(std::function<void(ImageRef, Size)> completion) {
  if (spec_.frozen) {
    completion(frozenImage_, spec_.frozen->contentSize);
    return;
  }
  if (webSleepState_.phase != WebSleepPhase::awake) {
    completion(webSleepState_.image, webSleepState_.contentSize);
    return;
  }
  if (auto web = webContent()) {
    const Rect frame = panel_->frame();
    const double zoom = spec_.display.zoom();
    const Size size = web->isExpanded() ? Size{frame.size.width / zoom, frame.size.height / zoom} : contentSize_;
    web->takeFullResolutionSnapshot(false, [completion = std::move(completion), size](ImageRef image) {
      completion(std::move(image), size);
    });
    return;
  }
  if (auto capture = captureContent(); capture && capture->currentFrame()) {
    const CapturedFrame& frame = *capture->currentFrame();
    if (ImageRef image = frame.makeImage()) {
      completion(std::move(image), frame.region.size);
      return;
    }
  }
  completion(nullptr, contentSize_);
}

// --- Web pins ---

void PinWindowController::makeWebThumbnail(int maxPixelLongSide, std::function<void(ImageRef)> completion) {
  if (auto web = webContent()) {
    web->takeThumbnail(maxPixelLongSide, std::move(completion));
  } else {
    completion(nullptr);
  }
}

void PinWindowController::reloadWeb() {
  if (auto web = webContent()) web->reload();
}

void PinWindowController::applyMirror(const WebMirrorEvent& event) {
  if (auto web = webContent()) web->applyMirror(event);
}

WebSessionApplyResult PinWindowController::applyWebSession(const WebSessionSnapshot& snapshot) {
  auto web = webContent();
  return web ? web->applySession(snapshot) : WebSessionApplyResult::rejected;
}

}  // namespace zelvora

namespace zelvora {

void PinWindowController::openWebPinInBrowser() {
  const auto* web = spec_.content.web();
  if (!web || !runtime_.pageOpener) return;
  runtime_.pageOpener->open(web->url, web->browserBundleID);
}

}  // namespace zelvora
