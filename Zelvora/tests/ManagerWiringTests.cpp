// The shared path by which the manager records a global hotkey: decks first, then the store's
// refusals as texts, and a cleared hotkey that never looks at the decks.
#include "Zelvora/ManagerWiring.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"

namespace zelvora {
namespace {

const Hotkey kControlOptionD{2, Hotkey::Modifiers{Hotkey::Modifiers::control, Hotkey::Modifiers::option}};
const Hotkey kControlOptionW{13, Hotkey::Modifiers{Hotkey::Modifiers::control, Hotkey::Modifiers::option}};

PinDeck deck(std::optional<std::string> name, std::optional<Hotkey> hotkey) {
  return PinDeck{PinDeckID(Uuid::random()), std::move(name), DeckMode::pinned(), std::nullopt, hotkey, Date{}};
}

class RecordGlobalHotkeyTest : public ::testing::Test {
 protected:
  // Records `hotkey` for starting to pick over `decks`, the store answering `answer`.
  std::optional<std::string> record(std::optional<Hotkey> hotkey, std::vector<PinDeck> decks,
                                    Result<void, HotkeyError> answer = {}) {
    const GlobalHotkeyStore store{
        .decks =
            [this, decks] {
              ++deckReads;
              return decks;
            },
        .set =
            [this, answer](std::optional<Hotkey> wanted, HotkeyAction action) {
              stored.push_back(wanted);
              EXPECT_EQ(action, HotkeyAction::startPicking);
              return answer;
            },
    };
    return recordGlobalHotkey(hotkey, HotkeyAction::startPicking, store, l10n);
  }

  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  int deckReads = 0;
  std::vector<std::optional<Hotkey>> stored;
};

TEST_F(RecordGlobalHotkeyTest, AHotkeyADeckUsesIsRefusedWithTheDecksNameAndNeverStored) {
  struct Case {
    const char* label;
    std::optional<std::string> name;
    std::string shownName;
  };
  const Case cases[] = {{"named", "Work", "Work"}, {"anonymous", std::nullopt, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    stored.clear();
    const auto answer = record(kControlOptionD, {deck("Mine", kControlOptionW), deck(c.name, kControlOptionD)});
    EXPECT_EQ(answer, L10n::Deck(l10n).hotkeyTaken(c.shownName));
    EXPECT_TRUE(stored.empty());
  }
}

TEST_F(RecordGlobalHotkeyTest, ClearingNeverConsultsTheDecks) {
  EXPECT_EQ(record(std::nullopt, {deck("Work", std::nullopt)}), std::nullopt);
  EXPECT_EQ(deckReads, 0);
  EXPECT_EQ(stored, (std::vector<std::optional<Hotkey>>{std::nullopt}));
}

TEST_F(RecordGlobalHotkeyTest, TheStoresRefusalsAnswerTheirTexts) {
  const L10n::Hotkey texts(l10n);
  struct Case {
    const char* label;
    HotkeyError error;
    std::string text;
  };
  const Case cases[] = {
      {"occupied", HotkeyError{HotkeyError::Occupied{kControlOptionD}}, texts.errorOccupied()},
      {"unavailable", HotkeyError{HotkeyError::Unavailable{kControlOptionD}}, texts.errorUnavailable()},
      {"missing modifier", HotkeyError{HotkeyError::MissingModifier{kControlOptionD}}, texts.errorMissingModifier()},
      {"the other action's", HotkeyError{HotkeyError::UsedByAction{HotkeyAction::toggleAllPins}},
       texts.errorUsedByAction(texts.actionToggleAllPins())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(record(kControlOptionD, {deck("Mine", kControlOptionW)}, make_unexpected(c.error)), c.text);
  }
}

TEST_F(RecordGlobalHotkeyTest, AFreeHotkeyIsStoredAndAnswersNothing) {
  EXPECT_EQ(record(kControlOptionD, {deck("Mine", kControlOptionW)}), std::nullopt);
  EXPECT_EQ(stored, (std::vector<std::optional<Hotkey>>{kControlOptionD}));
}

}  // namespace
}  // namespace zelvora
