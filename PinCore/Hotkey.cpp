#include "PinCore/Hotkey.hpp"

#include "PinCore/Coding/Document.hpp"

#include <algorithm>
#include <utility>

namespace zelvora {
namespace {

using KeyEntry = std::pair<std::uint32_t, std::string_view>;

constexpr std::uint32_t kSpaceKeyCode = 49;

constexpr std::array<KeyEntry, 16> kKeypadKeys{{
    {65, "."}, {67, "*"}, {69, "+"}, {75, "/"}, {78, "-"}, {81, "="}, {82, "0"}, {83, "1"},
    {84, "2"}, {85, "3"}, {86, "4"}, {87, "5"}, {88, "6"}, {89, "7"}, {91, "8"}, {92, "9"},
}};

constexpr std::array<KeyEntry, 84> kSymbolKeys{{
    {0, "A"},       {1, "S"},      {2, "D"},       {3, "F"},       {4, "H"},       {5, "G"},
    {6, "Z"},       {7, "X"},      {8, "C"},       {9, "V"},       {10, "\u00A7"}, {11, "B"},
    {12, "Q"},      {13, "W"},     {14, "E"},      {15, "R"},      {16, "Y"},      {17, "T"},
    {18, "1"},      {19, "2"},     {20, "3"},      {21, "4"},      {22, "6"},      {23, "5"},
    {24, "="},      {25, "9"},     {26, "7"},      {27, "-"},      {28, "8"},      {29, "0"},
    {30, "]"},      {31, "O"},     {32, "U"},      {33, "["},      {34, "I"},      {35, "P"},
    {36, "\u21A9"}, {37, "L"},     {38, "J"},      {39, "'"},      {40, "K"},      {41, ";"},
    {42, "\\"},     {43, ","},     {44, "/"},      {45, "N"},      {46, "M"},      {47, "."},
    {48, "\u21E5"}, {50, "`"},     {51, "\u232B"}, {53, "Esc"},    {64, "F17"},    {71, "\u2327"},
    {76, "\u2324"}, {79, "F18"},   {80, "F19"},    {90, "F20"},    {96, "F5"},     {97, "F6"},
    {98, "F7"},     {99, "F3"},    {100, "F8"},    {101, "F9"},    {103, "F11"},   {105, "F13"},
    {106, "F16"},   {107, "F14"},  {109, "F10"},   {111, "F12"},   {113, "F15"},   {114, "Help"},
    {115, "\u2196"}, {116, "\u21DE"}, {117, "\u2326"}, {118, "F4"}, {119, "\u2198"}, {120, "F2"},
    {121, "\u21DF"}, {122, "F1"},  {123, "\u2190"}, {124, "\u2192"}, {125, "\u2193"}, {126, "\u2191"},
}};

template <std::size_t N>
constexpr bool isSortedByKeyCode(const std::array<KeyEntry, N>& table) {
  for (std::size_t index = 1; index < N; ++index) {
    if (table[index - 1].first >= table[index].first) return false;
  }
  return true;
}
static_assert(isSortedByKeyCode(kKeypadKeys) && isSortedByKeyCode(kSymbolKeys), "tables are searched by halving");

template <std::size_t N>
std::optional<std::string_view> lookup(const std::array<KeyEntry, N>& table, std::uint32_t keyCode) {
  const auto entry = std::lower_bound(table.begin(), table.end(), keyCode,
                                      [](const KeyEntry& candidate, std::uint32_t code) { return candidate.first < code; });
  if (entry == table.end() || entry->first != keyCode) return std::nullopt;
  return entry->second;
}

}  // namespace

bool Hotkey::hasRequiredModifier() const {
  return !modifiers.isDisjoint(Modifiers{Modifiers::command, Modifiers::option, Modifiers::control});
}

std::string Hotkey::modifierSymbols() const {
  std::string symbols;
  if (modifiers.contains(Modifiers::control)) symbols += "\u2303";
  if (modifiers.contains(Modifiers::option)) symbols += "\u2325";
  if (modifiers.contains(Modifiers::shift)) symbols += "\u21E7";
  if (modifiers.contains(Modifiers::command)) symbols += "\u2318";
  return symbols;
}

HotkeyKey Hotkey::key() const {
  if (keyCode == kSpaceKeyCode) return HotkeyKey{HotkeyKey::Space{}};
  if (const auto symbol = lookup(kKeypadKeys, keyCode)) return HotkeyKey{HotkeyKey::Keypad{std::string(*symbol)}};
  if (const auto symbol = lookup(kSymbolKeys, keyCode)) return HotkeyKey{HotkeyKey::Symbol{std::string(*symbol)}};
  return HotkeyKey{HotkeyKey::Unknown{keyCode}};
}

std::string_view rawValue(HotkeyAction action) {
  switch (action) {
    case HotkeyAction::startPicking: return "startPicking";
    case HotkeyAction::toggleAllPins: return "toggleAllPins";
  }
  return {};
}

std::optional<HotkeyAction> hotkeyActionFromRawValue(std::string_view raw) {
  for (const HotkeyAction action : kAllHotkeyActions) {
    if (rawValue(action) == raw) return action;
  }
  return std::nullopt;
}

std::optional<Hotkey> defaultHotkey(HotkeyAction action) {
  if (action == HotkeyAction::startPicking) return Hotkey::startPicking;
  return std::nullopt;
}

std::string SavedHotkey::encoded() const {
  // Nothing here can hold a number JSON refuses, but an encoding failure still gives empty
  // bytes, which resolve() reads as the action's default.
  return compactText(nlohmann::json(*this)).value_or(std::string());
}

std::optional<Hotkey> SavedHotkey::resolve(const std::optional<std::string>& bytes, HotkeyAction action) {
  if (!bytes) return defaultHotkey(action);
  const Result<SavedHotkey, DecodingError> saved = decodeText<SavedHotkey>(*bytes);
  if (!saved) return defaultHotkey(action);
  return saved->hotkey;
}

void to_json(nlohmann::json& json, const Hotkey& hotkey) {
  json = {{"keyCode", hotkey.keyCode}, {"modifiers", hotkey.modifiers.rawValue}};
}

void to_json(nlohmann::json& json, const SavedHotkey& saved) {
  json = nlohmann::json::object();
  if (saved.hotkey) json["hotkey"] = *saved.hotkey;
}

void to_json(nlohmann::json& json, HotkeyAction action) { json = rawValue(action); }

Hotkey decodeValue(const coding::Reader& reader, std::type_identity<Hotkey>) {
  return Hotkey{reader.decode<std::uint32_t>("keyCode"), reader.decode<Hotkey::Modifiers>("modifiers")};
}

Hotkey::Modifiers decodeValue(const coding::Reader& reader, std::type_identity<Hotkey::Modifiers>) {
  return Hotkey::Modifiers(reader.integer<std::uint32_t>());
}

SavedHotkey decodeValue(const coding::Reader& reader, std::type_identity<SavedHotkey>) {
  return SavedHotkey{reader.decodeOptional<Hotkey>("hotkey")};
}

HotkeyAction decodeValue(const coding::Reader& reader, std::type_identity<HotkeyAction>) {
  const std::string raw = reader.string();
  const std::optional<HotkeyAction> action = hotkeyActionFromRawValue(raw);
  if (!action) reader.failCorrupted("Cannot read a hotkey action from \"" + raw + "\".");
  return *action;
}

}  // namespace zelvora
