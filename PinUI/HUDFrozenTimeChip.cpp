#include "PinUI/HUDFrozenTimeChip.hpp"

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

std::shared_ptr<HUDFrozenTimeChip> HUDFrozenTimeChip::make(UiContext& ui, const L10n& l10n) {
  auto chip = std::make_shared<HUDFrozenTimeChip>(ui, MadeByMake{});
  auto icon = Layer::make(ui.compositor());
  icon->contents = ui.symbols()
                       .image("snowflake", SymbolConfiguration{PinMetrics::toolbarFrozenIconSize, FontWeight::medium})
                       .value_or(nullptr);
  icon->contentsGravity = ContentsGravity::resizeAspect;
  icon->contentsTint = PinNSColor::hudSecondary().resolved(ui.colorContext());
  chip->iconView_->setLayer(std::move(icon));
  chip->iconView_->accessibility().label = L10n::Freeze(l10n).status();
  chip->addSubview(chip->iconView_);
  chip->addSubview(chip->label_);
  chip->setFrame({0, 0, 0, PinMetrics::toolbarButton});
  return chip;
}

HUDFrozenTimeChip::HUDFrozenTimeChip(UiContext& ui, MadeByMake)
    : iconView_(std::make_shared<View>()),
      label_(std::make_shared<TextLabelView>(ui, "", PinNSFont::calloutMedium(), PinNSColor::hudSecondary())) {}

double HUDFrozenTimeChip::fittingWidth() const {
  return PinMetrics::toolbarChipLeading + PinMetrics::toolbarFrozenIconSize + PinMetrics::toolbarFrozenChipGap +
         std::ceil(label_->cellSize().width) + PinMetrics::toolbarChipDotGap;
}

void HUDFrozenTimeChip::layout() {
  const Rect box = bounds();
  const double icon = PinMetrics::toolbarFrozenIconSize;
  iconView_->setFrame({PinMetrics::toolbarChipLeading, (box.height() - icon) / 2, icon, icon});
  iconView_->layer()->setFrame(iconView_->bounds());
  const Size text = label_->cellSize();
  label_->setFrame({iconView_->frame().maxX() + PinMetrics::toolbarFrozenChipGap, (box.height() - text.height) / 2,
                    std::ceil(text.width), text.height});
}

}  // namespace zelvora
