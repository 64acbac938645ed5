// Icon buttons: a symbol centred on a circle that shows hover and press and alone takes clicks
// (24 pt in ordinary windows, 28 pt on the dark HUD surface), and PinIconButton, a symbol button
// with its tooltip and accessibility label. An active button shows its pressed look all the time
// (a toggle that is on).
// Node builders; main actor only.
#pragma once

#include <functional>
#include <string>

#include "PinUI/PinButtonStyles.hpp"

namespace zelvora {

enum class PinIconButtonVariant { standard, hud };

struct PinIconButtonStyle {
  PinIconButtonVariant variant;
  bool isActive = false;

  ui::ViewNode makeBody(PinButtonConfiguration configuration, const ui::DeclarativeEnvironment& environment) const;

 private:
  // The circle's colour: clear while disabled, the press fill while active or pressed, the hover
  // fill while hovered, clear otherwise.
  ui::UiColor backgroundColor(bool isPressed, bool isHovered, bool isEnabled) const;
};

struct PinIconButton {
  std::string symbol = {};
  // Already localised: the tooltip and the accessibility label.
  std::string label = {};
  PinIconButtonVariant variant = PinIconButtonVariant::standard;
  bool isActive = false;
  std::function<void()> action = {};
  PinInteraction interaction = {};

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
