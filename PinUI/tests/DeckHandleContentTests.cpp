#include <gtest/gtest.h>

#include "PinUI/DeckHandleContent.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/DeckTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using Content = DeckHandleView::Content;
using Style = DeckHandleView::Style;

DeckMemberInfo member(std::string title, std::optional<PinState> state = std::nullopt, bool frozen = false) {
  std::string bundleID = "com.example." + title;
  return {std::move(title), std::move(bundleID), state, frozen};
}

TEST(DeckHandleContent, AnonymousDecksShowTheirTopmostMemberAndOthersTheirWorstStatusNameAndCount) {
  const auto anonymous = testing::deck(std::nullopt);
  const auto named = testing::deck("Work");
  const struct {
    const char* name;
    PinDeck deck;
    std::vector<std::optional<DeckMemberInfo>> members;
    Content expected;
  } cases[] = {
      {"anonymous: the topmost member's icon and title, no count", anonymous,
       {member("Mail", PinState::sourceLost), member("Notes")},
       {DeckHandleView::AppIconLeading{"com.example.Mail"}, "Mail", std::nullopt, DockEdge::left}},
      {"anonymous with a frozen topmost member: the snowflake", anonymous,
       {member("Chart", PinState::live, true), member("Notes")},
       {DeckHandleView::FrozenLeading{}, "Chart", std::nullopt, DockEdge::left}},
      {"anonymous without facts on its topmost member: status, empty title and count", anonymous,
       {std::nullopt, member("Notes", PinState::needsLogin)},
       {DeckHandleView::StatusLeading{StatusIndicator::stale}, "", 2, DockEdge::left}},
      {"named: lost beats stale and neutral", named,
       {member("A", PinState::binding), member("B", PinState::sourceLost), member("C", PinState::outOfView)},
       {DeckHandleView::StatusLeading{StatusIndicator::lost}, "Work", 3, DockEdge::left}},
      {"named: stale beats neutral and live", named,
       {member("A", PinState::live), member("B", PinState::sourceHidden), member("C", PinState::searching)},
       {DeckHandleView::StatusLeading{StatusIndicator::stale}, "Work", 3, DockEdge::left}},
      {"named: neutral beats live", named, {member("A", PinState::live), member("B", PinState::binding)},
       {DeckHandleView::StatusLeading{StatusIndicator::neutral}, "Work", 2, DockEdge::left}},
      {"named: members without a state are skipped, none left is live", named, {member("A"), std::nullopt},
       {DeckHandleView::StatusLeading{StatusIndicator::live}, "Work", 2, DockEdge::left}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deckHandleContent(c.deck, c.members, DockEdge::left), c.expected) << c.name;
  }
}

TEST(DeckHandleContent, ADraggedPinOverAHandleOffersToCreateOrJoinAndTheOpenDeckIsActive) {
  testing::DeckFixture fixture;
  const L10n::Deck texts(fixture.l10n);
  const auto anonymous = testing::deck(std::nullopt);
  const auto named = testing::deck("Work");
  const auto emptyName = testing::deck("");
  const struct {
    const char* name;
    const PinDeck* deck;
    bool isDropTarget;
    bool isExpanded;
    std::optional<std::string> topmost;
    Style expected;
  } cases[] = {
      {"anonymous: create with the topmost title", &anonymous, true, true, "Mail",
       Style::dropTarget(texts.dropToCreate("Mail"))},
      {"named: join with the name", &named, true, false, "Mail", Style::dropTarget(texts.dropToJoin("Work"))},
      {"an empty name is a name", &emptyName, true, false, "Mail", Style::dropTarget(texts.dropToJoin(""))},
      {"unknown deck: join with the topmost title", nullptr, true, false, "Mail",
       Style::dropTarget(texts.dropToJoin("Mail"))},
      {"anonymous without a known member: create with empty text", &anonymous, true, false, std::nullopt,
       Style::dropTarget(texts.dropToCreate(""))},
      {"the open deck", &named, false, true, "Mail", Style::active()},
      {"otherwise", &named, false, false, "Mail", Style::normal()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deckHandleStyle(fixture.l10n, c.deck, c.isDropTarget, c.isExpanded, c.topmost), c.expected) << c.name;
  }
  EXPECT_NE(texts.dropToCreate("Mail"), texts.dropToJoin("Mail"));
  EXPECT_NE(texts.dropToJoin("Work").find("Work"), std::string::npos);
}

}  // namespace
}  // namespace zelvora
