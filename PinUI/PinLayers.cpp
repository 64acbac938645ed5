#include "PinUI/PinLayers.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

std::shared_ptr<Layer> makePinBackingLayer(UiContext& ui) {
  auto backing = Layer::make(ui.compositor());
  const Color background = PinNSColor::bgWindow().resolved(ui.colorContext());
  backing->update([&](LayerState& state) {
    state.cornerRadius = PinMetrics::pinCornerRadius;
    state.cornerCurve = CornerCurve::continuous;
    state.masksToBounds = true;
    state.backgroundColor = background;
  });
  return backing;
}

std::shared_ptr<Layer> makePinBorderLayer(UiContext& ui, double width, const UiColor& color) {
  auto layer = Layer::make(ui.compositor());
  const Color resolved = color.resolved(ui.colorContext());
  layer->update([&](LayerState& state) {
    state.borderWidth = width;
    state.borderColor = resolved;
    state.cornerRadius = PinMetrics::pinCornerRadius;
    state.cornerCurve = CornerCurve::continuous;
  });
  return layer;
}

}  // namespace zelvora
