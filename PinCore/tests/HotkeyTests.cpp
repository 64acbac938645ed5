#include "PinCore/Coding/Document.hpp"
#include "PinCore/Hotkey.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

using Modifiers = Hotkey::Modifiers;

TEST(HotkeyTests, modifierSymbolsAlwaysReadControlOptionShiftCommand) {
  struct Case {
    Modifiers modifiers;
    const char* symbols;
  };
  const Case cases[] = {
      {Modifiers{Modifiers::option, Modifiers::command}, "\u2325\u2318"},
      {Modifiers{Modifiers::command, Modifiers::shift, Modifiers::option, Modifiers::control}, "\u2303\u2325\u21E7\u2318"},
      {Modifiers{Modifiers::shift, Modifiers::control}, "\u2303\u21E7"},
      {Modifiers(16u), ""},
      {Modifiers{}, ""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ((Hotkey{35, test.modifiers}.modifierSymbols()), test.symbols) << test.modifiers.rawValue;
  }
  EXPECT_EQ(Hotkey::startPicking.modifierSymbols(), "\u2325\u2318");
}

TEST(HotkeyTests, requiredModifiers) {
  EXPECT_FALSE((Hotkey{35, Modifiers::shift}.hasRequiredModifier()));
  EXPECT_TRUE((Hotkey{35, Modifiers::control}.hasRequiredModifier()));
  EXPECT_TRUE((Hotkey{35, Modifiers{Modifiers::shift, Modifiers::option}}.hasRequiredModifier()));
  EXPECT_FALSE((Hotkey{35, Modifiers(16u)}.hasRequiredModifier()));
}

TEST(HotkeyTests, keyNames) {
  struct Case {
    std::uint32_t keyCode;
    HotkeyKey key;
  };
  const Case cases[] = {
      {35, {HotkeyKey::Symbol{"P"}}},       {0, {HotkeyKey::Symbol{"A"}}},
      {49, {HotkeyKey::Space{}}},           {65, {HotkeyKey::Keypad{"."}}},
      {47, {HotkeyKey::Symbol{"."}}},       {92, {HotkeyKey::Keypad{"9"}}},
      {82, {HotkeyKey::Keypad{"0"}}},       {29, {HotkeyKey::Symbol{"0"}}},
      {10, {HotkeyKey::Symbol{"\u00A7"}}},  {42, {HotkeyKey::Symbol{"\\"}}},
      {50, {HotkeyKey::Symbol{"`"}}},       {53, {HotkeyKey::Symbol{"Esc"}}},
      {36, {HotkeyKey::Symbol{"\u21A9"}}},  {114, {HotkeyKey::Symbol{"Help"}}},
      {122, {HotkeyKey::Symbol{"F1"}}},     {126, {HotkeyKey::Symbol{"\u2191"}}},
      {52, {HotkeyKey::Unknown{52}}},       {54, {HotkeyKey::Unknown{54}}},
      {63, {HotkeyKey::Unknown{63}}},       {66, {HotkeyKey::Unknown{66}}},
      {110, {HotkeyKey::Unknown{110}}},     {127, {HotkeyKey::Unknown{127}}},
      {4000000000u, {HotkeyKey::Unknown{4000000000u}}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ((Hotkey{test.keyCode, Modifiers::command}.key()), test.key) << test.keyCode;
  }
  EXPECT_EQ((Hotkey{49, Modifiers(0xFFFFFFFFu)}.key()), HotkeyKey{HotkeyKey::Space{}});
}

TEST(HotkeyTests, everyKeyCodeHasExactlyOneName) {
  int symbols = 0;
  int keypad = 0;
  for (std::uint32_t code = 0; code < 200; ++code) {
    const HotkeyKey key = Hotkey{code, Modifiers{}}.key();
    symbols += std::holds_alternative<HotkeyKey::Symbol>(key.value);
    keypad += std::holds_alternative<HotkeyKey::Keypad>(key.value);
  }
  EXPECT_EQ(symbols, 84);
  EXPECT_EQ(keypad, 16);
}

TEST(HotkeyTests, modifierSetOperations) {
  const Modifiers optionCommand{Modifiers::option, Modifiers::command};
  EXPECT_EQ(optionCommand.rawValue, 3u);
  EXPECT_TRUE(optionCommand.contains(Modifiers::command));
  EXPECT_FALSE(optionCommand.contains(Modifiers{Modifiers::command, Modifiers::shift}));
  EXPECT_TRUE(Modifiers::command.isSubset(optionCommand));
  EXPECT_TRUE(optionCommand.isSuperset(Modifiers::option));
  EXPECT_TRUE(optionCommand.isDisjoint(Modifiers::shift));
  EXPECT_EQ(optionCommand - Modifiers::option, Modifiers::command);
  EXPECT_EQ((optionCommand ^ Modifiers{Modifiers::command, Modifiers::shift}), (Modifiers{Modifiers::option, Modifiers::shift}));
  Modifiers all(0xFFFFFFFFu);
  all.remove(Modifiers::command);
  EXPECT_EQ(all.rawValue, 0xFFFFFFFEu);
  all.insert(Modifiers::command);
  EXPECT_EQ(all.rawValue, 0xFFFFFFFFu);
}

TEST(HotkeyActionTests, rawValuesAndDefaults) {
  EXPECT_EQ(hotkeyActionFromRawValue("startPicking"), HotkeyAction::startPicking);
  EXPECT_EQ(hotkeyActionFromRawValue("toggleAllPins"), HotkeyAction::toggleAllPins);
  EXPECT_FALSE(hotkeyActionFromRawValue("StartPicking"));
  EXPECT_EQ(defaultHotkey(HotkeyAction::startPicking), (Hotkey{35, Modifiers{Modifiers::option, Modifiers::command}}));
  EXPECT_FALSE(defaultHotkey(HotkeyAction::toggleAllPins));
  EXPECT_EQ(decodeText<HotkeyAction>("\"toggleAllPins\""), HotkeyAction::toggleAllPins);
  EXPECT_EQ(decodeText<HotkeyAction>("\"other\"").error().kind, DecodingErrorKind::dataCorrupted);
}

TEST(SavedHotkeyTests, resolve) {
  const std::optional<Hotkey> optionCommandP = Hotkey::startPicking;
  struct Case {
    const char* name;
    std::optional<std::string> bytes;
    std::optional<Hotkey> startPicking;
    std::optional<Hotkey> toggleAllPins;
  };
  const Case cases[] = {
      {"nothing stored", std::nullopt, optionCommandP, std::nullopt},
      {"cleared", "{}", std::nullopt, std::nullopt},
      {"cleared as null", R"({"hotkey":null})", std::nullopt, std::nullopt},
      {"other keys are ignored", R"({"note":1})", std::nullopt, std::nullopt},
      {"set", R"({"hotkey":{"keyCode":2,"modifiers":5}})", Hotkey{2, Modifiers{Modifiers::command, Modifiers::control}},
       Hotkey{2, Modifiers{Modifiers::command, Modifiers::control}}},
      {"without modifiers", R"({"hotkey":{"keyCode":35}})", optionCommandP, std::nullopt},
      {"without a key code", R"({"hotkey":{"modifiers":3}})", optionCommandP, std::nullopt},
      {"a key code out of range", R"({"hotkey":{"keyCode":4294967296,"modifiers":3}})", optionCommandP, std::nullopt},
      {"negative modifiers", R"({"hotkey":{"keyCode":1,"modifiers":-1}})", optionCommandP, std::nullopt},
      {"empty bytes", "", optionCommandP, std::nullopt},
      {"not JSON", "hotkey", optionCommandP, std::nullopt},
      {"not an object", "[]", optionCommandP, std::nullopt},
      {"a hotkey that is no object", R"({"hotkey":3})", optionCommandP, std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(SavedHotkey::resolve(test.bytes, HotkeyAction::startPicking), test.startPicking) << test.name;
    EXPECT_EQ(SavedHotkey::resolve(test.bytes, HotkeyAction::toggleAllPins), test.toggleAllPins) << test.name;
  }
}

TEST(SavedHotkeyTests, encodedForms) {
  EXPECT_EQ(SavedHotkey{}.encoded(), "{}");
  const std::string set = SavedHotkey{Hotkey::startPicking}.encoded();
  EXPECT_EQ(nlohmann::json::parse(set), nlohmann::json::parse(R"({"hotkey":{"keyCode":35,"modifiers":3}})"));
  EXPECT_EQ(SavedHotkey::resolve(set, HotkeyAction::toggleAllPins), Hotkey::startPicking);
}

TEST(SavedHotkeyTests, everyModifierBitSurvivesARoundTrip) {
  const auto saved = decodeText<SavedHotkey>(R"({"hotkey":{"keyCode":1,"modifiers":4294967295}})");
  ASSERT_TRUE(saved && saved->hotkey);
  const Modifiers modifiers = saved->hotkey->modifiers;
  EXPECT_TRUE(modifiers.contains(Modifiers{Modifiers::command, Modifiers::option, Modifiers::control, Modifiers::shift}));
  EXPECT_EQ((modifiers - Modifiers{Modifiers::command, Modifiers::option, Modifiers::control, Modifiers::shift}).rawValue,
            0xFFFFFFF0u);
  EXPECT_EQ(nlohmann::json::parse(saved->encoded())["hotkey"]["modifiers"], 4294967295u);
}

}  // namespace
}  // namespace zelvora
