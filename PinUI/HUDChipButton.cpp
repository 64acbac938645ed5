#include "PinUI/HUDChipButton.hpp"

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

std::shared_ptr<HUDChipButton> HUDChipButton::make(UiContext& ui) {
  auto chip = std::make_shared<HUDChipButton>(ui, MadeByMake{});
  auto backing = Layer::make(ui.compositor());
  backing->update([](LayerState& state) { state.cornerRadius = PinMetrics::toolbarButton / 2; });
  chip->setLayer(std::move(backing));
  chip->dotHost_->setLayer(Layer::make(ui.compositor()));
  chip->dotHost_->layer()->addSublayer(chip->dotLayer_);
  chip->addSubview(chip->dotHost_);
  chip->addSubview(chip->label_);
  chip->accessibility().role = "button";
  chip->setFrame({0, 0, 0, PinMetrics::toolbarButton});
  return chip;
}

HUDChipButton::HUDChipButton(UiContext& ui, MadeByMake)
    : ui_(ui),
      dotHost_(std::make_shared<View>()),
      dotLayer_(PinStatusDotLayer::make(ui, PinMetrics::statusDotMedium, false)),
      label_(std::make_shared<TextLabelView>(ui, "", PinNSFont::calloutMedium(), PinNSColor::hudForeground())) {}

void HUDChipButton::update(const std::string& title, StatusIndicator indicator, const std::optional<std::string>& toolTip,
                           const L10n& l10n) {
  label_->setText(title);
  dotLayer_->update(indicator, false);
  setToolTip(toolTip ? L10n::Toolbar(l10n).recoveryHelp(*toolTip, title) : title);
  accessibility().label = title;
  setNeedsLayout();
}

double HUDChipButton::fittingWidth() const {
  return PinMetrics::toolbarChipLeading + PinMetrics::statusDotMedium + PinMetrics::toolbarChipDotGap +
         std::ceil(label_->cellSize().width) + PinMetrics::toolbarChipTrailing;
}

void HUDChipButton::layout() {
  const Rect box = bounds();
  layer()->setFrame(box);
  const double dot = PinMetrics::statusDotMedium;
  const Rect dotFrame{PinMetrics::toolbarChipLeading, (box.height() - dot) / 2, dot, dot};
  dotHost_->setFrame(dotFrame);
  dotHost_->layer()->setFrame(dotHost_->bounds());
  dotLayer_->setFrame(dotHost_->bounds());
  const Size text = label_->cellSize();
  label_->setFrame({dotFrame.maxX() + PinMetrics::toolbarChipDotGap, (box.height() - text.height) / 2,
                    std::ceil(text.width), text.height});
}

void HUDChipButton::updateTrackingAreas() {
  for (const auto& area : std::vector<TrackingArea>(trackingAreas())) removeTrackingArea(area.identifier);
  addTrackingArea({bounds(), TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways |
                                 TrackingOption::inVisibleRect});
}

void HUDChipButton::mouseEntered(const Event&) {
  isHovered_ = true;
  refreshBackground();
}

void HUDChipButton::mouseExited(const Event&) { clearHover(); }

void HUDChipButton::clearHover() {
  isHovered_ = false;
  refreshBackground();
}


std::shared_ptr<View> HUDChipButton::hitTest(Point pointInSuperview) {
  if (isHidden() || !frame().contains(pointInSuperview)) return nullptr;
  return shared_from_this();
}

bool HUDChipButton::mouseDown(const Event&) {
  isPressed_ = true;
  refreshBackground();
  return true;
}

bool HUDChipButton::mouseDragged(const Event&) { return isPressed_; }

bool HUDChipButton::mouseUp(const Event& event) {
  if (!isPressed_) return false;
  isPressed_ = false;
  refreshBackground();
  // The release comes here wherever the pointer is; only one inside the chip counts.
  if (bounds().contains(convert(event.locationInWindow, nullptr)) && action) action();
  return true;
}

void HUDChipButton::refreshBackground() {
  std::optional<UiColor> fill;
  if (isPressed_) {
    fill = PinNSColor::hudPressFill();
  } else if (isHovered_) {
    fill = PinNSColor::hudHoverFill();
  }
  const auto colors = ui_.colorContext();
  layer()->update([&](LayerState& state) {
    state.backgroundColor = fill ? std::optional(fill->resolved(colors)) : std::nullopt;
  });
}

}  // namespace zelvora
