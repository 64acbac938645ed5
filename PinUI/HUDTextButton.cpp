#include "PinUI/HUDTextButton.hpp"

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

std::shared_ptr<HUDTextButton> HUDTextButton::make(UiContext& ui, std::string title) {
  auto button = std::make_shared<HUDTextButton>(Passkey{}, ui, std::move(title));
  button->addSubview(button->label_);
  return button;
}

HUDTextButton::HUDTextButton(Passkey, UiContext& ui, std::string title)
    : ui_(ui), label_(std::make_shared<TextLabelView>(ui, title, PinNSFont::calloutMedium(), PinNSColor::accent())) {
  auto layer = Layer::make(ui.compositor());
  layer->update([](LayerState& state) { state.cornerRadius = PinMetrics::toolbarButton / 2; });
  setLayer(layer);
  accessibility().role = "button";
  accessibility().label = std::move(title);
}

void HUDTextButton::layout() {
  const Rect box = bounds();
  const Size text = label_->cellSize();
  label_->setFrame({PinSpacing::sm, (box.height() - text.height) / 2, std::ceil(text.width), text.height});
  layer()->setFrame(box);
}

std::shared_ptr<View> HUDTextButton::hitTest(Point pointInSuperview) {
  // The whole frame is the button: the label never takes the mouse.
  if (isHidden() || !frame().contains(pointInSuperview)) return nullptr;
  return shared_from_this();
}

void HUDTextButton::updateTrackingAreas() {
  for (const auto& area : std::vector<TrackingArea>(trackingAreas())) removeTrackingArea(area.identifier);
  addTrackingArea({visibleRect(), TrackingOption::mouseEnteredAndExited | TrackingOption::activeAlways |
                                      TrackingOption::inVisibleRect});
}

void HUDTextButton::mouseEntered(const Event&) {
  isHovered_ = true;
  updateBackground();
}

void HUDTextButton::mouseExited(const Event&) {
  isHovered_ = false;
  updateBackground();
}

bool HUDTextButton::mouseDown(const Event&) {
  isPressed_ = true;
  updateBackground();
  return true;
}

bool HUDTextButton::mouseUp(const Event& event) {
  isPressed_ = false;
  updateBackground();
  // A press dragged out of the button before it comes up does nothing.
  if (bounds().contains(convert(event.locationInWindow, nullptr)) && onTap) {
    auto tap = onTap;  // the tap may replace or drop the button's handler
    tap();
  }
  return true;
}

void HUDTextButton::updateBackground() {
  std::optional<Color> fill;
  if (isPressed_) {
    fill = PinNSColor::hudPressFill().resolved(ui_.colorContext());
  } else if (isHovered_) {
    fill = PinNSColor::hudHoverFill().resolved(ui_.colorContext());
  }
  layer()->update([&](LayerState& state) { state.backgroundColor = fill; });
}

}  // namespace zelvora
