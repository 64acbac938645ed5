#include "PinUI/PinHUDIconButton.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/OperationReason.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

std::shared_ptr<PinHUDIconButton> PinHUDIconButton::make(UiContext& ui, const std::string& symbol,
                                                         const std::string& label, SymbolConfiguration configuration) {
  auto button = std::make_shared<PinHUDIconButton>(ui, MadeByMake{});
  button->configuration_ = configuration;
  const double side = PinMetrics::hudIconButtonSize;
  auto backing = Layer::make(ui.compositor());
  backing->update([&](LayerState& state) { state.cornerRadius = side / 2; });
  backing->addSublayer(button->imageLayer_);
  button->setLayer(std::move(backing));
  button->setFrame({0, 0, side, side});
  button->accessibility().role = "button";
  button->showSymbol(symbol, label);
  button->setToolTip(label);
  button->layout();
  return button;
}

PinHUDIconButton::PinHUDIconButton(UiContext& ui, MadeByMake) : ui_(ui), imageLayer_(Layer::make(ui.compositor())) {
  imageLayer_->name = "icon";
  imageLayer_->contentsGravity = ContentsGravity::center;
  imageLayer_->contentsTint = PinNSColor::hudForeground().resolved(ui.colorContext());
}

void PinHUDIconButton::showSymbol(const std::string& symbol, const std::string& label) {
  image_ = ui_.symbols().image(symbol, configuration_);
  if (image_ && !*image_) image_.reset();
  imageLayer_->contents = image_.value_or(nullptr);
  accessibility().label = label;
}

void PinHUDIconButton::update(const std::string& symbol, const std::string& label,
                              const PinOperationAvailability& availability, const L10n& l10n) {
  showSymbol(symbol, label);
  setEnabled(availability.isAllowed());
  setToolTip(reason(availability, l10n).value_or(label));
}

void PinHUDIconButton::setEnabled(bool enabled) {
  isEnabled_ = enabled;
  setAlphaValue(enabled ? 1 : PinOpacity::disabledControl);
  refreshBackground();
}

void PinHUDIconButton::setPressedLook(bool pressed) {
  isPressedLook_ = pressed;
  // The pointer may have left (or come back) while the button was held down.
  if (!pressed) isHovered_ = pointerIsInside();
  refreshBackground();
}

void PinHUDIconButton::setDestructive(bool destructive) {
  isDestructive_ = destructive;
  refreshBackground();
}

bool PinHUDIconButton::pointerIsInside() const {
  const auto owner = window();
  if (!owner || !owner->isVisible()) return false;
  const auto local = convertFromScreen(ui_.pointer().mouseLocation());
  return local && bounds().contains(*local);
}

void PinHUDIconButton::refreshBackground() {
  std::optional<UiColor> fill;
  if (isPressedLook_) {
    fill = PinNSColor::hudPressFill();
  } else if (isHovered_ && isEnabled_) {
    fill = isDestructive_ ? PinNSColor::hudDestructiveHoverFill() : PinNSColor::hudHoverFill();
  }
  const auto colors = ui_.colorContext();
  layer()->update([&](LayerState& state) {
    state.backgroundColor = fill ? std::optional(fill->resolved(colors)) : std::nullopt;
  });
}

void PinHUDIconButton::layout() {
  const Rect box = bounds();
  layer()->setFrame(box);
  layer()->update([&](LayerState& state) { state.cornerRadius = box.height() / 2; });
  imageLayer_->setFrame({0, 0, box.width(), box.height()});
}

void PinHUDIconButton::updateTrackingAreas() {
  for (const auto& area : std::vector<TrackingArea>(trackingAreas())) removeTrackingArea(area.identifier);
  addTrackingArea({bounds(), TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways |
                                 TrackingOption::inVisibleRect});
}

void PinHUDIconButton::mouseEntered(const Event&) {
  isHovered_ = true;
  refreshBackground();
}

void PinHUDIconButton::mouseExited(const Event&) { clearHover(); }

void PinHUDIconButton::clearHover() {
  isHovered_ = false;
  refreshBackground();
}

// A disabled button does not track a press: the press goes on to the views behind it.
bool PinHUDIconButton::mouseDown(const Event&) {
  if (!isEnabled_) return false;
  isTracking_ = true;
  setPressedLook(true);
  return true;
}

bool PinHUDIconButton::mouseDragged(const Event&) { return isTracking_; }

bool PinHUDIconButton::mouseUp(const Event& event) {
  if (!isTracking_) return false;
  isTracking_ = false;
  // The release comes here wherever the pointer is; only one inside the button counts.
  const bool inside = bounds().contains(convert(event.locationInWindow, nullptr));
  if (inside && isEnabled_ && action) action();
  setPressedLook(false);
  return true;
}

}  // namespace zelvora
