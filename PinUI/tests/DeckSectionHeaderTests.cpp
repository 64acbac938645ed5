#include "PinUI/DeckSectionHeader.hpp"

#include <gtest/gtest.h>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/PinsPageFixture.hpp"
#include "Platform/UI/testing/MenuLines.hpp"

namespace zelvora {
namespace {

using testing::deck;
using ui::testing::menuLines;

class DeckSectionHeaderTests : public ::testing::Test, public testing::PinsPageFixture {
 protected:
  DeckSectionHeader header(std::optional<PinDeck> shown) {
    return DeckSectionHeader{.model = model, .deck = std::move(shown), .count = 2, .l10n = l10n};
  }
  // Chooses the menu item titled `title`.
  static void choose(const ui::Menu& menu, const std::string& title) {
    for (const auto& item : menu.items()) {
      if (item->title == title && item->action) item->action();
    }
  }
  static std::vector<std::string> checked(const ui::Menu& menu) {
    std::vector<std::string> on;
    for (const auto& item : menu.items()) {
      if (item->state == ui::MenuItemState::on) on.push_back(item->title);
    }
    return on;
  }
};

TEST_F(DeckSectionHeaderTests, theModeMenuIsTitledByTheStateAndSendsEachMode) {
  const L10n::Deck texts(l10n);
  PinDeck hiddenAfterLeft = deck("Left", DeckMode::hidden());
  hiddenAfterLeft.lastCollapsedMode = DeckMode::docked(DockPlacement(DockEdge::left, 0.6));
  const PinDeck pinned = deck("Pinned", DeckMode::pinned());
  const PinDeck hidden = deck("Hidden", DeckMode::hidden());
  const PinDeck docked = deck("Docked", DeckMode::docked(DockPlacement(DockEdge::left, 0.25)));
  struct Case {
    PinDeck deck;
    std::string label;
    std::string checkedTitle;
    std::string dockedSends;
  };
  const Case cases[] = {
      {pinned, texts.statePinned(), texts.modePinned(), "setMode(docked right 0.35)"},
      {hidden, texts.stateHidden(), texts.modeHidden(), "setMode(docked right 0.35)"},
      {hiddenAfterLeft, texts.stateHidden(), texts.modeHidden(), "setMode(docked left 0.60)"},
      {docked, texts.stateDocked(), texts.modeDocked(), "setMode(docked left 0.25)"},
  };
  for (const Case& c : cases) {
    const DeckSectionHeader shown = header(c.deck);
    host = test.ui().makeDeclarativeHost([shown](const ui::DeclarativeEnvironment& environment) { return shown.body(environment); }, 400);
    test.runUntilIdle();
    EXPECT_EQ(host->layout().find(DeckSectionHeader::modeMenuId)->node->title, c.label) << *c.deck.name;
    const auto menu = shown.modeMenu();
    EXPECT_EQ(menuLines(*menu), (std::vector<std::string>{texts.modeDocked(), texts.modePinned(), texts.modeHidden()}));
    EXPECT_EQ(checked(*menu), std::vector<std::string>{c.checkedTitle}) << *c.deck.name;
    calls.clear();
    choose(*menu, texts.modeDocked());
    choose(*menu, texts.modePinned());
    const std::string id = c.deck.id.description();
    EXPECT_EQ(calls, (std::vector<std::string>{c.dockedSends + " " + id, "setMode(pinned) " + id}))
        << "sent also for the mode in force";
  }
}

TEST_F(DeckSectionHeaderTests, theCommandMenuRenamesEditsTheHotkeyAndDissolves) {
  const L10n::Deck texts(l10n);
  const PinDeck work = deck("Work");
  const auto menu = header(work).commandMenu();
  EXPECT_EQ(menuLines(*menu), (std::vector<std::string>{texts.rename(), texts.hotkey(), "—", texts.dissolve()}));
  for (const std::string& title : {texts.rename(), texts.hotkey(), texts.dissolve()}) choose(*menu, title);
  const std::string id = work.id.description();
  EXPECT_EQ(calls, (std::vector<std::string>{"rename " + id, "editHotkey " + id, "dissolve " + id}));
}

TEST_F(DeckSectionHeaderTests, aDeckHotkeyShowsItsSymbolsAndKeyName) {
  PinDeck work = deck("Work");
  for (const bool withHotkey : {false, true}) {
    work.hotkey = withHotkey ? std::optional<Hotkey>(Hotkey::startPicking) : std::nullopt;
    const DeckSectionHeader shown = header(work);
    host = test.ui().makeDeclarativeHost([shown](const ui::DeclarativeEnvironment& environment) { return shown.body(environment); }, 400);
    test.runUntilIdle();
    const auto* hotkey = host->layout().find(DeckSectionHeader::hotkeyId);
    EXPECT_EQ(bool(hotkey), withHotkey);
    if (hotkey) {
      EXPECT_EQ(hotkey->node->title, "⌥⌘P");
    }
  }
}

}  // namespace
}  // namespace zelvora
