// SelectionKeys: the fixed keys of the picker (cancel, confirm, step up and down the element
// candidates, whole window, freeze mode), as the picker registers them and the Shortcuts page lists
// them. Plain value; any thread.
#pragma once

#include "PinCore/Hotkey.hpp"

namespace zelvora {

struct SelectionKeys {
  Hotkey escape;
  Hotkey enter;
  Hotkey arrowUp;
  Hotkey arrowDown;
  Hotkey wholeWindow;
  Hotkey freezeMode;

  // The picker's keys: Escape, Return, the up and down arrows, the whole-window key and the
  // freeze-mode key.
  static SelectionKeys standard() {
    return {Hotkey::escape, Hotkey::enter, Hotkey::arrowUp, Hotkey::arrowDown, Hotkey::wholeWindow, Hotkey::freezeMode};
  }

  friend bool operator==(const SelectionKeys&, const SelectionKeys&) = default;
};

}  // namespace zelvora
