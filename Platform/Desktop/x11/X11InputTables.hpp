// X11InputTables: the one translation between X's input and the stored numbers of the desktop
// interfaces: stored key codes (the ANSI layout's position codes) to keysyms and back, the stored
// modifier bits to X modifier masks and back, and X pointer events to stored input events. Plain
// functions over constant tables; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Desktop/EventTaps.hpp"

namespace zelvora::desktop::x11 {

// X's modifier masks (the core protocol's key-button state bits).
namespace XModifier {
inline constexpr std::uint16_t shift = 1 << 0;
inline constexpr std::uint16_t capsLock = 1 << 1;
inline constexpr std::uint16_t control = 1 << 2;
inline constexpr std::uint16_t mod1 = 1 << 3;  // Alt
inline constexpr std::uint16_t mod2 = 1 << 4;  // NumLock on most keymaps
inline constexpr std::uint16_t mod4 = 1 << 6;  // Super
}  // namespace XModifier

// X's pointer button state bits.
namespace XButtonState {
inline constexpr std::uint16_t left = 1 << 8;
inline constexpr std::uint16_t middle = 1 << 9;
inline constexpr std::uint16_t right = 1 << 10;
}  // namespace XButtonState

// The keysym (column 0, unshifted) of a stored key code; nothing for a code without one here.
std::optional<std::uint32_t> keysymForKeyCode(std::uint32_t keyCode);
// The stored key code of a keysym; nothing for a key the stored codes do not name.
std::optional<std::uint32_t> keyCodeForKeysym(std::uint32_t keysym);

// The stored modifier bits (HotKeyModifier) as an X modifier mask: command is Super (Mod4),
// option is Alt (Mod1). Other bits are ignored.
std::uint16_t xModifiersFor(std::uint32_t storedModifiers);
// An X key-button state as stored modifier bits; locks and buttons are ignored.
std::uint32_t storedModifiersFor(std::uint16_t xState);
// The modifiers a hot key compares: those xModifiersFor can give.
std::uint16_t comparedModifiers(std::uint16_t xState);

// The four forms of one combination a grab must cover, so that it fires whatever locks are on:
// none, CapsLock, NumLock, both. `numLockMask` is the modifier NumLock sets on this keymap
// (nothing when no modifier carries it: then two forms).
std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers, std::optional<std::uint16_t> numLockMask);

// What an X pointer event is to the stored events.
enum class PointerAction { press, release, motion };

// The stored event of a button press or release at `location` (global coordinates); motion uses
// the button state to tell a move from a drag. Nothing for what no stored event names (the middle
// button, the horizontal wheel, a wheel button's release).
std::optional<InputEvent> pointerEventFor(PointerAction action, std::uint8_t button, std::uint16_t buttonState,
                                          Point location);
// The X buttons whose presses a tap with this mask decides (left, right, the vertical wheel).
std::vector<std::uint8_t> buttonsWanted(std::uint64_t eventMask);

}  // namespace zelvora::desktop::x11
