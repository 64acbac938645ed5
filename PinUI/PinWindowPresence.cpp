// The pin window's visibility, hover toolbar and click-through in their plain form: the panel shows
// and hides at once, and the toolbar follows the hover without delay.
#include <optional>

#include "PinUI/PinWindowController.hpp"

namespace zelvora {


std::vector<Rect> PinWindowController::screenVisibleFrames() const {
  if (auto delegate = this->delegate()) return delegate->usableScreenVisibleFrames();
  std::vector<Rect> frames;
  for (const auto& screen : ui_.screens().screens()) frames.push_back(screen.visibleFrame);
  return frames;
}

std::vector<Rect> PinWindowController::obstacles() const {
  auto delegate = this->delegate();
  return delegate ? delegate->framesOfOtherPins(id_) : std::vector<Rect>{};
}

double PinWindowController::restAlpha() const { return rawValue(spec_.display.opacity); }

void PinWindowController::placeAccessories() {
  badge_.sync(panel_);
  if (!toolbar_->isShown()) return;
  toolbar_->place(panel_->frame(), std::nullopt, obstacles());
}

void PinWindowController::hoverChanged(bool hovering) {
  if (content_) content_->setHovered(hovering);
  if (auto delegate = this->delegate()) delegate->hoverChanged(id_, hovering);
  if (hovering) {
    showToolbarNow();
  } else {
    hideToolbarNow();
  }
}

void PinWindowController::showToolbarNow() {
  if (!panel_->isVisible() || pendingClose_) return;
  toolbar_->show(panel_->frame(), panel_, std::nullopt, obstacles());
}

void PinWindowController::hideToolbarNow() { toolbar_->hide(false); }

void PinWindowController::suppressToolbarForGesture() {}

void PinWindowController::endToolbarGestureSuppression() {}

void PinWindowController::refreshVisibility() {
  const bool shown = isUserVisible_ && !isSuppressedForExpansion_ && !pendingClose_ && !isClosing_ && !isClosed_;
  if (shown) {
    handleDidShowForAutoSleep();
    panel_->orderFrontRegardless();
  } else {
    handleDidHideForAutoSleep();
    hideToolbarNow();
    panel_->orderOut();
  }
  badge_.sync(panel_);
  syncClickThroughMonitor();
}

void PinWindowController::finishSlideNow() {}

void PinWindowController::setVisible(bool visible) {
  isUserVisible_ = visible;
  refreshVisibility();
}

void PinWindowController::present(std::optional<Point> topLeft) {
  if (topLeft) {
    presentedTopLeft_ = topLeft;
    panel_->setFrameTopLeftPoint(*topLeft);
  } else if (presentedTopLeft_) {
    presentedTopLeft_.reset();
    panel_->setFrameTopLeftPoint(spec_.display.origin());
  }
  placeAccessories();
}

void PinWindowController::slideIn(DockEdge) {
  if (!isUserVisible_) setVisible(true);
}

void PinWindowController::slideOut(DockEdge) {
  if (isUserVisible_) setVisible(false);
}

void PinWindowController::bringToFront() {
  if (isUserVisible_ && !pendingClose_ && !isClosing_) panel_->orderFrontRegardless();
}

void PinWindowController::syncClickThrough(bool) {
  panel_->setIgnoresMouseEvents(clickThroughState_.ignoresMouseEvents());
  clickThroughBadge_->update(clickThroughState_.isEnabled, clickThroughState_.isTemporarilyInteractive);
  syncClickThroughMonitor();
}

void PinWindowController::syncClickThroughMonitor() {
  if (clickThroughState_.isEnabled && isUserVisible_ && !isSuppressedForExpansion_ && !pendingClose_) {
    runtime_.clickThroughMonitor().registerTarget(shared_from_this(), [](const ClickThroughSample&) {});
  } else {
    runtime_.clickThroughMonitor().unregister(this);
  }
}

}  // namespace zelvora
