// Translation of Qt's keys (made from the X keysym) and modifiers into the key codes and modifier
// bits the interface stores: the codes of the ANSI layout the rest of the system uses (Escape 53,
// Up 126, Down 125, Delete 51, Forward Delete 117, P 35, ...). Ctrl maps to control, Alt to option
// and the Super (Meta) key to command. Any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace zelvora::ui::qt {

// None for a key that has no code of its own here (a dead key, a character of another layout).
std::optional<std::uint16_t> keyCodeForQtKey(int qtKey);
// `qtModifiers` is a Qt::KeyboardModifiers value.
std::uint32_t modifierFlagsForQt(unsigned qtModifiers);

}  // namespace zelvora::ui::qt
