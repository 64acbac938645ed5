#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;

class PinCoordinatorDeckTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
    watchDecks();
  }

  void watchDecks() {
    coordinator->onDecksChanged = [this](const std::vector<PinDeck>& decks) { deckChanges.push_back(decks); };
  }

  fs::path deckArchive() const { return folder() / "decks.json"; }
  DeckStore deckStore() const { return DeckStore(deckArchive(), clock_.clock(), log.logger("decks")); }
  std::vector<PinDeck> storedDecks() const { return deckStore().load().value(); }

  PinID pinned(std::uint32_t window = 1) { return coordinator->pin(regionPick(window), Point(0, 0)).id; }

  void forgetReports() {
    env.runUntilIdle();
    specsChanges.clear();
    deckChanges.clear();
    persistErrors.clear();
  }

  std::vector<std::vector<PinDeck>> deckChanges;
};

TEST_F(PinCoordinatorDeckTest, ANewDeckTakesItsNormalisedNameAndItsPins) {
  const PinID first = pinned();
  const PinID second = pinned();
  forgetReports();

  const PinDeckID id = coordinator->createDeck("  Work\n", {first, second});

  const auto made = coordinator->deck(id);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->name, "Work");
  EXPECT_EQ(made->mode, DeckMode::pinned());
  EXPECT_EQ(coordinator->members(id), (std::vector<PinID>{first, second}));
  EXPECT_EQ(coordinator->deck(first)->id, id);
  EXPECT_EQ(specsChanges.size(), 1u);
  ASSERT_EQ(deckChanges.size(), 1u);
  EXPECT_EQ(deckChanges[0], coordinator->allDecks());
  EXPECT_EQ(storedDecks(), coordinator->allDecks());
  EXPECT_EQ(pinStore().load().value()[0].deckID, id);

  const PinDeckID blank = coordinator->createDeck(" \n\t", {});
  EXPECT_EQ(coordinator->deck(blank)->name, "");
  EXPECT_FALSE(coordinator->deck(blank)->isAnonymous());
}

TEST_F(PinCoordinatorDeckTest, ADeckForPinsThatDoNotExistIsStoredEmptyWithoutASaveStep) {
  forgetReports();
  const PinDeckID id = coordinator->createDeck("Later", {PinID(Uuid::random())});

  EXPECT_TRUE(specsChanges.empty());
  EXPECT_EQ(deckChanges.size(), 1u);
  EXPECT_TRUE(coordinator->deck(id).has_value());
  EXPECT_EQ(storedDecks().size(), 1u);
}

TEST_F(PinCoordinatorDeckTest, MovingTheOnlyMemberAwayRemovesTheDeckItLeft) {
  const PinID pin = pinned();
  const PinDeckID first = coordinator->createDeck("A", {pin});
  const PinDeckID second = coordinator->createDeck("B", {});
  forgetReports();

  coordinator->joinDeck(pin, second, std::nullopt);

  EXPECT_FALSE(coordinator->deck(first).has_value());
  EXPECT_EQ(coordinator->deck(pin)->id, second);
  ASSERT_EQ(deckChanges.size(), 2u);
  EXPECT_EQ(deckChanges.back(), coordinator->allDecks());
  EXPECT_EQ(storedDecks(), coordinator->allDecks());
}

TEST_F(PinCoordinatorDeckTest, JoiningAnAnonymousDeckNeedsAName) {
  const PinID docked = pinned();
  const PinID joining = pinned();
  const PinDeckID anonymous = *coordinator->dock(docked, DockPlacement(DockEdge::left, 0.5));
  forgetReports();

  coordinator->joinDeck(joining, anonymous, std::nullopt);
  coordinator->joinDeck(joining, anonymous, std::string(" \n"));
  coordinator->joinDeck(joining, PinDeckID(Uuid::random()), std::string("Nowhere"));
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_TRUE(deckChanges.empty());
  EXPECT_FALSE(coordinator->spec(joining)->deckID.has_value());

  coordinator->joinDeck(joining, anonymous, std::string("  Side "));
  EXPECT_EQ(coordinator->deck(anonymous)->name, "Side");
  EXPECT_EQ(coordinator->members(anonymous), (std::vector<PinID>{docked, joining}));
  forgetReports();

  coordinator->joinDeck(joining, anonymous, std::string("Again"));
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_TRUE(deckChanges.empty());
}

