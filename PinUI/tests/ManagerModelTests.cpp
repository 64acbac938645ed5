#include "PinUI/ManagerModel.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/KeyEchoL10n.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
namespace {

using testing::capturePin;
using testing::deck;
using testing::inDeck;

// Counts the writes of what `read` reads, renewing its one-shot tracking after each.
class WriteCounter {
 public:
  WriteCounter(ui::ObservationCenter& center, std::function<void()> read) : center_(center), read_(std::move(read)) {
    track();
  }
  int count() const { return count_; }

 private:
  void track() {
    tracking_ = center_.withObservationTracking(read_, [this] {
      ++count_;
      track();
    });
  }

  ui::ObservationCenter& center_;
  std::function<void()> read_;
  std::shared_ptr<ui::ObservationTracking> tracking_;
  int count_ = 0;
};

class ManagerModelTests : public ::testing::Test {
 protected:
  std::vector<PinRow> rowsOf(const std::vector<PinSpec>& specs) {
    std::vector<PinRow> rows;
    for (const PinSpec& spec : specs) rows.emplace_back(spec, false);
    return rows;
  }

  static std::vector<PinID> idsOf(const std::vector<PinRow>& rows) {
    std::vector<PinID> ids;
    for (const PinRow& row : rows) ids.push_back(row.id());
    return ids;
  }

  testing::KeyEchoL10n texts_;
  ui::ObservationCenter observation_;
  ManagerModel model_{observation_, texts_.l10n()};
};

TEST_F(ManagerModelTests, aFreshModelShowsTheEmptyPinsPage) {
  const auto sections = model_.sections();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].id(), "other");
  EXPECT_FALSE(sections[0].deck);
  EXPECT_TRUE(sections[0].rows.empty());
  EXPECT_FALSE(model_.selectedRow());
  EXPECT_FALSE(model_.selectedPinID());
  EXPECT_FALSE(model_.renaming());
  EXPECT_EQ(model_.page(), ManagerPage::pins);
  EXPECT_FALSE(model_.pinsHidden());
  EXPECT_TRUE(model_.pinCapabilities().statuses().empty());
}

TEST_F(ManagerModelTests, sectionsGroupRowsByNamedDeckAndKeepTheRestLast) {
  const PinDeck a = deck("A"), b = deck("B"), anonymous = deck(std::nullopt), empty = deck("Empty");
  const PinSpec a1 = inDeck(capturePin("a1"), a.id), u = capturePin("u"), b1 = inDeck(capturePin("b1"), b.id);
  const PinSpec x = inDeck(capturePin("x"), PinDeckID(Uuid::random())), n = inDeck(capturePin("n"), anonymous.id);

  const auto names = [&] {
    std::vector<std::pair<std::string, std::vector<PinID>>> result;
    for (const PinListSection& section : model_.sections()) {
      result.emplace_back(section.deck ? section.deck->name.value_or("?") : "other", idsOf(section.rows));
    }
    return result;
  };
  using Sections = std::vector<std::pair<std::string, std::vector<PinID>>>;

  model_.setDecks({a, b});
  model_.setRows(rowsOf({a1, u, b1, x}));
  EXPECT_EQ(names(), (Sections{{"A", {a1.id}}, {"B", {b1.id}}, {"other", {u.id, x.id}}}));

  // Every row in a named deck: no section without a deck; a deck without members keeps its own.
  model_.setDecks({a, empty, b});
  model_.setRows(rowsOf({a1, b1}));
  EXPECT_EQ(names(), (Sections{{"A", {a1.id}}, {"Empty", {}}, {"B", {b1.id}}}));

  // Anonymous decks only: one section with every row.
  model_.setDecks({anonymous});
  model_.setRows(rowsOf({n, u}));
  EXPECT_EQ(names(), (Sections{{"other", {n.id, u.id}}}));
  EXPECT_EQ(model_.sections()[0].id(), "other");

  model_.setDecks({a});
  EXPECT_EQ(model_.sections()[0].id(), a.id.rawValue().text());
}

