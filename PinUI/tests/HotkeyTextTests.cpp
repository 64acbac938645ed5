#include "PinUI/HotkeyText.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/L10nTestSupport.hpp"

namespace zelvora {
namespace {

using Modifiers = Hotkey::Modifiers;

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;

class HotkeyTextTests : public ::testing::Test {
 protected:
  const L10n english_{kSourceBundle, testing::preferring("en"), nullptr};
  const L10n chinese_{kSourceBundle, testing::preferring("zh-Hans"), nullptr};
};

TEST_F(HotkeyTextTests, showsModifierSymbolsInTheirFixedOrderBeforeTheKey) {
  struct Case {
    Hotkey hotkey;
    const char* english;
    const char* chinese;
  };
  const std::vector<Case> cases = {
      {{0, Modifiers{}}, "A", "A"},
      {{49, Modifiers{Modifiers::command, Modifiers::shift}}, "⇧⌘Space", "⇧⌘空格"},
      {{0, Modifiers{Modifiers::command, Modifiers::shift, Modifiers::option, Modifiers::control}}, "⌃⌥⇧⌘A", "⌃⌥⇧⌘A"},
      {{35, Modifiers{Modifiers::option, Modifiers::command}}, "⌥⌘P", "⌥⌘P"},
      {{83, Modifiers{Modifiers::control}}, "⌃Keypad 1", "⌃小键盘 1"},
      {{67, Modifiers{}}, "Keypad *", "小键盘 *"},
      // 71 and 76 come from the key table even though they sit on the keypad.
      {{71, Modifiers{}}, "⌧", "⌧"},
      {{76, Modifiers{}}, "⌤", "⌤"},
      {{53, Modifiers{}}, "Esc", "Esc"},
      {{255, Modifiers{Modifiers::command}}, "⌘Key 255", "⌘按键 255"},
  };
  for (const auto& [hotkey, english, chinese] : cases) {
    EXPECT_EQ(displayString(hotkey, english_), english) << hotkey.keyCode;
    EXPECT_EQ(displayString(hotkey, chinese_), chinese) << hotkey.keyCode;
  }
  EXPECT_EQ(keyDisplayName(Hotkey{49, Modifiers{Modifiers::command}}, english_), "Space");
}

TEST_F(HotkeyTextTests, actionsHaveTheirOwnTitles) {
  EXPECT_EQ(title(HotkeyAction::startPicking, english_), "Start Picking");
  EXPECT_EQ(title(HotkeyAction::toggleAllPins, english_), "Show or Hide All Pins");
  EXPECT_EQ(title(HotkeyAction::toggleAllPins, chinese_), "显示或隐藏所有贴片");
}

}  // namespace
}  // namespace zelvora
