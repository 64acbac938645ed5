// ClickThroughSample and ClickThroughPeekState: one reading of the keyboard modifiers, the pointer
// and the mouse buttons, and the rule by which a click-through pin decides from such readings to take
// the mouse for a moment (to peek) while the user holds Option over it, and to let clicks through
// again afterwards. Plain values; main actor (the sample reads the pointer).
#pragma once

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Model/Pointer.hpp"

namespace zelvora {

struct ClickThroughSample {
  // Option is held, and neither Control nor Command; Shift and Caps Lock do not matter.
  bool optionHeld = false;
  Point mouseLocation;  // global screen coordinates
  bool mouseButtonPressed = false;

  static ClickThroughSample read(const ui::Pointer& pointer);
  static bool isOptionHeld(std::uint32_t modifierFlags);
  friend bool operator==(const ClickThroughSample&, const ClickThroughSample&) = default;
};

struct ClickThroughPeekState {
  // What the pin window makes of one sample.
  struct Inputs {
    bool optionHeld = false;
    bool pointerInPin = false;
    // Over the pin, or over its toolbar while the toolbar is shown.
    bool pointerInPinOrToolbar = false;
    // The pin's menu is open, its toolbar is held back by a gesture, or the pin is being dragged.
    bool isInteracting = false;
    bool mouseButtonPressed = false;
  };

  bool isEnabled = false;                 // the pin is in click-through mode
  bool isTemporarilyInteractive = false;  // it takes the mouse all the same, for now

  // True when isTemporarilyInteractive changed.
  bool update(const Inputs& inputs);
  // What the pin's panel does with mouse events.
  bool ignoresMouseEvents() const { return isEnabled && !isTemporarilyInteractive; }
  friend bool operator==(const ClickThroughPeekState&, const ClickThroughPeekState&) = default;
};

}  // namespace zelvora
