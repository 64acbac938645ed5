// ExtensionPinTipPlacement: where the extension tip card goes under a new pin. The card is
// left-aligned with the pin, kept 12 points inside the sides of the screen that holds most of the
// pin, its body 12 points below the pin with the arrow reaching up into that gap, never lower than
// 12 points above the screen's bottom; the arrow points 40 points right of the pin's left edge as
// far as the straight part of the card's top edge allows. Screen coordinates, y up. Pure.
#pragma once

#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct ExtensionPinTipPlacement {
  static constexpr double gap = PinMetrics::floatingGap;
  static constexpr double defaultArrowLeading = PinMetrics::extensionTipArrowLeading;
  static constexpr double arrowHeight = PinMetrics::extensionTipArrowHeight;

  Rect frame;
  // From the card's leading edge to the centre of its arrow.
  double arrowLeading = defaultArrowLeading;

  static ExtensionPinTipPlacement compute(Size size, const Rect& pinFrame, const std::vector<Rect>& visibleFrames);

  friend bool operator==(const ExtensionPinTipPlacement&, const ExtensionPinTipPlacement&) = default;
};

}  // namespace zelvora
