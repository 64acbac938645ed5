// Hotkey: a key code with the modifier keys that must be held, its display form, the global
// actions that can carry one and the stored form of an action's hotkey. Key codes and modifier
// bits are the stored ones (a backend maps them to its own key symbols). Plain values, any thread.
#pragma once

#include "PinCore/Coding/CodingFwd.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zelvora {

// The display form of a key.
struct HotkeyKey {
  struct Symbol {  // shown as it stands
    std::string text;
    friend bool operator==(const Symbol&, const Symbol&) = default;
  };
  struct Keypad {  // a key of the numeric keypad
    std::string text;
    friend bool operator==(const Keypad&, const Keypad&) = default;
  };
  struct Unknown {
    std::uint32_t keyCode;
    friend bool operator==(const Unknown&, const Unknown&) = default;
  };
  struct Space {
    friend bool operator==(const Space&, const Space&) = default;
  };

  std::variant<Symbol, Keypad, Unknown, Space> value;

  friend bool operator==(const HotkeyKey&, const HotkeyKey&) = default;
};

struct Hotkey {
  // A set of modifier keys over 32 bits; bits beyond the four members are kept unchanged.
  struct Modifiers {
    std::uint32_t rawValue = 0;

    static const Modifiers command;
    static const Modifiers option;
    static const Modifiers control;
    static const Modifiers shift;

    constexpr Modifiers() = default;
    constexpr explicit Modifiers(std::uint32_t raw) : rawValue(raw) {}
    constexpr Modifiers(std::initializer_list<Modifiers> members) {
      for (const Modifiers member : members) rawValue |= member.rawValue;
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(Modifiers members) const { return (rawValue & members.rawValue) == members.rawValue; }
    constexpr bool isSubset(Modifiers of) const { return (rawValue & ~of.rawValue) == 0; }
    constexpr bool isSuperset(Modifiers of) const { return of.isSubset(*this); }
    constexpr bool isDisjoint(Modifiers with) const { return (rawValue & with.rawValue) == 0; }
    constexpr void insert(Modifiers members) { rawValue |= members.rawValue; }
    constexpr void remove(Modifiers members) { rawValue &= ~members.rawValue; }

    friend constexpr Modifiers operator|(Modifiers a, Modifiers b) { return Modifiers(a.rawValue | b.rawValue); }
    friend constexpr Modifiers operator&(Modifiers a, Modifiers b) { return Modifiers(a.rawValue & b.rawValue); }
    friend constexpr Modifiers operator^(Modifiers a, Modifiers b) { return Modifiers(a.rawValue ^ b.rawValue); }
    friend constexpr Modifiers operator-(Modifiers a, Modifiers b) { return Modifiers(a.rawValue & ~b.rawValue); }
    friend constexpr bool operator==(Modifiers, Modifiers) = default;
  };

  std::uint32_t keyCode = 0;  // the key's position code: 35 is P, 49 the space bar, 53 Escape
  Modifiers modifiers;

  // Option-command-P.
  static const Hotkey startPicking;
  static const Hotkey escapeKey;

  // The picking keys, all without modifiers: Escape, Return, the up and down arrows, W and F.
  static const Hotkey escape;
  static const Hotkey enter;
  static const Hotkey arrowUp;
  static const Hotkey arrowDown;
  static const Hotkey wholeWindow;
  static const Hotkey freezeMode;

  // Command, option or control is held; shift alone does not count.
  bool hasRequiredModifier() const;
  // The held members' symbols, always in the order control, option, shift, command: "⌃⌥⇧⌘".
  std::string modifierSymbols() const;
  HotkeyKey key() const;

  friend constexpr bool operator==(const Hotkey&, const Hotkey&) = default;
};

inline constexpr Hotkey::Modifiers Hotkey::Modifiers::command{1u};
inline constexpr Hotkey::Modifiers Hotkey::Modifiers::option{2u};
inline constexpr Hotkey::Modifiers Hotkey::Modifiers::control{4u};
inline constexpr Hotkey::Modifiers Hotkey::Modifiers::shift{8u};
inline constexpr Hotkey Hotkey::startPicking{35, Hotkey::Modifiers{3u}};
inline constexpr Hotkey Hotkey::escapeKey{53, Hotkey::Modifiers{0u}};
inline constexpr Hotkey Hotkey::escape{53, Hotkey::Modifiers{0u}};
inline constexpr Hotkey Hotkey::enter{36, Hotkey::Modifiers{0u}};
inline constexpr Hotkey Hotkey::arrowUp{126, Hotkey::Modifiers{0u}};
inline constexpr Hotkey Hotkey::arrowDown{125, Hotkey::Modifiers{0u}};
inline constexpr Hotkey Hotkey::wholeWindow{13, Hotkey::Modifiers{0u}};
inline constexpr Hotkey Hotkey::freezeMode{3, Hotkey::Modifiers{0u}};

// The global actions that can carry a hotkey.
enum class HotkeyAction { startPicking, toggleAllPins };

inline constexpr std::array<HotkeyAction, 2> kAllHotkeyActions{HotkeyAction::startPicking, HotkeyAction::toggleAllPins};

std::string_view rawValue(HotkeyAction action);
std::optional<HotkeyAction> hotkeyActionFromRawValue(std::string_view raw);
std::optional<Hotkey> defaultHotkey(HotkeyAction action);

// The stored hotkey of a global action. An absent hotkey records that the user cleared it; no
// stored value at all means the user never set one.
struct SavedHotkey {
  std::optional<Hotkey> hotkey;

  // Compact JSON: {"hotkey":{"keyCode":35,"modifiers":3}}, or {} when cleared.
  std::string encoded() const;
  // The hotkey an action should use: its default when nothing is stored or the stored bytes
  // cannot be read, otherwise what is stored (which may be none).
  static std::optional<Hotkey> resolve(const std::optional<std::string>& bytes, HotkeyAction action);

  friend bool operator==(const SavedHotkey&, const SavedHotkey&) = default;
};

void to_json(nlohmann::json& json, const Hotkey& hotkey);
void to_json(nlohmann::json& json, const SavedHotkey& saved);
void to_json(nlohmann::json& json, HotkeyAction action);
Hotkey decodeValue(const coding::Reader& reader, std::type_identity<Hotkey>);
Hotkey::Modifiers decodeValue(const coding::Reader& reader, std::type_identity<Hotkey::Modifiers>);
SavedHotkey decodeValue(const coding::Reader& reader, std::type_identity<SavedHotkey>);
HotkeyAction decodeValue(const coding::Reader& reader, std::type_identity<HotkeyAction>);

}  // namespace zelvora

template <>
struct std::hash<zelvora::Hotkey> {
  std::size_t operator()(const zelvora::Hotkey& hotkey) const noexcept {
    const std::size_t seed = std::hash<std::uint32_t>{}(hotkey.keyCode);
    return seed ^ (std::hash<std::uint32_t>{}(hotkey.modifiers.rawValue) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
  }
};
