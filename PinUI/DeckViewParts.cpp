#include "PinUI/DeckViewParts.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

using namespace ui;

// --- DeckImageView ---

DeckImageView::DeckImageView(Compositor& compositor, double cornerRadius) {
  auto backing = Layer::make(compositor);
  backing->contentsGravity = ContentsGravity::resizeAspect;
  backing->update([&](LayerState& state) {
    state.cornerRadius = cornerRadius;
    state.masksToBounds = true;
  });
  setLayer(std::move(backing));
}

void DeckImageView::setImage(std::optional<ImageRef> image, std::optional<Color> tint) {
  image_ = std::move(image);
  layer()->contents = image_.value_or(nullptr);
  layer()->contentsTint = tint;
}

void DeckImageView::setBackgroundColor(std::optional<Color> color) {
  layer()->update([&](LayerState& state) { state.backgroundColor = color; });
}

void DeckImageView::layout() { layer()->setFrame(bounds()); }

// --- DeckActionButton ---

DeckActionButton::DeckActionButton(UiContext& ui, const std::string& symbol, double side)
    : View(Rect{0, 0, side, side}),
      image_(ui.symbols().image(symbol, {PinMetrics::deckHandleIcon, FontWeight::semibold})) {
  const auto colors = ui.colorContext();
  auto backing = Layer::make(ui.compositor());
  // A symbol the catalogue lacks leaves the button without a picture.
  backing->contents = image_.value_or(nullptr);
  backing->contentsGravity = ContentsGravity::center;
  backing->contentsTint = PinNSColor::hudForeground().resolved(colors);
  const Color fill = PinNSColor::hudHoverFill().resolved(colors);
  backing->update([&](LayerState& state) {
    state.cornerRadius = side / 2;
    state.backgroundColor = fill;
  });
  backing->setFrame(bounds());
  setLayer(std::move(backing));
  accessibility().role = "button";
}

bool DeckActionButton::mouseUp(const Event& event) {
  const auto inView = convertFromScreen(event.locationInScreen);
  if (inView && bounds().contains(*inView) && action) action();
  return true;
}

void DeckActionButton::layout() { layer()->setFrame(bounds()); }

}  // namespace zelvora
