// PinStatusDotImage: the small pictures that menus put beside a pin or a deck: a status dot in its
// indicator's colour, and the frozen badge. Main actor only (colours resolve in the interface's
// appearance).
#pragma once

#include <optional>

#include "PinUI/StatusIndicator.hpp"
#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/Symbols.hpp"
#include "Platform/UI/Model/UiColor.hpp"

namespace zelvora {

// The colour of a status dot: live, neutral, stale or lost, as the indicator says.
ui::UiColor statusDotColor(StatusIndicator indicator);

struct PinStatusDotImage {
  PinStatusDotImage() = delete;

  // A diameter x diameter picture, drawn whenever it is shown, that fills an oval over its whole
  // rectangle with the indicator's colour as it resolves in `colors`. Not a template.
  static ui::ImageRef make(StatusIndicator indicator, double diameter, const ui::ColorContext& colors);
  // The template snowflake at the toolbar's frozen-icon size, medium weight; none when the symbol
  // set has no snowflake.
  static std::optional<ui::ImageRef> makeFrozen(const ui::SymbolCatalog& symbols);
};

}  // namespace zelvora
