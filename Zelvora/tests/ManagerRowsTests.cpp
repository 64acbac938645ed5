// The manager's rows: the order by named decks, the statuses and the hidden-source marks.
#include "Zelvora/ManagerRows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using ::testing::ElementsAreArray;
using testing::capturePin;
using testing::deck;
using testing::inDeck;

PinSpec named(std::string title, std::optional<PinDeckID> deckID = std::nullopt) {
  PinSpec spec = capturePin();
  spec.title = std::move(title);
  spec.deckID = std::move(deckID);
  return spec;
}

std::vector<std::string> titles(const std::vector<PinRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.spec.title);
  return out;
}

TEST(ManagerRowsTest, PinsOfNamedDecksComeFirstDeckByDeckThenTheRestInPinOrder) {
  const PinDeck a = deck("A");
  const PinDeck b = deck("B");
  const PinDeck anonymous = deck(std::nullopt);
  const PinDeckID unknown(Uuid::random());
  struct Case {
    std::vector<PinDeck> decks;
    std::vector<PinSpec> specs;
    std::vector<std::string> rows;
  };
  const std::vector<Case> table{
      {{a, b},
       {named("p1"), named("p2", b.id), named("p3", a.id), named("p4", anonymous.id), named("p5", b.id)},
       {"p3", "p2", "p5", "p1", "p4"}},
      {{a, b, anonymous},
       {named("p1", anonymous.id), named("p2", b.id), named("p3"), named("p4", a.id), named("p5", b.id)},
       {"p4", "p2", "p5", "p1", "p3"}},
      // A deck the coordinator does not list sorts with the pins in no deck.
      {{b}, {named("p1", unknown), named("p2", b.id)}, {"p2", "p1"}},
      {{}, {}, {}},
  };
  const std::set<PinID> hidden;
  const std::map<PinID, PinState> states;
  for (const auto& row : table) {
    EXPECT_THAT(titles(managerRows({row.specs, row.decks, hidden, states, nullptr})), ElementsAreArray(row.rows));
  }
}

TEST(ManagerRowsTest, StatusesAndHiddenMarksFollowTheStatesAndTheHiddenSnapshot) {
  PinSpec frozen = named("frozen");
  frozen.frozen = FrozenSnapshot{Size{64, 48}, Date{}};
  const PinSpec unknownState = named("unknown");
  const PinSpec lost = named("lost");
  const PinSpec hiddenLive = named("hidden");
  const std::vector<PinSpec> specs{frozen, unknownState, lost, hiddenLive};
  const std::vector<PinDeck> decks;
  const std::set<PinID> hidden{frozen.id, hiddenLive.id};
  const std::map<PinID, PinState> states{
      {frozen.id, PinState::sourceLost}, {lost.id, PinState::sourceLost}, {hiddenLive.id, PinState::live}};
  const auto thumbnail = std::make_shared<const PixelImage>(2, 2);

  const auto rows = managerRows({specs, decks, hidden, states, [&](const PinID& pin) {
                                   return pin == lost.id ? thumbnail : nullptr;
                                 }});

  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].status, std::nullopt);  // frozen: no status, no hidden mark
  EXPECT_FALSE(rows[0].sourceHidden);
  EXPECT_EQ(rows[1].status, PinListStatus::of(PinState::binding));
  EXPECT_EQ(rows[2].status, PinListStatus::of(PinState::sourceLost));
  EXPECT_NE(rows[2].status, std::nullopt);
  EXPECT_EQ(rows[2].thumbnail, thumbnail);
  EXPECT_TRUE(rows[3].sourceHidden);
  EXPECT_EQ(rows[3].thumbnail, nullptr);
}

}  // namespace
}  // namespace zelvora
