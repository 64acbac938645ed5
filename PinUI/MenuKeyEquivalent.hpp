// The key equivalent a menu item shows for a hotkey: one lower-case letter or digit. Menus only
// display it (the hotkey itself is registered globally). Pure; any thread.
#pragma once

#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"

namespace zelvora {

// The hotkey's key symbol in lower case when that symbol is one character that is a letter or a
// digit ("P" gives "p"); none for any other key (function keys, arrows, Return, the space bar,
// keypad keys, key codes without a symbol), so that the menu shows no key equivalent at all.
std::optional<std::string> menuKeyEquivalent(const Hotkey& hotkey);

}  // namespace zelvora
