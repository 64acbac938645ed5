// The one text form of a hotkey and of a global hotkey action, shared by the hotkey recorder, the
// settings, the deck headers and the hotkey error messages. Pure; any thread, like L10n.
#pragma once

#include <string>

#include "PinCore/Hotkey.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

// The key's name without modifiers: its symbol ("A", "F5", "Esc", "↩"), or a localised name for the
// space bar, keypad keys and key codes without a symbol.
std::string keyDisplayName(const Hotkey& hotkey, const L10n& l10n);

// The held modifiers' symbols (always in the order ⌃ ⌥ ⇧ ⌘) followed by the key's name, with no
// separator: "⇧⌘Space".
std::string displayString(const Hotkey& hotkey, const L10n& l10n);

// The localised title of a global action, as it is named in settings and hotkey errors.
std::string title(HotkeyAction action, const L10n& l10n);

}  // namespace zelvora