TEST_F(PinCoordinatorDeckTest, RenamingIgnoresBlankAndUnchangedNames) {
  const PinDeckID id = coordinator->createDeck("Work", {});
  forgetReports();

  coordinator->renameDeck(id, " \n ");
  coordinator->renameDeck(id, "Work ");
  coordinator->renameDeck(PinDeckID(Uuid::random()), "Other");
  EXPECT_TRUE(deckChanges.empty());

  coordinator->renameDeck(id, "Home");
  EXPECT_EQ(coordinator->deck(id)->name, "Home");
  EXPECT_EQ(storedDecks()[0].name, "Home");
  EXPECT_EQ(deckChanges.size(), 1u);
}

TEST_F(PinCoordinatorDeckTest, ModesToggleBetweenPinnedAndTheLastCollapsedMode) {
  const DockPlacement leftEdge(DockEdge::left, 0.3);
  const DockPlacement rightEdge(DockEdge::right, 0.5);
  const DeckMode left = DeckMode::docked(leftEdge);
  const DeckMode right = DeckMode::docked(rightEdge);
  // Each step acts on a deck that holds one pin.
  using Step = std::function<void(PinCoordinator&, const PinDeckID&, const PinID&)>;
  const Step toggle = [](PinCoordinator& coordinator, const PinDeckID& id, const PinID&) { coordinator.toggleDeck(id); };
  const auto setMode = [](DeckMode mode) {
    return Step([mode](PinCoordinator& coordinator, const PinDeckID& id, const PinID&) {
      coordinator.setDeckMode(id, mode);
    });
  };
  const auto dock = [](DockPlacement placement) {
    return Step([placement](PinCoordinator& coordinator, const PinDeckID& id, const PinID& pin) {
      EXPECT_EQ(coordinator.dock(pin, placement), id);
    });
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    DeckMode mode;
    std::optional<DeckMode> lastCollapsed;
  } cases[] = {
      {"toggle a deck never collapsed", {toggle}, DeckMode::hidden(), std::nullopt},
      {"toggle a docked deck", {setMode(left), toggle}, DeckMode::pinned(), left},
      {"toggle twice from docked", {setMode(left), toggle, toggle}, left, left},
      {"docked left to docked right", {setMode(left), setMode(right)}, right, left},
      {"pinned to hidden", {setMode(DeckMode::hidden())}, DeckMode::hidden(), std::nullopt},
      {"hidden to pinned", {setMode(DeckMode::hidden()), setMode(DeckMode::pinned())}, DeckMode::pinned(),
       DeckMode::hidden()},
      {"dock a pinned deck", {dock(leftEdge)}, left, std::nullopt},
      {"dock a docked deck at the other edge", {dock(leftEdge), dock(rightEdge)}, right, left},
      {"dock where it is docked", {dock(leftEdge), dock(leftEdge)}, left, std::nullopt},
      {"toggle a docked deck back and dock it elsewhere", {dock(leftEdge), toggle, dock(rightEdge)}, right, left},
  };
  std::uint32_t window = 0;
  for (const auto& test : cases) {
    const PinID pin = pinned(++window);
    const PinDeckID id = coordinator->createDeck(test.name, {pin});
    for (const Step& step : test.steps) step(*coordinator, id, pin);
    EXPECT_EQ(coordinator->deck(id)->mode, test.mode) << test.name;
    EXPECT_EQ(coordinator->deck(id)->lastCollapsedMode, test.lastCollapsed) << test.name;
    EXPECT_EQ(coordinator->spec(pin)->deckID, id) << test.name;
    EXPECT_EQ(deckStore().load().value().back(), *coordinator->deck(id)) << test.name;
  }
}

TEST_F(PinCoordinatorDeckTest, DockingGivesAPinWithoutADeckAnAnonymousDockedDeck) {
  const PinID pin = pinned();
  const DockPlacement placement(DockEdge::right, 0.25);
  forgetReports();

  EXPECT_EQ(coordinator->dock(PinID(Uuid::random()), placement), std::nullopt);
  EXPECT_TRUE(deckChanges.empty());
  EXPECT_FALSE(fs::exists(deckArchive()));

  const auto id = coordinator->dock(pin, placement);
  ASSERT_TRUE(id.has_value());
  EXPECT_TRUE(coordinator->deck(*id)->isAnonymous());
  EXPECT_EQ(coordinator->deck(*id)->mode, DeckMode::docked(placement));
  EXPECT_EQ(coordinator->spec(pin)->deckID, id);
  EXPECT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(storedDecks(), coordinator->allDecks());
  forgetReports();

  // Docked again where it is: nothing changes, and still the decks are written and reported.
  fs::remove(deckArchive());
  EXPECT_EQ(coordinator->dock(pin, placement), id);
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_EQ(deckChanges.size(), 1u);
  EXPECT_TRUE(fs::exists(deckArchive()));
}

