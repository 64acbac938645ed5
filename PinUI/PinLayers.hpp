// The layers every pin's content is drawn on: the rounded, clipping backing layer in the window
// background colour, and the rounded borders (hover, attention) over it. Main actor only.
#pragma once

#include <memory>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// Corner radius of a pin, continuous corners, masking to its bounds, the window background.
std::shared_ptr<ui::Layer> makePinBackingLayer(ui::UiContext& ui);
// A border of `width` in `color` with the pin's rounded corners.
std::shared_ptr<ui::Layer> makePinBorderLayer(ui::UiContext& ui, double width, const ui::UiColor& color);

}  // namespace zelvora
