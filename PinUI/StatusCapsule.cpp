#include "PinUI/StatusCapsule.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {
constexpr double labelHeight = 16;
}  // namespace

std::shared_ptr<StatusCapsule> StatusCapsule::make(UiContext& ui) {
  auto capsule = std::make_shared<StatusCapsule>(ui, MadeByMake{});
  // Subviews know their superview only once it is shared.
  capsule->addSubview(capsule->background_);
  capsule->addSubview(capsule->dotHost_);
  capsule->addSubview(capsule->label_);
  return capsule;
}

StatusCapsule::StatusCapsule(UiContext& ui, MadeByMake) {
  background_ = HUDSurface::makeBackground(ui, PinMetrics::capsuleHeight / 2);
  dotHost_ = std::make_shared<View>();
  dotHost_->setLayer(Layer::make(ui.compositor()));
  dotLayer_ = PinStatusDotLayer::make(ui, PinMetrics::statusDotMedium, false);
  dotLayer_->setFrame({0, 0, PinMetrics::statusDotMedium, PinMetrics::statusDotMedium});
  dotHost_->layer()->addSublayer(dotLayer_);
  dotHost_->setHidden(true);
  label_ = std::make_shared<TextLabelView>(ui, "", PinNSFont::calloutMedium(), PinNSColor::hudForeground());
  label_->setLineBreak(TextLabelView::LineBreak::truncatingTail);
  setHidden(true);
}

void StatusCapsule::update(const std::optional<std::string>& message, std::optional<StatusIndicator> indicator) {
  label_->setText(message.value_or(""));
  if (indicator) dotLayer_->update(*indicator, false);
  showsDot_ = indicator.has_value();
  dotHost_->setHidden(!indicator);
  setHidden(!message);
  setNeedsLayout();
}

void StatusCapsule::layoutIn(const Rect& hostBounds) {
  const double room = showsDot_ ? dotRoom : 0;
  const double labelRoom = std::max(hostBounds.width() - 4 * PinSpacing::sm - room, 0.0);
  const double labelWidth = std::min(labelRoom, std::ceil(label_->cellSize().width));
  const double width = room + 2 * PinSpacing::sm + labelWidth;
  const double height = PinMetrics::capsuleHeight;
  setFrame({(hostBounds.width() - width) / 2, hostBounds.height() - PinSpacing::sm - height, width, height});
  background_->setFrame({0, 0, width, height});
  background_->layer()->setFrame(background_->bounds());
  if (showsDot_) {
    dotHost_->setFrame({PinSpacing::sm, (height - PinMetrics::statusDotMedium) / 2, PinMetrics::statusDotMedium,
                        PinMetrics::statusDotMedium});
    dotHost_->layer()->setFrame(dotHost_->bounds());
  }
  label_->setFrame({PinSpacing::sm + room, (height - labelHeight) / 2, labelWidth, labelHeight});
}

}  // namespace zelvora
