// When a pin window is on screen: the four reasons (the user's choice, another pin's expansion, a
// pending close, a sent close) give one rule; the deck slides the panel in and out at a screen edge
// and places it at points of its own; screenshots may be told to leave the pin out.
#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinWindowController.hpp"

namespace zelvora {

namespace {

// A slide in covers most of its way at once and comes to rest softly.
constexpr ui::CubicBezier slideInCurve{0.2, 0.9, 0.3, 1.0};

Rect offsetX(Rect frame, double dx) {
  frame.origin.x += dx;
  return frame;
}

}  // namespace

bool PinWindowController::isShownByRule() const {
  return isUserVisible_ && !isSuppressedForExpansion_ && !pendingClose_ && !isClosing_ && !isClosed_;
}

void PinWindowController::refreshVisibility() {
  if (isShownByRule()) {
    handleDidShowForAutoSleep();
    panel_->orderFrontRegardless();
    badge_.sync(panel_);
    syncClickThroughMonitor();
    return;
  }
  // A hidden pin stops peeking: when it shows again it lets clicks through until Option is held.
  clickThroughState_.isTemporarilyInteractive = false;
  applyClickThroughState();
  syncClickThroughMonitor();
  handleDidHideForAutoSleep();
  panel_->orderOut();
  detachBadge();
  hideToolbarNow();
}

void PinWindowController::settlePanel(const Rect& frame, double alpha) {
  // A zero-length animation replaces a running one, whose value would otherwise come back.
  panel_->animateFrame(frame, runtime::Duration::zero(), ui::CubicBezier::linear());
  panel_->animateAlpha(alpha, runtime::Duration::zero(), ui::CubicBezier::linear());
  panel_->setFrame(frame);
  panel_->setAlphaValue(alpha);
}

Rect PinWindowController::homeFrame() const {
  const Size size = panel_->targetFrame().size;
  const Point topLeft = presentedTopLeft_.value_or(spec_.display.origin());
  return Rect(Point{topLeft.x, topLeft.y - size.height}, size);
}

double PinWindowController::slideTravel(DockEdge edge) const {
  if (ui_.prefersReducedMotion()) return 0;
  return edge == DockEdge::left ? -PinMotion::deckSlideTravel : PinMotion::deckSlideTravel;
}

void PinWindowController::detachBadge() {
  if (auto parent = badge_.panel()->parent()) parent->removeChildWindow(badge_.panel());
  badge_.panel()->orderOut();
}

void PinWindowController::setVisible(bool visible) {
  ++slideGeneration_;
  if (isSliding_) {
    isSliding_ = false;
    settlePanel(homeFrame(), restAlpha());
  }
  isUserVisible_ = visible;
  refreshVisibility();
}

void PinWindowController::setSuppressedForExpansion(bool suppressed) {
  if (isSuppressedForExpansion_ == suppressed) return;
  isSuppressedForExpansion_ = suppressed;
  refreshVisibility();
}

void PinWindowController::slideIn(DockEdge edge) {
  if (isUserVisible_) return;
  const std::uint64_t generation = ++slideGeneration_;
  const Rect current = panel_->targetFrame();
  const Rect target =
      presentedTopLeft_ ? Rect(Point{presentedTopLeft_->x, presentedTopLeft_->y - current.height()}, current.size)
                        : current;
  const double alpha = restAlpha();
  settlePanel(offsetX(target, slideTravel(edge)), 0);
  isSliding_ = true;
  isUserVisible_ = true;
  refreshVisibility();
  detachBadge();

  const runtime::Duration duration = PinMotion::duration(PinMotion::deckSlideInDuration);
  panel_->animateFrame(target, duration, slideInCurve);
  panel_->animateAlpha(alpha, duration, slideInCurve);
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  slideCompletion_ = ui_.queue().after(duration, [weak, generation, target, alpha] {
    auto self = weak.lock();
    if (!self || self->slideGeneration_ != generation) return;
    self->isSliding_ = false;
    self->settlePanel(target, alpha);
    self->placeAccessories();
    self->badge_.sync(self->panel_);
  });
}

void PinWindowController::slideOut(DockEdge edge) {
  if (!isUserVisible_) return;
  const std::uint64_t generation = ++slideGeneration_;
  isUserVisible_ = false;
  isSliding_ = true;
  // The panel stays on screen while it slides; the visibility rule catches up at the end.
  hideToolbarNow();
  detachBadge();
  const Rect start = panel_->targetFrame();

  const runtime::Duration duration = PinMotion::duration(PinMotion::deckSlideOutDuration);
  panel_->animateFrame(offsetX(start, slideTravel(edge)), duration, ui::CubicBezier::easeIn());
  panel_->animateAlpha(0, duration, ui::CubicBezier::easeIn());
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  slideCompletion_ = ui_.queue().after(duration, [weak, generation, start] {
    auto self = weak.lock();
    if (!self || self->slideGeneration_ != generation) return;
    self->isSliding_ = false;
    self->refreshVisibility();
    self->settlePanel(start, self->restAlpha());
    // A presented point given up while the panel slid out is released now.
    if (self->presentedTopLeft_ && (self->isUserVisible_ || !self->panel_->isVisible())) {
      self->presentedTopLeft_.reset();
      self->reconcileScreenPlacement();
    }
  });
}

void PinWindowController::finishSlideNow() {
  // Only a slide in is cut short: the user reached for a pin that is arriving.
  if (!isSliding_ || !isUserVisible_) return;
  ++slideGeneration_;
  isSliding_ = false;
  settlePanel(homeFrame(), restAlpha());
  placeAccessories();
  badge_.sync(panel_);
}

void PinWindowController::present(std::optional<Point> topLeft) {
  if (topLeft) {
    if (presentedTopLeft_ == topLeft) return;
    presentedTopLeft_ = topLeft;
    panel_->setFrameTopLeftPoint(*topLeft);
    placeAccessories();
    return;
  }
  if (!presentedTopLeft_) return;
  // While the panel slides out it stays where the deck put it; the slide's end gives the place back.
  if (!isUserVisible_ && panel_->isVisible()) return;
  presentedTopLeft_.reset();
  reconcileScreenPlacement();
}

void PinWindowController::move(Point topLeft) {
  toolbar_->hide(false);
  panel_->setFrameTopLeftPoint(topLeft);
  placeAccessories();
}

void PinWindowController::bringToFront() {
  // A pin hidden for any reason (also for an expansion or a close that can be undone) stays hidden.
  if (!isShownByRule()) return;
  panel_->orderFrontRegardless();
  panel_->makeKey();
}

bool PinWindowController::isHiddenFromScreenshots() const {
  return panel_->sharingType() == ui::SharingType::none;
}

void PinWindowController::setHiddenFromScreenshots(bool hidden) {
  panel_->setSharingType(hidden ? ui::SharingType::none : ui::SharingType::readOnly);
  badge_.panel()->setSharingType(panel_->sharingType());
}

}  // namespace zelvora
