// What sits around a pin window's panel and when: the status badge follows the panel, the
// click-through badge fills the content, and the hover toolbar shows after a short hover and hides
// after a grace, unless the pointer went on into the toolbar. A hovered web pin takes the keyboard.
// A click-through pin lets clicks pass until the user holds Option over it.
#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinToolbarPlacement.hpp"
#include "PinUI/PinWindowController.hpp"
#include "PinUI/ScreenPlacement.hpp"

namespace zelvora {

void PinWindowController::placeAccessories() {
  // The badge keeps away while the panel slides; the slide's end brings it back.
  if (!isSliding_) badge_.sync(panel_);
  if (content_) {
    clickThroughBadge_->layoutIn(content_->bounds());
  } else if (const auto& view = panel_->contentView()) {
    clickThroughBadge_->layoutIn(view->bounds());
  } else {
    clickThroughBadge_->layoutIn(Rect{});
  }
  if (!toolbar_->isShown()) return;
  const Rect frame = panel_->frame();
  toolbar_->place(frame, ScreenPlacement::nearestScreen(frame, screenVisibleFrames()), obstacles());
}

// --- Hover ---

void PinWindowController::hoverChanged(bool hovering) {
  if (auto delegate = this->delegate()) delegate->hoverChanged(id_, hovering);
  hideToolbarWork_.cancel();
  if (!hovering) {
    showToolbarWork_.cancel();
    scheduleToolbarHide();
    return;
  }
  if (panel_->ignoresMouseEvents()) return;
  focusWebCardOnHover();
  if (!toolbar_->isShown()) scheduleToolbarShow();
}

void PinWindowController::scheduleToolbarShow() {
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  showToolbarWork_ = ui_.queue().after(PinMotion::duration(PinMotion::hoverIntentDelay), [weak] {
    auto self = weak.lock();
    // A pass that left the pin before the delay ended shows nothing.
    if (self && self->panel_->frame().contains(self->ui_.pointer().mouseLocation())) self->showToolbarNow();
  });
}

void PinWindowController::scheduleToolbarHide() {
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  hideToolbarWork_ = ui_.queue().after(PinMotion::duration(PinMotion::hoverExitGrace), [weak] {
    if (auto self = weak.lock()) self->hideToolbarAfterGrace();
  });
}

void PinWindowController::hideToolbarAfterGrace() {
  if (toolbar_->isMenuOpen() || isMouseOverPinOrToolbar()) return;
  if (content_) content_->setHovered(false);
  toolbar_->hide(true);
  if (!isKeyFromHover_) return;
  isKeyFromHover_ = false;
  if (panel_->isKeyWindow()) panel_->resignKey();
}

bool PinWindowController::isMouseOverPinOrToolbar() const { return keepsHover(ui_.pointer().mouseLocation()); }

bool PinWindowController::keepsHover(Point location) const {
  if (!toolbar_->isShown()) return panel_->frame().contains(location);
  return PinToolbarPlacement::keepsHover(location, panel_->frame(), toolbar_->contentFrame());
}

void PinWindowController::showToolbarNow() {
  if (!panel_->isVisible() || pendingClose_ || isToolbarSuppressedByGesture_ || panel_->ignoresMouseEvents()) return;
  if (content_) content_->setHovered(true);
  const Rect frame = panel_->frame();
  toolbar_->show(frame, panel_, ScreenPlacement::nearestScreen(frame, screenVisibleFrames()), obstacles());
}

void PinWindowController::hideToolbarNow() {
  showToolbarWork_.cancel();
  hideToolbarWork_.cancel();
  if (content_) content_->setHovered(false);
  toolbar_->hide(false);
}

void PinWindowController::focusWebCardOnHover() {
  if (!webContent() || !panel_->isVisible() || panel_->isKeyWindow()) return;
  isKeyFromHover_ = panel_->makeKey() && panel_->isKeyWindow();
}

// --- Gestures ---

void PinWindowController::suppressToolbarForGesture() {
  if (isToolbarSuppressedByGesture_) return;
  isToolbarSuppressedByGesture_ = true;
  showToolbarWork_.cancel();
  hideToolbarWork_.cancel();
  toolbar_->hide(false);
}

void PinWindowController::endToolbarGestureSuppression() {
  isToolbarSuppressedByGesture_ = false;
  if (panel_->frame().contains(ui_.pointer().mouseLocation())) {
    showToolbarNow();
  } else if (content_) {
    content_->setHovered(false);
  }
}

// --- Click-through ---

void PinWindowController::applyClickThroughState() {
  panel_->setIgnoresMouseEvents(clickThroughState_.ignoresMouseEvents());
  clickThroughBadge_->update(clickThroughState_.isEnabled, clickThroughState_.isTemporarilyInteractive);
}

void PinWindowController::syncClickThroughEffect(bool justEnabled) {
  applyClickThroughState();
  if (panel_->ignoresMouseEvents()) hideToolbarNow();
  if (justEnabled && content_) content_->showNotice(L10n::ClickThrough(l10n_).enabled());
  syncClickThroughMonitor();
}

void PinWindowController::syncClickThroughMonitor() {
  auto& monitor = runtime_.clickThroughMonitor();
  if (!clickThroughState_.isEnabled || !isUserVisible_ || isSuppressedForExpansion_ || pendingClose_) {
    monitor.unregister(this);
    return;
  }
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  monitor.registerTarget(shared_from_this(), [weak](const ClickThroughSample& sample) {
    if (auto self = weak.lock()) self->handleClickThroughSample(sample);
  });
}

void PinWindowController::handleClickThroughSample(const ClickThroughSample& sample) {
  if (!isUserVisible_ || isSuppressedForExpansion_ || pendingClose_) return;
  const bool pointerInPin = panel_->frame().contains(sample.mouseLocation);
  const bool changed = clickThroughState_.update({
      .optionHeld = sample.optionHeld,
      .pointerInPin = pointerInPin,
      .pointerInPinOrToolbar = toolbar_->isShown() ? keepsHover(sample.mouseLocation) : pointerInPin,
      .isInteracting = toolbar_->isMenuOpen() || isToolbarSuppressedByGesture_ || movedSinceMouseDown_,
      .mouseButtonPressed = sample.mouseButtonPressed,
  });
  if (!changed) return;
  applyClickThroughState();
  if (clickThroughState_.isTemporarilyInteractive) {
    showToolbarNow();
  } else {
    hideToolbarNow();
  }
}

}  // namespace zelvora
