// HotkeyError: why a hotkey cannot be used. Plain value, any thread.
#pragma once

#include "PinCore/Hotkey.hpp"

#include <variant>

namespace zelvora {

struct HotkeyError {
  struct Occupied {  // the system reports the combination as registered already
    Hotkey hotkey;
    friend bool operator==(const Occupied&, const Occupied&) = default;
  };
  struct Unavailable {  // registration failed for any other reason
    Hotkey hotkey;
    friend bool operator==(const Unavailable&, const Unavailable&) = default;
  };
  struct MissingModifier {  // the combination has no modifier key
    Hotkey hotkey;
    friend bool operator==(const MissingModifier&, const MissingModifier&) = default;
  };
  struct UsedByAction {  // the combination is bound to that global action already
    HotkeyAction action;
    friend bool operator==(const UsedByAction&, const UsedByAction&) = default;
  };

  std::variant<Occupied, Unavailable, MissingModifier, UsedByAction> value;

  friend bool operator==(const HotkeyError&, const HotkeyError&) = default;
};

}  // namespace zelvora
