#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PinUI/DeckPrompt.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using ui::testing::UiTestEnvironment;

struct DeckPromptFixture {
  UiTestEnvironment environment;
  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};

  std::optional<std::string> ask() {
    return DeckPrompt::askName(environment.ui(), l10n, "Name the deck", std::nullopt, "Deck", "Create");
  }
};

TEST(DeckPromptAskName, ShowsTheFieldWithItsButtonsAndPlaceholder) {
  DeckPromptFixture f;
  f.environment.drivers().answerNextAlert(1);
  DeckPrompt::askName(f.environment.ui(), f.l10n, "Rename", std::string("Pins stay"), "Work", "Save");
  ASSERT_EQ(f.environment.drivers().alertsShown().size(), 1u);
  const ui::AlertSpec& shown = f.environment.drivers().alertsShown()[0];
  EXPECT_EQ(shown.message, "Rename");
  EXPECT_EQ(shown.informative, "Pins stay");
  EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Save", L10n::Common(f.l10n).cancel()}));
  const auto* field = std::get_if<ui::TextFieldAccessory>(&shown.accessory);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->initialText, "Work");
  EXPECT_EQ(field->placeholder, L10n::Deck(f.l10n).newPromptPlaceholder());
}

TEST(DeckPromptAskName, AnswersTheTrimmedNameOnlyWhenConfirmedWithOne) {
  struct Case {
    const char* name;
    int button;
    std::string typed;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"spaces around", 0, "  Work  ", "Work"},
      {"line breaks and tabs around", 0, "\n\tWork Deck\n", "Work Deck"},
      {"only spaces", 0, "   ", std::nullopt},
      {"empty", 0, "", std::nullopt},
      {"cancelled with a name", 1, "Work", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeckPromptFixture f;
    f.environment.drivers().answerNextAlert(c.button, c.typed);
    EXPECT_EQ(f.ask(), c.answer);
  }
}

TEST(DeckPromptEditHotkey, EachRecordedCombinationGoesToOnChangeWhileThePromptRuns) {
  DeckPromptFixture f;
  using M = Hotkey::Modifiers;
  const Hotkey start{13, M{M::control, M::option}};
  const Hotkey refusedKey{2, M{M::control, M::option}};
  std::vector<std::optional<Hotkey>> heard;
  std::vector<std::optional<std::string>> shown;
  f.environment.drivers().onNextAlert([&](const ui::AlertSpec& spec, ui::testing::SessionClock&) {
    const auto& recorder = std::get<ui::HotkeyRecorderAccessory>(spec.accessory);
    const auto control = ui::ModifierFlag::control | ui::ModifierFlag::option;
    shown.push_back(recorder.onChange(ui::RecordedKey{2, control}));               // refused by the owner
    shown.push_back(recorder.onChange(ui::RecordedKey{2, ui::ModifierFlag::shift}));  // shift alone
    shown.push_back(recorder.onChange(std::nullopt));                              // cleared
    return ui::AlertResult{};
  });
  DeckPrompt::editHotkey(f.environment.ui(), f.l10n, "Work", start, [&](std::optional<Hotkey> hotkey) {
    heard.push_back(hotkey);
    return hotkey ? std::optional<std::string>("Taken") : std::nullopt;
  });
  EXPECT_EQ(heard, (std::vector<std::optional<Hotkey>>{refusedKey, std::nullopt}));
  EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{"Taken", L10n::Hotkey(f.l10n).errorMissingModifier(),
                                                            std::nullopt}));
  const ui::AlertSpec& spec = f.environment.drivers().alertsShown().at(0);
  EXPECT_EQ(spec.message, L10n::Deck(f.l10n).hotkeyPromptTitle("Work"));
  EXPECT_EQ(spec.buttons, (std::vector<std::string>{L10n::Deck(f.l10n).hotkeyPromptDone()}));
  EXPECT_EQ(std::get<ui::HotkeyRecorderAccessory>(spec.accessory).initialText, "⌃⌥W");
}

}  // namespace
}  // namespace zelvora
