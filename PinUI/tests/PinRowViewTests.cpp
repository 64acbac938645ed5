#include "PinUI/PinRowView.hpp"

#include <gtest/gtest.h>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/tests/PinsPageFixture.hpp"
#include "PinUI/tests/ResolvedColor.hpp"

namespace zelvora {
namespace {

using testing::capturePin;
using testing::deck;
using testing::inDeck;
using testing::resolved;

class PinRowViewTests : public ::testing::Test, public testing::PinsPageFixture {
 protected:
  PinRowView view(const PinRow& row, bool selected = false) {
    return PinRowView{.model = model, .row = row, .isSelected = selected, .icons = icons, .l10n = l10n, .times = times};
  }

  // Shows `body` alone in a host.
  ui::DeclarativeHost& render(ui::ViewNode body) {
    host = test.ui().makeDeclarativeHost([body](const ui::DeclarativeEnvironment&) { return body; }, 400);
    test.runUntilIdle();
    return *host;
  }

  // What the trailing status shows, in words: "unfreeze", "frozen", "docked", "stale <text>",
  // "lost <text>" or "live".
  std::string trailing(const PinRow& row, bool hovered) {
    const auto& shown = render(view(row).trailingStatus(hovered, {}));
    if (shown.find(PinRowView::unfreezeId)) return "unfreeze";
    if (shown.find("snowflake") && shown.find(L10n::Freeze(l10n).status())) return "frozen";
    if (shown.find(L10n::Deck(l10n).rowDocked())) return "docked";
    const auto* core = shown.find(PinStatusDot::coreId);
    if (!core) return "nothing";
    const auto fill = resolved(core->fill);
    if (!row.status) return fill == resolved(PinStatusTone(PinStatusTone::live).color()) ? "live" : "?";
    const std::string tone = fill == resolved(PinStatusTone(PinStatusTone::stale).color()) ? "stale" : "lost";
    return shown.find(row.status->text(l10n)) ? tone + " " + row.status->text(l10n) : tone;
  }
};

TEST_F(PinRowViewTests, theTrailingStatusFollowsFrozenHoverDockingAndStatus) {
  const PinDeck dockedAlone = deck(std::nullopt, DeckMode::docked(DockPlacement(DockEdge::right, 0.4)));
  const PinDeck pinnedAlone = deck(std::nullopt, DeckMode::pinned());
  const PinDeck hiddenAlone = deck(std::nullopt, DeckMode::hidden());
  const PinDeck namedDocked = deck("Work", DeckMode::docked(DockPlacement(DockEdge::left, 0.2)));
  model.setDecks({dockedAlone, pinnedAlone, hiddenAlone, namedDocked});
  PinSpec frozen = inDeck(capturePin(), dockedAlone.id);
  frozen.frozen = FrozenSnapshot{{100, 80}, Date{}};
  const PinListStatus needsLogin(PinListStatus::Kind::needsLogin);
  const PinListStatus loadFailed(PinListStatus::Kind::loadFailed);
  struct Case {
    const char* name;
    PinRow row;
    bool hovered;
    std::string shown;
  };
  const Case cases[] = {
      {"frozen, hovered", PinRow(frozen, false, needsLogin), true, "unfreeze"},
      {"frozen, docked alone and troubled", PinRow(frozen, false, needsLogin), false, "frozen"},
      {"docked alone", PinRow(inDeck(capturePin(), dockedAlone.id), false, loadFailed), false, "docked"},
      {"docked alone, hovered", PinRow(inDeck(capturePin(), dockedAlone.id), false), true, "docked"},
      {"pinned alone", PinRow(inDeck(capturePin(), pinnedAlone.id), false), false, "live"},
      {"hidden alone, troubled", PinRow(inDeck(capturePin(), hiddenAlone.id), false, loadFailed), false,
       "lost " + loadFailed.text(l10n)},
      {"in a named docked deck", PinRow(inDeck(capturePin(), namedDocked.id), false, needsLogin), false,
       "stale " + needsLogin.text(l10n)},
      {"showing its last frame", PinRow(capturePin(), false, PinListStatus(PinListStatus::Kind::showingLastFrame)), true,
       "stale " + PinListStatus(PinListStatus::Kind::showingLastFrame).text(l10n)},
      {"source lost", PinRow(capturePin(), false, PinListStatus(PinListStatus::Kind::sourceLost)), false,
       "lost " + PinListStatus(PinListStatus::Kind::sourceLost).text(l10n)},
      {"live", PinRow(capturePin(), false), false, "live"},
  };
  for (const Case& c : cases) EXPECT_EQ(trailing(c.row, c.hovered), c.shown) << c.name;
}

TEST_F(PinRowViewTests, theThumbnailIsStaleOnlyForATroubledPinThatIsNotFrozen) {
  PinSpec frozenSpec = capturePin();
  frozenSpec.frozen = FrozenSnapshot{{100, 80}, Date{}};
  const PinListStatus needsLogin(PinListStatus::Kind::needsLogin);
  struct Case {
    const char* name;
    PinRow row;
    bool stale;
    bool frozen;
  };
  const Case cases[] = {
      {"needs login", PinRow(capturePin(), false, needsLogin), true, false},
      {"frozen with a status", PinRow(frozenSpec, false, needsLogin), false, true},
      {"live", PinRow(capturePin(), false), false, false},
  };
  for (const Case& c : cases) {
    const PinThumbnail thumbnail = view(c.row).thumbnail();
    EXPECT_EQ(thumbnail.isStale, c.stale) << c.name;
    EXPECT_EQ(thumbnail.isFrozen, c.frozen) << c.name;
    EXPECT_EQ(thumbnail.image, nullptr) << "no picture: the placeholder";
  }
}

TEST_F(PinRowViewTests, theUnfreezeButtonUnfreezesThatPin) {
  PinSpec frozen = capturePin();
  frozen.frozen = FrozenSnapshot{{100, 80}, Date{}};
  const PinRow row(frozen, false);
  auto& shown = render(view(row).trailingStatus(true, {}));
  const auto* button = shown.layout().find(PinRowView::unfreezeId);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->node->accessibilityLabel, L10n::Menu(l10n).unfreeze());
  ASSERT_TRUE(shown.tap(PinRowView::unfreezeId));
  EXPECT_EQ(calls, std::vector<std::string>{"unfreeze " + frozen.id.description()});
}

TEST_F(PinRowViewTests, theSelectedRowsTitleIsInTheAccentColour) {
  const PinRow row(capturePin(), false);
  for (const bool selected : {true, false}) {
    const auto& shown = render(view(row, selected).body({}));
    EXPECT_EQ(resolved(shown.layout().find(PinRowView::titleId)->node->foreground),
              resolved(selected ? PinColor::accent() : PinColor::textPrimary()));
  }
}

}  // namespace
}  // namespace zelvora
