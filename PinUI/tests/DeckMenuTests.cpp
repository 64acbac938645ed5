#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/DeckMenu.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/testing/MenuLines.hpp"

namespace zelvora {
namespace {

using ui::testing::menuLines;

struct DeckMenuFixture {
  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  L10n::Deck texts{l10n};
  std::vector<PinAction> sent;
  PinActionSink perform = [this](const PinAction& action) { sent.push_back(action); };

  std::vector<std::shared_ptr<ui::MenuItem>> items(const DeckMenuContext& context) {
    return DeckMenu::cardItems(context, perform, l10n);
  }
};

const PinDeck work = testing::deck("Work", DeckMode::docked(DockPlacement{DockEdge::right, 0.4}));
const PinDeck reading = testing::deck("Reading");
const PinDeck anonymous = testing::deck(std::nullopt);

TEST(DeckMenuCardItems, TitlesFollowThePinsDeckAndItsMode) {
  DeckMenuFixture f;
  struct Case {
    const char* name;
    DeckMenuContext context;
    std::string membership;
    std::vector<std::string> decks;
    std::string dock;
  };
  const std::vector<DeckMenuContext::Offer> offers{{work, 3}, {reading, 1}};
  const Case cases[] = {
      {"in no deck, no decks about", {std::nullopt, {}}, f.texts.menuJoin(), {f.texts.menuNew()}, f.texts.menuDock()},
      {"in no deck, decks about",
       {std::nullopt, offers},
       f.texts.menuJoin(),
       {"Work", "Reading", "—", f.texts.menuNew()},
       f.texts.menuDock()},
      {"in a named docked deck",
       {work, offers},
       f.texts.menuInDeck("Work"),
       {"Work", "Reading", "—", f.texts.menuNew(), f.texts.menuLeave()},
       f.texts.menuPinHere()},
      {"in a named pinned deck",
       {reading, offers},
       f.texts.menuInDeck("Reading"),
       {"Work", "Reading", "—", f.texts.menuNew(), f.texts.menuLeave()},
       f.texts.menuDockDeck("Reading")},
      {"in an anonymous pinned deck",
       {anonymous, offers},
       f.texts.menuJoin(),
       {"Work", "Reading", "—", f.texts.menuNew(), f.texts.menuLeave()},
       f.texts.menuDock()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto items = f.items(c.context);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title, c.membership);
    ASSERT_TRUE(items[0]->submenu);
    EXPECT_FALSE(items[0]->submenu->autoenablesItems);
    EXPECT_EQ(menuLines(*items[0]->submenu), c.decks);
    EXPECT_EQ(items[1]->title, c.dock);
    EXPECT_FALSE(items[1]->submenu);
  }
}

TEST(DeckMenuCardItems, TheDecksShowWhichHoldsThePinAndTheirSummaries) {
  DeckMenuFixture f;
  const auto items = f.items({reading, {{work, 3}, {reading, 1}}});
  const auto& decks = items[0]->submenu->items();
  EXPECT_EQ(decks[0]->state, ui::MenuItemState::off);
  EXPECT_EQ(decks[1]->state, ui::MenuItemState::on);
  EXPECT_EQ(decks[0]->toolTip, f.texts.summary(3, f.texts.stateDocked()));
  EXPECT_EQ(decks[1]->toolTip, f.texts.summary(1, f.texts.statePinned()));
}

TEST(DeckMenuCardItems, EachEntrySendsItsAction) {
  DeckMenuFixture f;
  auto inDeck = f.items({work, {{work, 3}, {reading, 1}}});
  auto free = f.items({reading, {}});
  inDeck[0]->submenu->items()[1]->action();  // join Reading
  inDeck[0]->submenu->items()[3]->action();  // new
  inDeck[0]->submenu->items()[4]->action();  // leave
  inDeck[1]->action();                       // pin here
  free[1]->action();                         // dock
  ASSERT_EQ(f.sent.size(), 5u);
  ASSERT_EQ(f.sent[0].kind(), PinAction::Kind::joinDeck);
  EXPECT_EQ(f.sent[0].as<PinAction::JoinDeck>()->deck, reading.id);
  EXPECT_EQ(f.sent[1].kind(), PinAction::Kind::createDeck);
  EXPECT_EQ(f.sent[2].kind(), PinAction::Kind::leaveDeck);
  EXPECT_EQ(f.sent[3].kind(), PinAction::Kind::pinDeckHere);
  EXPECT_EQ(f.sent[4].kind(), PinAction::Kind::dockToEdge);
}

TEST(DeckMenuCardItems, ADeckWithoutANameIsListedWithAnEmptyTitle) {
  DeckMenuFixture f;
  const auto items = f.items({std::nullopt, {{anonymous, 2}}});
  EXPECT_EQ(menuLines(*items[0]->submenu), (std::vector<std::string>{"", "—", f.texts.menuNew()}));
}

struct DeckContextMenuFixture {
  L10n l10n{std::nullopt, testing::preferring("en"), [](std::string_view) {}};
  L10n::Deck texts{l10n};
  std::vector<DeckCommand> sent;
  DeckCommandSink perform = [this](const DeckCommand& command) { sent.push_back(command); };

  std::shared_ptr<ui::Menu> menu(const PinDeck& deck) { return DeckMenu::menu(deck, perform, l10n); }

