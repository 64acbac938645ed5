#include "PinUI/ShortcutsSettingsView.hpp"

#include <gtest/gtest.h>

#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/SettingsPageFixture.hpp"

namespace zelvora {
namespace {

using testing::firstOfKind;
using testing::SettingsPageFixture;
using ui::NodeKind;
using Modifiers = Hotkey::Modifiers;

const Hotkey kOptionCommandP{35, Modifiers{Modifiers::option, Modifiers::command}};

class ShortcutsSettingsViewTest : public ::testing::Test, public SettingsPageFixture {
 protected:
  ShortcutsSettingsViewTest() {
    ManagerActions actions = model.actions();
    actions.setStartPickingHotkey = [this](std::optional<Hotkey> hotkey) {
      asked.push_back(hotkey);
      return answer;
    };
    model.setActions(std::move(actions));
  }

  std::vector<std::optional<Hotkey>> asked;
  ManagerActions::HotkeyResult answer;
};

TEST_F(ShortcutsSettingsViewTest, WithoutRecordingTheStartPickingHotkeyIsShownReadOnly) {
  struct Case {
    const char* name;
    std::optional<Hotkey> hotkey;
    NodeKind kind;
    std::string shown;
  };
  const Case cases[] = {
      {"not set", std::nullopt, NodeKind::text, "settings.hotkey.notSet"},
      {"option-command-P", kOptionCommandP, NodeKind::keyCaps, ""},
  };
  show(ManagerPage::shortcuts);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle([&](ManagerSettings& settings) {
      settings.canRecordHotkeys = false;
      settings.startPickingHotkey = c.hotkey;
      settings.toggleAllPinsHotkey = kOptionCommandP;
    });
    const auto* trailing = control("hotkey.action.startPicking");
    ASSERT_NE(trailing, nullptr);
    const auto* shown = firstOfKind(trailing, c.kind);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->node->title, c.hotkey ? "⌥⌘" + keyDisplayName(*c.hotkey, l10n) : text(c.shown));
    EXPECT_EQ(firstOfKind(trailing, NodeKind::hotkeyRecorder), nullptr);
    EXPECT_EQ(row("hotkey.action.toggleAllPins"), nullptr) << "the toggle-all row needs recording";
  }
}

TEST_F(ShortcutsSettingsViewTest, TheSelectionKeysAreListedOnlyWhenThePickerGaveThem) {
  show(ManagerPage::shortcuts);
  EXPECT_FALSE(shows("settings.selectionKeys.section"));
  const Hotkey up{126, {}}, down{125, {}}, space{49, {}}, f{3, {}}, escape{53, {}}, enter{36, {}};
  settle([&](ManagerSettings& settings) { settings.selectionKeys = SelectionKeys{escape, enter, up, down, space, f}; });
  EXPECT_TRUE(shows("settings.selectionKeys.section"));
  const auto caps = [&](std::string_view titleKey) { return control(titleKey)->node->title; };
  EXPECT_EQ(caps("settings.selectionKeys.level"), keyDisplayName(up, l10n) + " " + keyDisplayName(down, l10n));
  EXPECT_EQ(caps("settings.selectionKeys.wholeWindow"), keyDisplayName(space, l10n));
  EXPECT_EQ(caps("settings.selectionKeys.freezeMode"), keyDisplayName(f, l10n));
  EXPECT_EQ(caps("settings.selectionKeys.exit"), keyDisplayName(escape, l10n));
}

TEST_F(ShortcutsSettingsViewTest, RecordersPassChangesAndShowTheApplicationsAnswer) {
  show(ManagerPage::shortcuts);
  settle([](ManagerSettings& settings) {
    settings.canRecordHotkeys = true;
    settings.startPickingHotkey = kOptionCommandP;
    settings.toggleAllPinsHotkey = std::nullopt;
  });
  ASSERT_NE(firstOfKind(control("hotkey.action.toggleAllPins"), NodeKind::hotkeyRecorder), nullptr);
  const std::string clear = L10n::HotkeyRecorder(l10n).clear();

  // A refusal shows its text and the recorder keeps the hotkey the model holds.
  answer = "Used by another action";
  ASSERT_TRUE(host->tap(clear));
  test.runUntilIdle();
  EXPECT_NE(host->layout().find("Used by another action"), nullptr);
  EXPECT_EQ(firstOfKind(control("hotkey.action.startPicking"), NodeKind::hotkeyRecorder)->node->title,
            displayString(kOptionCommandP, l10n));

  // Clearing is accepted: no message is left.
  answer = std::nullopt;
  ASSERT_TRUE(host->tap(clear));
  test.runUntilIdle();
  EXPECT_EQ(asked, (std::vector<std::optional<Hotkey>>{std::nullopt, std::nullopt}));
  EXPECT_EQ(host->layout().find("Used by another action"), nullptr);
}

}  // namespace
}  // namespace zelvora
