#include "PinUI/ClickThroughBadgeView.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kBadgeHeight = PinMetrics::keyCapMinSize;
constexpr double kIconSide = PinFontSize::caption + 2;
constexpr double kPeekBorderWidth = PinMetrics::focusBorderWidth;
constexpr double kRestingBorderWidth = 0.5;

std::optional<ImageRef> badgeIcon(const SymbolCatalog& symbols) {
  const SymbolConfiguration configuration{PinFontSize::caption, FontWeight::medium};
  if (auto image = symbols.image(ClickThroughBadgeView::iconSymbol, configuration)) return image;
  return symbols.image(ClickThroughBadgeView::fallbackIconSymbol, configuration);
}

}  // namespace

std::shared_ptr<ClickThroughBadgeView> ClickThroughBadgeView::make(UiContext& ui, const L10n& l10n) {
  auto badge = std::make_shared<ClickThroughBadgeView>(Passkey{}, ui, l10n);
  badge->addSubview(badge->background_);
  badge->addSubview(badge->iconView_);
  badge->addSubview(badge->keyLabel_);
  return badge;
}

ClickThroughBadgeView::ClickThroughBadgeView(Passkey, UiContext& ui, const L10n& l10n)
    : ui_(ui),
      background_(HUDSurface::makeBackground(ui, PinMetrics::keyCapMinSize / 2)),
      iconView_(std::make_shared<View>()),
      keyLabel_(std::make_shared<TextLabelView>(ui, "\u2325", PinNSFont::hudKeyCap(), PinNSColor::hudSecondary())) {
  setLayer(Layer::make(ui.compositor()));

  auto icon = Layer::make(ui.compositor());
  if (auto image = badgeIcon(ui.symbols())) icon->contents = *image;
  icon->contentsGravity = ContentsGravity::center;  // scaled down proportionally, never up
  icon->contentsTint = PinNSColor::hudForeground().resolved(ui.colorContext());
  iconView_->setLayer(icon);
  iconView_->accessibility().label = L10n::Menu(l10n).clickThrough();
  keyLabel_->setAlignment(TextLabelView::Alignment::center);
  setHidden(true);
}

void ClickThroughBadgeView::update(bool clickThroughEnabled, bool temporarilyInteractive) {
  setHidden(!clickThroughEnabled);
  isTemporarilyInteractive_ = temporarilyInteractive;
  const auto colors = ui_.colorContext();
  const UiColor foreground = PinNSColor::hudForeground();
  iconView_->layer()->contentsTint = (temporarilyInteractive ? PinNSColor::accent() : foreground).resolved(colors);
  iconView_->setNeedsDisplay();
  keyLabel_->setTextColor(temporarilyInteractive ? foreground : PinNSColor::hudSecondary());
  const Color border = (temporarilyInteractive ? PinNSColor::accent() : PinNSColor::hudBorder()).resolved(colors);
  background_->layer()->update([&](LayerState& state) {
    state.borderWidth = temporarilyInteractive ? kPeekBorderWidth : kRestingBorderWidth;
    state.borderColor = border;
  });
}

void ClickThroughBadgeView::layoutIn(const Rect& bounds) {
  double width = kBadgeHeight;
  if (bounds.width() < compactThreshold) {
    keyLabel_->setHidden(true);
    iconView_->setFrame({(width - kIconSide) / 2, (kBadgeHeight - kIconSide) / 2, kIconSide, kIconSide});
  } else {
    keyLabel_->setHidden(false);
    const Size label = keyLabel_->cellSize();
    const double labelWidth = std::ceil(label.width);
    width = horizontalPadding + kIconSide + PinSpacing::xxs + labelWidth + horizontalPadding;
    iconView_->setFrame({horizontalPadding, (kBadgeHeight - kIconSide) / 2, kIconSide, kIconSide});
    keyLabel_->setFrame({horizontalPadding + kIconSide + PinSpacing::xxs, (kBadgeHeight - label.height) / 2, labelWidth,
                         label.height});
  }
  iconView_->layer()->setFrame(iconView_->bounds());
  setFrame({std::max(PinSpacing::xs, bounds.width() - PinSpacing::xs - width), PinSpacing::xs, width, kBadgeHeight});
  layer()->setFrame(this->bounds());
  background_->setFrame(this->bounds());
  background_->layer()->setFrame(this->bounds());
}

}  // namespace zelvora