TEST_F(ManagerModelTests, everyWriteOfTheRowsRewritesTheSelectionAndKeepsAListedRename) {
  const PinSpec a = capturePin("a"), b = capturePin("b"), c = capturePin("c");
  model_.setRows(rowsOf({a, b, c}));
  EXPECT_EQ(model_.selectedPinID(), a.id);  // an empty selection takes the first row

  model_.setSelectedPinID(b.id);
  model_.setRenaming(c.id);
  const WriteCounter selectionWrites(observation_, [this] { (void)model_.selectedPinID(); });
  const WriteCounter renameWrites(observation_, [this] { (void)model_.renaming(); });

  model_.setRows(rowsOf({a, b, c}));
  EXPECT_EQ(selectionWrites.count(), 1);
  EXPECT_EQ(model_.selectedPinID(), b.id);
  EXPECT_EQ(model_.renaming(), c.id);
  EXPECT_EQ(renameWrites.count(), 0);

  model_.modifyRows([](std::vector<PinRow>& rows) { rows[0].sourceHidden = true; });
  EXPECT_EQ(selectionWrites.count(), 2);

  // The renamed pin and the selected one go: the rename ends, the selection moves on.
  model_.setRows(rowsOf({a}));
  EXPECT_EQ(model_.selectedPinID(), a.id);
  EXPECT_FALSE(model_.renaming());
  EXPECT_EQ(renameWrites.count(), 1);

  model_.setRows({});
  EXPECT_FALSE(model_.selectedPinID());
}

TEST_F(ManagerModelTests, otherPropertiesNotifyOnEveryWriteButChangeNothingElse) {
  const PinSpec a = capturePin("a");
  model_.setRows(rowsOf({a}));
  const WriteCounter settingsWrites(observation_, [this] { (void)model_.settings(); });
  const WriteCounter pageWrites(observation_, [this] { (void)model_.page(); });
  const WriteCounter selectionWrites(observation_, [this] { (void)model_.selectedPinID(); });

  model_.modifySettings([](ManagerSettings& settings) { settings.deckPopsOnChange = true; });
  model_.setPage(ManagerPage::pins);
  model_.setPage(ManagerPage::pins);
  model_.setDecks({deck("A")});
  model_.setPinsHidden(true);
  model_.setActions(ManagerActions());
  EXPECT_EQ(settingsWrites.count(), 1);
  EXPECT_EQ(pageWrites.count(), 2);
  EXPECT_EQ(selectionWrites.count(), 0);
}

TEST_F(ManagerModelTests, readersOfTheDerivedViewsHearOfEveryWriteOfTheirInputs) {
  const WriteCounter sectionReaders(observation_, [this] { (void)model_.sections(); });
  const WriteCounter selectedRowReaders(observation_, [this] { (void)model_.selectedRow(); });
  model_.setDecks({deck("A")});
  EXPECT_EQ(sectionReaders.count(), 1);
  EXPECT_EQ(selectedRowReaders.count(), 0);
  model_.setSelectedPinID(std::nullopt);
  EXPECT_EQ(selectedRowReaders.count(), 1);
  model_.setRows(rowsOf({capturePin()}));  // the rows, then the selection they rewrite
  EXPECT_EQ(sectionReaders.count(), 2);
  EXPECT_EQ(selectedRowReaders.count(), 3);
}

TEST_F(ManagerModelTests, selectedRowFallsBackToTheFirstRowWithoutWritingTheSelection) {
  const PinSpec a = capturePin("a"), b = capturePin("b");
  model_.setRows(rowsOf({a, b}));
  model_.setSelectedPinID(b.id);
  EXPECT_EQ(model_.selectedRow()->id(), b.id);

  const PinID stranger(Uuid::random());
  model_.setSelectedPinID(stranger);
  EXPECT_EQ(model_.selectedRow()->id(), a.id);
  EXPECT_EQ(model_.selectedPinID(), stranger);

  model_.setRows({});
  model_.setSelectedPinID(stranger);
  EXPECT_FALSE(model_.selectedRow());
}

TEST_F(ManagerModelTests, selectNeighborStepsWithinTheRows) {
  const PinSpec a = capturePin("a"), b = capturePin("b"), c = capturePin("c");
  model_.selectNeighbor(1);
  EXPECT_FALSE(model_.selectedPinID());  // no rows

  model_.setRows(rowsOf({a, b, c}));
  model_.selectNeighbor(-1);
  EXPECT_EQ(model_.selectedPinID(), a.id);
  model_.selectNeighbor(1);
  model_.selectNeighbor(1);
  model_.selectNeighbor(1);
  EXPECT_EQ(model_.selectedPinID(), c.id);

  model_.setSelectedPinID(std::nullopt);
  model_.selectNeighbor(1);
  EXPECT_EQ(model_.selectedPinID(), a.id);
  model_.setSelectedPinID(PinID(Uuid::random()));
  model_.selectNeighbor(-1);
  EXPECT_EQ(model_.selectedPinID(), a.id);

  const WriteCounter selectionWrites(observation_, [this] { (void)model_.selectedPinID(); });
  model_.selectNeighbor(-1);  // stays, and still tells
  EXPECT_EQ(selectionWrites.count(), 1);
}