TEST_F(PinCoordinatorDeckTest, DissolvingFreesTheMembersAndAnUnlistedDeckIsLeftAlone) {
  const PinID first = pinned();
  const PinID second = pinned();
  const PinDeckID id = coordinator->createDeck("Work", {first, second});
  const PinDeckID unlisted(Uuid::random());
  const PinID naming = pinned();
  coordinator->update(naming, [&](PinSpec& spec) { spec.deckID = unlisted; });
  forgetReports();

  coordinator->dissolveDeck(unlisted);
  EXPECT_EQ(coordinator->spec(naming)->deckID, unlisted);
  EXPECT_TRUE(specsChanges.empty());

  coordinator->dissolveDeck(id);
  EXPECT_FALSE(coordinator->deck(id).has_value());
  EXPECT_FALSE(coordinator->spec(first)->deckID.has_value());
  EXPECT_FALSE(coordinator->spec(second)->deckID.has_value());
  EXPECT_EQ(specsChanges.size(), 1u);
  EXPECT_TRUE(storedDecks().empty());
}

TEST_F(PinCoordinatorDeckTest, MovingManyPinsSavesOnceAndUnchangedOriginsNotAtAll) {
  std::unordered_map<PinID, Point> origins;
  for (std::uint32_t window = 1; window <= 10; ++window) origins.emplace(pinned(window), Point(window * 10.0, 5));
  forgetReports();

  coordinator->setOrigins(origins);
  EXPECT_EQ(specsChanges.size(), 1u);
  for (const auto& [id, origin] : origins) EXPECT_EQ(coordinator->spec(id)->display.origin(), origin);

  coordinator->setOrigins(origins);
  EXPECT_EQ(specsChanges.size(), 1u);
}

TEST_F(PinCoordinatorDeckTest, AFailingDeckWriteIsTriedNowAndAtOneFourAndFourteenSeconds) {
  const PinDeckID id = coordinator->createDeck("Work", {});
  forgetReports();

  std::vector<int> errorsAt;
  {
    FileSizeLimit full(64);
    coordinator->renameDeck(id, "A name long enough to make the deck archive outgrow the limit");
    if (!persistErrors.empty()) errorsAt.push_back(0);
    for (int second = 1; second <= 30; ++second) {
      const std::size_t before = persistErrors.size();
      env.advance(1s);
      if (persistErrors.size() > before) errorsAt.push_back(second);
    }
  }
  EXPECT_EQ(errorsAt, (std::vector<int>{0, 1, 4, 14}));
  EXPECT_EQ(persistErrors.size(), 4u);
  EXPECT_EQ(deckChanges.size(), 1u);  // the retries report nothing
  EXPECT_EQ(storedDecks()[0].name, "Work");

  // The next change writes again.
  coordinator->setDeckMode(id, DeckMode::hidden());
  EXPECT_EQ(storedDecks()[0].mode, DeckMode::hidden());
}

class PinCoordinatorUnreadableDecksTest : public PinCoordinatorDeckTest {
 protected:
  void SetUp() override { CoordinatorTest::SetUp(); }

  // A pin in a deck, both stored, and decks.json unreadable at launch.
  void launchWithUnreadableDecks() {
    stored = PinDeck{PinDeckID(Uuid::random()), std::string("Stored"), DeckMode::pinned(), std::nullopt, std::nullopt,
                     Date{700000000}};
    PinSpec member = coordinator_helper_pin();
    member.deckID = stored.id;
    ASSERT_TRUE(pinStore().save({member}));
    memberID = member.id;
    fs::create_directories(deckArchive());
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
    watchDecks();
    forgetReports();
  }
  void makeDecksReadable() {
    fs::remove_all(deckArchive());
    ASSERT_TRUE(deckStore().save({stored}));
  }

