#include "PinUI/ClickThroughPeekState.hpp"

#include "Platform/UI/Model/Event.hpp"

namespace zelvora {

bool ClickThroughSample::isOptionHeld(std::uint32_t modifierFlags) {
  using namespace ui::ModifierFlag;
  return (modifierFlags & (control | option | command)) == option;
}

ClickThroughSample ClickThroughSample::read(const ui::Pointer& pointer) {
  return {isOptionHeld(pointer.modifierFlags()), pointer.mouseLocation(), pointer.pressedMouseButtons() != 0};
}

bool ClickThroughPeekState::update(const Inputs& inputs) {
  if (!isEnabled) {
    // Switching click-through off ends a peek without it counting as a change.
    isTemporarilyInteractive = false;
    return false;
  }
  if (isTemporarilyInteractive) {
    // Keeps peeking while the user still works with the pin in any way.
    if (inputs.optionHeld || inputs.pointerInPinOrToolbar || inputs.isInteracting || inputs.mouseButtonPressed) {
      return false;
    }
    isTemporarilyInteractive = false;
    return true;
  }
  // Not in the middle of a click: a press that began elsewhere must not land on the pin.
  if (inputs.optionHeld && inputs.pointerInPin && !inputs.mouseButtonPressed) {
    isTemporarilyInteractive = true;
    return true;
  }
  return false;
}

}  // namespace zelvora
