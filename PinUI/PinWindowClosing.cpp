// Closing a pin with undo: the pin fades out and a toast with an undo button and a countdown takes
// its toolbar's place (or the middle of the pin); the close is sent only when the countdown runs
// out. Until then the pin counts as hidden and an undo brings it back at its opacity level. A close
// still pending when the application quits is never sent, so the pin comes back at the next start.
#include <chrono>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinWindowController.hpp"
#include "PinUI/PinWindowGeometry.hpp"
#include "PinUI/ScreenPlacement.hpp"

namespace zelvora {

namespace {

runtime::Duration seconds(double value) {
  return std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(value));
}

const runtime::Duration fadeDuration = seconds(PinMotion::pinFadeDuration);
const ui::CubicBezier fadeCurve = ui::CubicBezier::easeInEaseOut();

}  // namespace

void PinWindowController::beginPendingClose() {
  if (pendingClose_ || isClosing_ || isClosed_) return;
  const std::optional<Rect> toolbarFrame =
      toolbar_->isShown() ? std::optional<Rect>(toolbar_->contentFrame()) : std::nullopt;
  const Rect pinFrame = panel_->frame();
  hideToolbarNow();

  auto toast = UndoCloseToast::make(ui_, l10n_);
  pendingClose_ = PendingClose{toast, {}, {}};

  syncClickThroughMonitor();
  if (auto parent = badge_.panel()->parent()) parent->removeChildWindow(badge_.panel());
  badge_.panel()->orderOut();

  // The panel fades first and leaves the screen once the fade is over.
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  panel_->animateAlpha(0, fadeDuration, fadeCurve);
  pendingClose_->fadeOut = ui_.queue().after(fadeDuration, [weak] {
    auto self = weak.lock();
    if (self && self->pendingClose_) self->refreshVisibility();
  });

  const Size size = toast->capsule()->preferredSize();
  const Rect frame = PinWindowGeometry::undoCloseFrame(size, pinFrame, toolbarFrame,
                                                       ScreenPlacement::nearestScreen(pinFrame, screenVisibleFrames()));
  // The toast grows out of the pin's side: from its top edge when the toolbar hung below or inside.
  const auto pivot = toolbarFrame && toolbarFrame->minY() < pinFrame.maxY() ? HUDFloatingPanel::Pivot::top
                                                                             : HUDFloatingPanel::Pivot::bottom;
  toast->onUndo = [weak] {
    if (auto self = weak.lock()) self->undoPendingClose();
  };
  toast->floating()->setContentFrame(frame);
  toast->floating()->show(nullptr, pivot);
  toast->capsule()->startCountdown(PinMotion::undoCloseWindow);

  pendingClose_->work = ui_.queue().after(seconds(PinMotion::undoCloseWindow), [weak] {
    if (auto self = weak.lock()) self->expirePendingClose();
  });
}

void PinWindowController::expirePendingClose() {
  if (!pendingClose_) return;
  dismissPendingClose();
  isClosing_ = true;
  send(PinAction::close());
}

void PinWindowController::dismissPendingClose() {
  leavingToast_ = pendingClose_->toast;
  pendingClose_.reset();
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  std::weak_ptr<UndoCloseToast> leaving = leavingToast_;
  leavingToast_->floating()->hide(true, HUDFloatingPanel::Pivot::bottom, [weak, leaving] {
    auto self = weak.lock();
    if (self && self->leavingToast_ == leaving.lock()) self->leavingToast_.reset();
  });
}

void PinWindowController::undoPendingClose() {
  if (!pendingClose_) return;
  dismissPendingClose();

  const double alpha = restAlpha();
  if (!panel_->isVisible()) panel_->setAlphaValue(0);
  refreshVisibility();
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  panel_->animateAlpha(alpha, fadeDuration, fadeCurve, [weak] {
    if (auto self = weak.lock()) self->placeAccessories();
  });
  if (panel_->isVisible() && panel_->frame().contains(ui_.pointer().mouseLocation())) showToolbarNow();
}

}  // namespace zelvora
