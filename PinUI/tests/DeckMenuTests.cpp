#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/DeckMenu.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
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

}  // namespace
}  // namespace zelvora
