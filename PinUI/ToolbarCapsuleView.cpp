#include "PinUI/ToolbarCapsuleView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/StaleMessage.hpp"
#include "PinUI/StatusIndicator.hpp"

namespace zelvora {

using namespace ui;

namespace {

// The seconds a closed pin can still be brought back, which the close button's tooltip names.
constexpr std::int64_t kUndoSeconds = static_cast<std::int64_t>(PinMotion::undoCloseWindow);

// Fills `view` and its backing layer with `frame`.
void place(View& view, const Rect& frame) {
  view.setFrame(frame);
  if (const auto& layer = view.layer()) layer->setFrame(view.bounds());
}

}  // namespace

std::shared_ptr<ToolbarCapsuleView> ToolbarCapsuleView::make(UiContext& ui, const L10n& l10n) {
  auto capsule = std::make_shared<ToolbarCapsuleView>(ui, l10n, MadeByMake{});
  std::weak_ptr<ToolbarCapsuleView> weak = capsule;
  const auto report = [weak](Slot slot, View& sender) {
    auto self = weak.lock();
    if (self && self->onTap) self->onTap(slot, sender);
  };
  const auto wire = [&](const std::shared_ptr<View>& control, Slot slot) {
    View* sender = control.get();
    return [report, slot, sender] { report(slot, *sender); };
  };
  capsule->refreshFrozenButton_->action = wire(capsule->refreshFrozenButton_, Slot::refreshFrozen);
  capsule->primaryButton_->action = wire(capsule->primaryButton_, Slot::primary);
  capsule->recoveryChip_->action = wire(capsule->recoveryChip_, Slot::primary);
  capsule->moreButton_->action = wire(capsule->moreButton_, Slot::more);
  capsule->closeButton_->action = wire(capsule->closeButton_, Slot::close);

  const std::shared_ptr<View> subviews[] = {capsule->background_,   capsule->frozenChip_,   capsule->refreshFrozenButton_,
                                           capsule->primaryButton_, capsule->recoveryChip_, capsule->moreButton_,
                                           capsule->closeButton_};
  for (const auto& subview : subviews) capsule->addSubview(subview);
  capsule->frozenChip_->setHidden(true);
  capsule->refreshFrozenButton_->setHidden(true);
  capsule->recoveryChip_->setHidden(true);
  capsule->closeButton_->setDestructive(true);
  capsule->showTexts();
  capsule->layoutContents();
  return capsule;
}

ToolbarCapsuleView::ToolbarCapsuleView(UiContext& ui, const L10n& l10n, MadeByMake)
    : ui_(ui),
      l10n_(l10n),
      background_(HUDSurface::makeBackground(ui, PinMetrics::toolbarHeight / 2)),
      frozenChip_(HUDFrozenTimeChip::make(ui, l10n)),
      refreshFrozenButton_(PinHUDIconButton::make(ui, "arrow.clockwise", L10n::Toolbar(l10n).refreshFrozen())),
      primaryButton_(PinHUDIconButton::make(ui, "arrow.up.forward.app", L10n::Toolbar(l10n).showSourceWindow())),
      recoveryChip_(HUDChipButton::make(ui)),
      moreButton_(PinHUDIconButton::make(ui, "ellipsis", L10n::Toolbar(l10n).more())),
      closeButton_(PinHUDIconButton::make(ui, "xmark", L10n::Toolbar(l10n).close(),
                                          SymbolConfiguration{PinMetrics::toolbarCloseIcon, FontWeight::semibold})) {}

void ToolbarCapsuleView::showTexts() {
  const L10n::Toolbar texts(l10n_);
  refreshFrozenButton_->setToolTip(texts.refreshFrozenHelp());
  refreshFrozenButton_->accessibility().label = texts.refreshFrozen();
  moreButton_->setToolTip(texts.more());
  moreButton_->accessibility().label = texts.more();
  closeButton_->setToolTip(texts.closeHelp(kUndoSeconds));
  closeButton_->accessibility().label = texts.close();
}

void ToolbarCapsuleView::refreshLanguage() { showTexts(); }

void ToolbarCapsuleView::setPrimary(PinToolbarPrimary primary, PinState state,
                                    const PinOperationAvailability& sourceAvailability,
                                    const std::optional<std::string>& frozenTimeText) {
  const std::string label = primaryLabel(primary, l10n_);
  const bool chip = isRecoveryChip(primary);
  if (chip) {
    recoveryChip_->update(label, indicator(state), staleMessage(state, l10n_), l10n_);
  } else {
    const PinOperationAvailability availability = primary == PinToolbarPrimary::showSourceWindow
                                                      ? sourceAvailability
                                                      : PinOperationAvailability::allowed();
    primaryButton_->update(primarySymbol(primary), label, availability, l10n_);
  }
  if (frozenTimeText) {
    frozenChip_->label()->setText(*frozenTimeText);
    frozenChip_->setNeedsLayout();
  }
  const bool frozen = primary == PinToolbarPrimary::unfreeze;
  frozenChip_->setHidden(!frozen);
  refreshFrozenButton_->setHidden(!frozen);
  primaryButton_->setHidden(chip);
  recoveryChip_->setHidden(!chip);
  layoutContents();
}

void ToolbarCapsuleView::layoutContents() {
  const double h = PinMetrics::toolbarHeight;
  const double b = PinMetrics::toolbarButton;
  const double g = PinMetrics::toolbarButtonGap;
  const double y = (h - b) / 2;
  double x = PinMetrics::toolbarPadding;
  if (!frozenChip_->isHidden()) {
    const double width = frozenChip_->fittingWidth();
    place(*frozenChip_, {x, y, width, b});
    x += width + g;
    place(*refreshFrozenButton_, {x, y, b, b});
    x += b + g;
  }
  if (!recoveryChip_->isHidden()) {
    const double width = recoveryChip_->fittingWidth();
    place(*recoveryChip_, {x, y, width, b});
    x += width + g;
  } else {
    place(*primaryButton_, {x, y, b, b});
    x += b + g;
  }
  place(*moreButton_, {x, y, b, b});
  x += b + g + PinMetrics::toolbarCloseGap;
  place(*closeButton_, {x, y, b, b});
  const Size size{x + b + PinMetrics::toolbarPadding, h};
  setFrame({frame().origin, size});
  place(*background_, {0, 0, size.width, size.height});
}

}  // namespace zelvora
