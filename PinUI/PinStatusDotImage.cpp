#include "PinUI/PinStatusDotImage.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "Platform/UI/Model/Canvas.hpp"

namespace zelvora {

ui::UiColor statusDotColor(StatusIndicator indicator) {
  switch (indicator) {
    case StatusIndicator::live: return PinNSColor::live();
    case StatusIndicator::neutral: return PinNSColor::neutral();
    case StatusIndicator::stale: return PinNSColor::stale();
    case StatusIndicator::lost: return PinNSColor::lost();
  }
  return PinNSColor::neutral();
}

ui::ImageRef PinStatusDotImage::make(StatusIndicator indicator, double diameter, const ui::ColorContext& colors) {
  const ui::Color color = statusDotColor(indicator).resolved(colors);
  return ui::Image::drawing(Size{diameter, diameter}, [color](ui::Canvas& canvas, const Rect& rect) {
    canvas.fill(ui::Path::ellipse(rect), color);
  });
}

std::optional<ui::ImageRef> PinStatusDotImage::makeFrozen(const ui::SymbolCatalog& symbols) {
  auto image = symbols.image("snowflake", ui::SymbolConfiguration{.pointSize = PinMetrics::toolbarFrozenIconSize,
                                                                  .weight = ui::FontWeight::medium});
  if (!image || !*image) return std::nullopt;
  return image;
}

}  // namespace zelvora