  // What the docked item sends.
  std::optional<DeckMode> dockedChoice(const PinDeck& deck) {
    sent.clear();
    menu(deck)->items()[0]->action();
    if (sent.size() != 1 || !sent[0].as<DeckCommand::SetMode>()) return std::nullopt;
    return sent[0].as<DeckCommand::SetMode>()->mode;
  }
};

std::vector<ui::MenuItemState> modeStates(const ui::Menu& menu) {
  return {menu.items()[0]->state, menu.items()[1]->state, menu.items()[2]->state};
}

TEST(DeckContextMenu, ANamedDeckOffersItsModesThenRenameHotkeyAndDissolve) {
  DeckContextMenuFixture f;
  const auto menu = f.menu(reading);
  EXPECT_FALSE(menu->autoenablesItems);
  EXPECT_EQ(menuLines(*menu), (std::vector<std::string>{f.texts.modeDocked(), f.texts.modePinned(),
                                                        f.texts.modeHidden(), "—", f.texts.rename(), f.texts.hotkey(),
                                                        "—", f.texts.dissolve()}));
  EXPECT_EQ(menu->items()[7]->toolTip, f.texts.dissolveHelp());
  for (const auto& item : menu->items()) {
    if (item->kind == ui::MenuItemKind::normal) {
      EXPECT_TRUE(menu->isItemEnabled(*item)) << item->title;
    }
  }

  for (const auto& item : menu->items()) {
    if (item->action) item->action();
  }
  ASSERT_EQ(f.sent.size(), 6u);
  EXPECT_EQ(f.sent[1], DeckCommand::setMode(DeckMode::pinned()));
  EXPECT_EQ(f.sent[2], DeckCommand::setMode(DeckMode::hidden()));
  EXPECT_EQ(f.sent[3], DeckCommand::rename());
  EXPECT_EQ(f.sent[4], DeckCommand::editHotkey());
  EXPECT_EQ(f.sent[5], DeckCommand::dissolve());
}

TEST(DeckContextMenu, AnAnonymousDeckEndsAfterItsModes) {
  DeckContextMenuFixture f;
  EXPECT_EQ(menuLines(*f.menu(anonymous)),
            (std::vector<std::string>{f.texts.modeDocked(), f.texts.modePinned(), f.texts.modeHidden()}));
}

TEST(DeckContextMenu, OnlyTheItemOfTheDecksModeKindIsOnAndDockedGoesWhereTheDeckDocks) {
  DeckContextMenuFixture f;
  using State = ui::MenuItemState;
  auto withLast = [](PinDeck deck, std::optional<DeckMode> last) {
    deck.lastCollapsedMode = std::move(last);
    return deck;
  };
  const auto left07 = DockPlacement::unclamped(DockEdge::left, 0.7);
  const auto right035 = DockPlacement::unclamped(DockEdge::right, 0.35);
  const auto beyond = DockPlacement::unclamped(DockEdge::left, 1.5);
  struct Case {
    const char* name;
    PinDeck deck;
    std::vector<State> states;
    DockPlacement docksAt;
  };
  const Case cases[] = {
      {"pinned, never collapsed", reading, {State::off, State::on, State::off}, right035},
      {"pinned, last hidden", withLast(reading, DeckMode::hidden()), {State::off, State::on, State::off}, right035},
      {"hidden, last docked left at 0.7", withLast(testing::deck("H", DeckMode::hidden()), DeckMode::docked(left07)),
       {State::off, State::off, State::on}, left07},
      {"docked, another place last", withLast(testing::deck("D", DeckMode::docked(left07)), DeckMode::docked(right035)),
       {State::on, State::off, State::off}, left07},
      {"last docked beyond the edge, kept as stored",
       withLast(testing::deck(std::nullopt, DeckMode::hidden()), DeckMode::docked(beyond)),
       {State::off, State::off, State::on}, beyond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modeStates(*f.menu(c.deck)), c.states);
    EXPECT_EQ(f.dockedChoice(c.deck), DeckMode::docked(c.docksAt));
  }
}

TEST(DeckContextMenu, TheHotkeyItemShowsALetterHotkeyWithExactlyItsModifiers) {
  DeckContextMenuFixture f;
  auto withHotkey = [](std::optional<Hotkey> hotkey) {
    PinDeck deck = reading;
    deck.hotkey = hotkey;
    return deck;
  };
  using M = Hotkey::Modifiers;
  struct Case {
    const char* name;
    std::optional<Hotkey> hotkey;
    std::string key;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {"command shift P", Hotkey{35, M{M::command, M::shift}}, "p", ui::ModifierFlag::command | ui::ModifierFlag::shift},
      {"control option P", Hotkey{35, M{M::control, M::option}}, "p", ui::ModifierFlag::control | ui::ModifierFlag::option},
      {"the space bar", Hotkey{49, M{M::command, M::shift}}, "", 0},
      {"no hotkey", std::nullopt, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = f.menu(withHotkey(c.hotkey))->items()[5];
    EXPECT_EQ(item->keyEquivalent, c.key);
    EXPECT_EQ(item->keyEquivalentModifierMask, c.mask);
  }
}

}  // namespace
}  // namespace zelvora