  static PinSpec coordinator_helper_pin() {
    CaptureSpec capture{SourceIdentity(sourceWindow(5)), TargetSpec::window(), false, RefreshMode::periodic,
                        ChangeAlert::off(), false};
    return PinSpec(PinID(Uuid::random()), Date{700000000}, "Member", DisplaySpec(Point(0, 0), 1.0, Opacity::full, true),
                   PinContent(capture));
  }

  PinDeck stored{PinDeckID(Uuid::random()), std::nullopt, DeckMode::pinned(), std::nullopt, std::nullopt, Date{}};
  PinID memberID{Uuid::random()};
};

TEST_F(PinCoordinatorUnreadableDecksTest, AnUnreadableDeckArchiveIsNeverOverwrittenAndJoinsTheNewDecksOnceRead) {
  launchWithUnreadableDecks();
  EXPECT_NE(std::find_if(log.lines->begin(), log.lines->end(),
                         [](const std::string& line) { return line.find("读看板存档失败：") != std::string::npos; }),
            log.lines->end());

  const PinDeckID made = coordinator->createDeck("New", {});
  EXPECT_TRUE(fs::is_directory(deckArchive()));
  EXPECT_EQ(persistErrors.size(), 2u);  // the loads of the create and of its save step
  EXPECT_EQ(deckChanges.size(), 1u);

  makeDecksReadable();
  env.advance(1s);

  const auto decks = storedDecks();
  ASSERT_EQ(decks.size(), 2u);
  EXPECT_EQ(decks[0].id, stored.id);
  EXPECT_EQ(decks[1].id, made);
  EXPECT_EQ(coordinator->allDecks(), decks);
}

TEST_F(PinCoordinatorUnreadableDecksTest, DockingAPinWhoseDeckIsUnreadableIsRefusedAndKeepsItsMembership) {
  launchWithUnreadableDecks();
  const std::string pinsBefore = readFile(archive());

  EXPECT_EQ(coordinator->dock(memberID, DockPlacement(DockEdge::left, 0.5)), std::nullopt);

  EXPECT_EQ(persistErrors.size(), 1u);
  EXPECT_EQ(coordinator->spec(memberID)->deckID, stored.id);
  EXPECT_EQ(readFile(archive()), pinsBefore);
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_TRUE(deckChanges.empty());
  EXPECT_TRUE(coordinator->allDecks().empty());

  makeDecksReadable();
  EXPECT_EQ(coordinator->dock(memberID, DockPlacement(DockEdge::left, 0.5)), stored.id);
  EXPECT_EQ(coordinator->spec(memberID)->deckID, stored.id);
  EXPECT_EQ(storedDecks()[0].mode, DeckMode::docked(DockPlacement(DockEdge::left, 0.5)));
}

class PinCoordinatorDeckPruningTest : public PinCoordinatorDeckTest {
 protected:
  void SetUp() override { CoordinatorTest::SetUp(); }
};

TEST_F(PinCoordinatorDeckPruningTest, AnEmptiedDeckGoesOnlyWhileEveryStoredPinIsKnown) {
  enum class Launch { restored, notRestored, preservedEntry, lostPinsMarker, decksUnreadable };
  const struct {
    Launch launch;
    bool pruned;
  } cases[] = {
      {Launch::restored, true},        {Launch::notRestored, false},     {Launch::preservedEntry, false},
      {Launch::lostPinsMarker, false}, {Launch::decksUnreadable, false},
  };
  for (const auto& test : cases) {
    fs::remove_all(folder());
    fs::create_directories(folder());
    if (test.launch == Launch::preservedEntry) writeFile(archive(), R"([{"version": 99}])");
    if (test.launch == Launch::lostPinsMarker) writeFile(pinStore().lostPinsMarkerURL(), "lost\n");
    if (test.launch == Launch::decksUnreadable) fs::create_directories(deckArchive());
    if (coordinator) runInTest(env, coordinator->shutdown());
    coordinator = makeCoordinator();
    if (test.launch != Launch::notRestored) coordinator->restoreSaved();
    const PinID pin = pinned();
    const PinDeckID id = coordinator->createDeck("Work", {pin});

    coordinator->leaveDeck(pin);

    EXPECT_EQ(!coordinator->deck(id).has_value(), test.pruned) << static_cast<int>(test.launch);
  }
}

}  // namespace
}  // namespace zelvora::testing
