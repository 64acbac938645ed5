#include "PinUI/PinStatusBadge.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

namespace {

// The small shadow under the dot and the frozen badge.
void applyBadgeShadow(LayerState& state) {
  state.shadowColor = Color::black();
  state.shadowOpacity = 0.3;
  state.shadowRadius = 1.5;
  state.shadowOffset = {0, -1};
}

}  // namespace

PinStatusBadge::PinStatusBadge(UiContext& ui, const L10n& l10n) {
  const double box = PinMetrics::statusBadgeBox;
  const double dotSide = PinMetrics::statusDotLarge;
  const double frozenSide = PinMetrics::frozenBadgeSize;
  const auto colors = ui.colorContext();

  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::never;
  panel_ = ui.windows().makeWindow({0, 0, box, box}, style);
  panel_->setLevel(WindowLevel::floating);
  panel_->setOpaque(false);
  panel_->setBackgroundColor(Color::clear());
  panel_->setHasShadow(false);
  panel_->setIgnoresMouseEvents(true);
  panel_->setCollectionBehavior(CollectionBehavior::canJoinAllSpaces | CollectionBehavior::fullScreenAuxiliary);

  auto container = std::make_shared<View>(Rect{0, 0, box, box});
  container->setLayer(Layer::make(ui.compositor()));
  container->layer()->setFrame({0, 0, box, box});

  dot_ = PinStatusDotLayer::make(ui, dotSide, true);
  dot_->name = "statusDot";
  dot_->setFrame({(box - dotSide) / 2, (box - dotSide) / 2, dotSide, dotSide});
  dot_->update(applyBadgeShadow);
  container->layer()->addSublayer(dot_);

  frozenBadge_ = std::make_shared<View>(Rect{(box - frozenSide) / 2, (box - frozenSide) / 2, frozenSide, frozenSide});
  frozenBadge_->setLayer(Layer::make(ui.compositor()));
  const auto background = PinNSColor::frozenBadgeBackground().resolved(colors);
  const auto ring = PinNSColor::pinDotRing().resolved(colors);
  frozenBadge_->layer()->setFrame(frozenBadge_->frame());
  frozenBadge_->layer()->update([&](LayerState& state) {
    state.cornerRadius = frozenSide / 2;
    state.backgroundColor = background;
    state.borderWidth = PinMetrics::statusDotRingWidth;
    state.borderColor = ring;
    applyBadgeShadow(state);
  });
  frozenBadge_->setHidden(true);

  frozenIcon_ = std::make_shared<View>(frozenBadge_->bounds());
  frozenIcon_->setIdentifier("snowflake");
  frozenIcon_->accessibility().label = l10n.string("freeze.status");
  auto icon = Layer::make(ui.compositor());
  icon->setFrame(frozenBadge_->bounds());
  if (auto image = ui.symbols().image("snowflake", {PinMetrics::frozenBadgeIconSize, FontWeight::semibold})) {
    icon->contents = *image;
  }
  icon->contentsGravity = ContentsGravity::center;  // scaled down proportionally, never up
  icon->contentsTint = PinNSColor::frozenBadgeForeground().resolved(colors);
  frozenIcon_->setLayer(icon);
  frozenBadge_->addSubview(frozenIcon_);
  container->addSubview(frozenBadge_);
  panel_->setContentView(container);
}

void PinStatusBadge::sync(const std::shared_ptr<Window>& window) {
  if (window && window->isVisible()) {
    const double box = PinMetrics::statusBadgeBox;
    const auto frame = window->frame();
    panel_->setFrame({frame.minX() - box / 2, frame.maxY() - box / 2, box, box});
    panel_->setAlphaValue(window->alphaValue());
    if (!panel_->parent()) window->addChildWindow(panel_);
    panel_->orderFront();
    return;
  }
  if (auto parent = panel_->parent()) parent->removeChildWindow(panel_);
  panel_->orderOut();
}

}  // namespace zelvora
