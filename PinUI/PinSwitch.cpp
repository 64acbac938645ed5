#include "PinUI/PinSwitch.hpp"

namespace zelvora {

ui::ViewNode PinSwitch::body(const ui::DeclarativeEnvironment&) const {
  // A toggle without a title shows the switch alone; the label stays its accessible name.
  return ui::Toggle("", isOn, setIsOn).withAccessibilityLabel(label).withControlSize(ui::ControlSize::regular);
}

}  // namespace zelvora
