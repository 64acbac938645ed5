// The pin window's sleep and pending close in their plain form: a closed pin hides at once.
#include <optional>

#include "PinUI/PinWindowController.hpp"

namespace zelvora {

namespace {

// How long a close can be undone before it is sent.
constexpr runtime::Duration undoCloseWindow = std::chrono::seconds(3);

}  // namespace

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

void PinWindowController::handleDidHideForAutoSleep() {}

void PinWindowController::handleDidShowForAutoSleep() {}

void PinWindowController::beginPendingClose() {
  if (pendingClose_ || isClosing_) return;
  pendingClose_ = true;
  refreshVisibility();
  std::weak_ptr<PinWindowController> weak = weak_from_this();
  pendingCloseWork_ = ui_.queue().after(undoCloseWindow, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->pendingClose_ = false;
    self->isClosing_ = true;
    self->send(PinAction::close());
  });
}

void PinWindowController::undoPendingClose() {
  if (!pendingClose_) return;
  pendingCloseWork_.cancel();
  pendingClose_ = false;
  panel_->setAlphaValue(restAlpha());
  refreshVisibility();
}

}  // namespace zelvora
