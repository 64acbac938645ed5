#include "PinUI/UndoCloseToast.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

// A view that shows its layer's sublayers and never takes the mouse.
class LayerHostView final : public View {
 public:
  std::shared_ptr<View> hitTest(Point) override { return nullptr; }
};

double buttonWidth(const HUDTextButton& button) {
  return std::ceil(button.label()->cellSize().width) + 2 * PinSpacing::sm;
}

}  // namespace

// --- UndoCapsuleView ---

std::shared_ptr<UndoCapsuleView> UndoCapsuleView::make(UiContext& ui, const L10n& l10n) {
  auto capsule = std::make_shared<UndoCapsuleView>(Passkey{}, ui, l10n);
  capsule->addSubview(capsule->background_);
  capsule->addSubview(capsule->label_);
  capsule->addSubview(capsule->undoButton_);
  capsule->addSubview(capsule->countdownHost_);
  return capsule;
}

UndoCapsuleView::UndoCapsuleView(Passkey, UiContext& ui, const L10n& l10n)
    : ui_(ui),
      undoButton_(HUDTextButton::make(ui, L10n::UndoClose(l10n).undo())),
      background_(HUDSurface::makeBackground(ui, PinMetrics::toolbarHeight / 2)),
      label_(std::make_shared<TextLabelView>(ui, L10n::UndoClose(l10n).closed(), PinNSFont::calloutMedium(),
                                             PinNSColor::hudSecondary())),
      countdownHost_(std::make_shared<LayerHostView>()),
      countdown_(Layer::make(ui.compositor())) {
  setLayer(Layer::make(ui.compositor()));

  const Color accent = PinNSColor::accent().resolved(ui.colorContext());
  countdown_->name = "countdown";
  countdown_->update([&](LayerState& state) {
    state.backgroundColor = accent;
    state.anchorPoint = {0, 0.5};  // it shrinks towards its left end
    state.cornerRadius = PinMetrics::undoCountdownHeight / 2;
  });
  countdownHost_->setLayer(Layer::make(ui.compositor()));
  countdownHost_->layer()->addSublayer(countdown_);
}

Size UndoCapsuleView::preferredSize() const {
  const double labelWidth = std::ceil(label_->cellSize().width);
  return {PinMetrics::undoToastLeading + labelWidth + PinSpacing::xs + buttonWidth(*undoButton_) +
              PinMetrics::toolbarPadding,
          PinMetrics::toolbarHeight};
}

void UndoCapsuleView::layout() {
  const Rect box = bounds();
  layer()->setFrame(box);
  background_->setFrame(box);
  background_->layer()->setFrame(box);
  const Size text = label_->cellSize();
  label_->setFrame(
      {PinMetrics::undoToastLeading, (box.height() - text.height) / 2, std::ceil(text.width), text.height});
  const double b = buttonWidth(*undoButton_);
  const double buttonHeight = PinMetrics::toolbarButton;
  undoButton_->setFrame(
      {box.width() - PinMetrics::toolbarPadding - b, (box.height() - buttonHeight) / 2, b, buttonHeight});
  countdownHost_->setFrame(box);
  countdownHost_->layer()->setFrame(box);
  Transaction still(ui_.compositor());
  still.setDisableActions(true);
  countdown_->update([&](LayerState& state) {
    const double width = std::max(0.0, box.width() - 2 * PinMetrics::undoCountdownInset);
    state.bounds = {0, 0, width, PinMetrics::undoCountdownHeight};
    state.position = {PinMetrics::undoCountdownInset, PinMetrics::toolbarPadding};
  });
}

void UndoCapsuleView::startCountdown(double duration) {
  layoutSubtreeIfNeeded();
  countdown_->removeAllAnimations();
  auto shrink = Animation::basic(KeyPath::transformScaleX, 1.0, 0.0, duration);
  shrink.timing.fillMode = FillMode::forwards;
  shrink.timing.isRemovedOnCompletion = false;
  countdown_->add(shrink, countdownAnimationKey);
}

// --- UndoCloseToast ---

std::shared_ptr<UndoCloseToast> UndoCloseToast::make(UiContext& ui, const L10n& l10n) {
  std::shared_ptr<UndoCloseToast> toast(new UndoCloseToast());
  toast->floating_ = HUDFloatingPanel::make(ui, WindowLevel::floating);
  toast->capsule_ = UndoCapsuleView::make(ui, l10n);
  toast->floating_->setContent(toast->capsule_);
  std::weak_ptr<UndoCloseToast> weak = toast;
  toast->capsule_->undoButton()->onTap = [weak] {
    auto self = weak.lock();
    if (!self || !self->onUndo) return;
    auto undo = self->onUndo;  // undoing may drop the toast
    undo();
  };
  return toast;
}

}  // namespace zelvora
