#include "PinUI/ZoomHUDView.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/ZoomGeometry.hpp"

namespace zelvora {

using namespace ui;

namespace {
constexpr double labelHeight = 18;
constexpr const char* fadeKey = "zoomHUD.fade";
}  // namespace

std::shared_ptr<ZoomHUDView> ZoomHUDView::make(UiContext& ui) {
  auto hud = std::make_shared<ZoomHUDView>(ui, MadeByMake{});
  // A backing layer and subviews know their view only once it is shared.
  hud->setLayer(Layer::make(ui.compositor()));
  hud->addSubview(hud->background_);
  hud->addSubview(hud->label_);
  return hud;
}

ZoomHUDView::ZoomHUDView(UiContext& ui, MadeByMake) : ui_(ui) {
  background_ = HUDSurface::makeBackground(ui, PinMetrics::capsuleHeight / 2);
  label_ = std::make_shared<TextLabelView>(ui, "", PinNSFont::zoomValue(), PinNSColor::hudForeground());
  label_->setAlignment(TextLabelView::Alignment::center);
  setHidden(true);
  setAlphaValue(0);
}

void ZoomHUDView::layoutIn(const Rect& hostBounds) {
  const double height = PinMetrics::capsuleHeight;
  const double available = std::max(0.0, hostBounds.width() - PinSpacing::md);
  const double textWidth = label_->cellSize().width;
  const double width = std::min(available, std::max(minWidth, std::ceil(textWidth) + 2 * horizontalPadding));
  setFrame({std::round((hostBounds.width() - width) / 2), std::round((hostBounds.height() - height) / 2), width, height});
  layer()->setFrame(bounds());
  background_->setFrame({0, 0, width, height});
  background_->layer()->setFrame(background_->bounds());
  label_->setFrame({0, (height - labelHeight) / 2, width, labelHeight});
}

void ZoomHUDView::show(double zoom) {
  fadeWork_.cancel();
  ++generation_;
  label_->setText(ZoomGeometry::formatPercentage(zoom));
  layer()->removeAllAnimations();
  layer()->setOpacity(1);
  setHidden(false);
  setAlphaValue(1);
  if (auto host = superview()) layoutIn(host->bounds());
  std::weak_ptr<View> weak = weak_from_this();
  const int shown = generation_;
  fadeWork_ = ui_.queue().after(fadeDelay, [weak, shown] {
    if (auto self = std::static_pointer_cast<ZoomHUDView>(weak.lock())) self->fadeOut(shown);
  });
}

void ZoomHUDView::fadeOut(int expectedGeneration) {
  if (generation_ != expectedGeneration) return;
  std::weak_ptr<View> weak = weak_from_this();
  Transaction fade(ui_.compositor());
  fade.setCompletion([weak, expectedGeneration] {
    auto self = std::static_pointer_cast<ZoomHUDView>(weak.lock());
    if (!self || self->generation_ != expectedGeneration) return;
    self->setAlphaValue(0);
    self->setHidden(true);
  });
  // Under Reduce Motion the fade takes no time: no animation, and the completion runs next turn.
  if (!ui_.prefersReducedMotion()) {
    auto animation = Animation::basic(KeyPath::opacity, 1.0, 0.0, fadeDuration);
    animation.timing.curve = CubicBezier::easeInEaseOut();
    layer()->add(std::move(animation), fadeKey);
  }
  layer()->setOpacity(0);
  fade.commit();
}

void ZoomHUDView::hideImmediately() {
  fadeWork_.cancel();
  ++generation_;
  layer()->removeAllAnimations();
  setAlphaValue(0);
  setHidden(true);
}

}  // namespace zelvora