TEST_F(ManagerModelTests, onlyAPinOfADockedAnonymousDeckIsDockedAlone) {
  const DeckMode docked = DeckMode::docked(DockPlacement(DockEdge::right, 0.3));
  const struct {
    PinDeck deck;
    bool dockedAlone;
  } cases[] = {
      {deck(std::nullopt, docked), true},
      {deck(std::nullopt, DeckMode::docked(DockPlacement(DockEdge::left, 0))), true},
      {deck(std::nullopt, DeckMode::pinned()), false},
      {deck(std::nullopt, DeckMode::hidden()), false},
      {deck("Named", docked), false},
  };
  for (const auto& c : cases) {
    model_.setDecks({c.deck});
    EXPECT_EQ(model_.isDockedAlone(PinRow(inDeck(capturePin(), c.deck.id), false)), c.dockedAlone);
  }
  EXPECT_FALSE(model_.isDockedAlone(PinRow(capturePin(), false)));
  EXPECT_FALSE(model_.isDockedAlone(PinRow(inDeck(capturePin(), PinDeckID(Uuid::random())), false)));
}

TEST(ManagerPageTests, rawValuesAreExactAndCaseSensitive) {
  EXPECT_EQ(managerPageFromRawValue("pins"), ManagerPage::pins);
  EXPECT_EQ(managerPageFromRawValue("about"), ManagerPage::about);
  EXPECT_EQ(managerPageFromRawValue("Pins"), std::nullopt);
  EXPECT_EQ(managerPageFromRawValue(""), std::nullopt);
  for (ManagerPage page : kAllManagerPages) EXPECT_EQ(managerPageFromRawValue(rawValue(page)), page);
  EXPECT_EQ(kManagerSettingsPages.front(), ManagerPage::general);

  const testing::KeyEchoL10n texts;
  EXPECT_EQ(title(ManagerPage::pins, texts.l10n()), "manager.page.pins");
}

TEST(PinRowTests, subtitleTellsAHiddenSourceOrTheFrozenTime) {
  const testing::KeyEchoL10n texts;
  const FrozenTimeFormat times("UTC");
  const FrozenSnapshot snapshot{Size{10, 10}, Date::fromSecondsSince1970(1709856060)};
  const auto frozen = [&](PinSpec spec) {
    spec.frozen = snapshot;
    return spec;
  };
  const PinSpec unlabelled = testing::webPin("no address");
  const struct {
    PinRow row;
    std::string_view subtitle;
  } cases[] = {
      {PinRow(capturePin("Notes"), false), "Notes"},
      {PinRow(capturePin("Notes"), true), "manager.sourceWithHidden(Notes)"},
      {PinRow(unlabelled, false), ""},
      {PinRow(unlabelled, true), "manager.sourceHidden"},
      {PinRow(frozen(capturePin("Notes")), true), "freeze.sourceWithTime(Notes, 03-08 00:01)"},
      {PinRow(frozen(unlabelled), false), "freeze.frozenAt(03-08 00:01)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.row.subtitle(texts.l10n(), times), c.subtitle);
}

TEST(PinRowTests, rowsCompareTheirThumbnailsByIdentity) {
  const PinSpec spec = capturePin();
  const auto image = std::make_shared<const PixelImage>(PixelImage(2, 2));
  const auto sameLooking = std::make_shared<const PixelImage>(PixelImage(2, 2));
  EXPECT_EQ(PinRow(spec, false, std::nullopt, image), PinRow(spec, false, std::nullopt, image));
  EXPECT_NE(PinRow(spec, false, std::nullopt, image), PinRow(spec, false, std::nullopt, sameLooking));
  EXPECT_NE(PinRow(spec, false, std::nullopt, image), PinRow(spec, false));
  EXPECT_NE(PinRow(spec, false, PinListStatus::of(PinState::sourceLost)), PinRow(spec, false));
}

}  // namespace
}  // namespace zelvora
