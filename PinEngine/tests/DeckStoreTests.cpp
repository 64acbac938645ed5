#include "PinEngine/DeckStore.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PinCore/Coding/Document.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"

namespace zelvora {
namespace {

using namespace zelvora::testing;
using nlohmann::json;

PinDeck deck(const char* uuid, std::optional<std::string> name) {
  return PinDeck{PinDeckID(*Uuid::parse(uuid)), std::move(name), DeckMode::pinned(), std::nullopt, std::nullopt,
                 Date{700000000}};
}

const PinDeck kWork = deck("11111111-1111-4111-8111-111111111111", "Work");
const PinDeck kDocked = [] {
  PinDeck docked = deck("22222222-2222-4222-8222-222222222222", std::nullopt);
  docked.mode = DeckMode::docked(DockPlacement(DockEdge::right, 0.25));
  docked.lastCollapsedMode = docked.mode;
  return docked;
}();

class DeckStoreTest : public StoreFolderTest {
 protected:
  fs::path archive() const { return folder() / "decks.json"; }
  DeckStore store() const { return DeckStore(archive(), clock_.clock(), log_.logger("decks")); }

  ManualWallClock clock_;
  CapturedLog log_;
};

TEST_F(DeckStoreTest, SavedDecksLoadBackInOrderAsAPrettySortedArray) {
  ASSERT_TRUE(store().save({kDocked, kWork}));

  EXPECT_EQ(store().load().value(), (std::vector<PinDeck>{kDocked, kWork}));
  EXPECT_EQ(storedJsonProblems(archive()), "");
  EXPECT_TRUE(log_.lines->empty());
}

TEST_F(DeckStoreTest, MissingFileAndEmptyArrayLoadNoDecksAndWriteNothing) {
  EXPECT_EQ(store().load().value(), std::vector<PinDeck>{});
  EXPECT_TRUE(namesIn(folder()).empty());

  writeFile(archive(), "[]");
  DeckStore loaded = store();
  EXPECT_EQ(loaded.load().value(), std::vector<PinDeck>{});
  ASSERT_TRUE(loaded.save({kWork}));
  EXPECT_EQ(json::parse(readFile(archive())).size(), 1u);  // nothing was preserved
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"decks.json"});
}

TEST_F(DeckStoreTest, UndecodableAndRepeatedEntriesAreWrittenBackAsTheSameValuesAfterTheDecks) {
  const json workStored = json::parse(compactText(json(kWork)).value());
  json duplicate = workStored;
  duplicate["name"] = "Second copy of Work";
  const json entries = json::array({"a plain string", workStored, 42, duplicate, json{{"id", "not a uuid"}}, nullptr,
                                    json::array({1, 2})});
  writeFile(archive(), entries.dump());

  DeckStore loaded = store();
  ASSERT_EQ(loaded.load().value(), std::vector<PinDeck>{kWork});
  ASSERT_TRUE(loaded.save({kDocked, kWork}));

  const json written = json::parse(readFile(archive()));
  const json expected = json::array({json(kDocked), workStored, "a plain string", 42, duplicate,
                                     json{{"id", "not a uuid"}}, nullptr, json::array({1, 2})});
  EXPECT_EQ(written, expected);
  EXPECT_EQ(storedJsonProblems(archive()), "");
  // Preserved entries are no backup case: the file itself was readable.
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"decks.json"});
}

TEST_F(DeckStoreTest, CopiesOfTheStoreShareWhatTheLoadPreserved) {
  writeFile(archive(), R"([{"future": true}])");
  DeckStore loaded = store();
  ASSERT_TRUE(loaded.load());

  const DeckStore copy = loaded;
  ASSERT_TRUE(copy.save({}));

  EXPECT_EQ(json::parse(readFile(archive())), json::parse(R"([{"future": true}])"));
}

TEST_F(DeckStoreTest, DamagedArchiveIsCopiedAsideLoggedOnceAndReplacedByTheNextSave) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"object", R"({"decks": []})"},
      {"invalid text", "[{\"id\": "},
      {"bare string", R"("decks")"},
      {"empty file", ""},
      {"an element nested 100,000 levels deep", "[" + nestedObjects(100'000) + "]"},
      {"an element one level past the limit", "[" + nestedArrays(256) + "]"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all(folder());
    log_.lines->clear();
    writeFile(archive(), test.content);
    clock_.set(1'700'000'123.9);

    DeckStore loaded = store();
    EXPECT_EQ(loaded.load().value(), std::vector<PinDeck>{});

    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"decks.json", "decks.json.corrupt-1700000123"}));
    EXPECT_EQ(readFile(folder() / "decks.json.corrupt-1700000123"), test.content);
    EXPECT_EQ(readFile(archive()), test.content);  // loading alone changes nothing
    EXPECT_EQ(*log_.lines,
              std::vector<std::string>{"[com.zelvora.app:decks] error: 看板存档读不懂，已备份到 decks.json.corrupt-1700000123"});

    ASSERT_TRUE(loaded.save({kWork}));
    EXPECT_EQ(loaded.load().value(), std::vector<PinDeck>{kWork});
    EXPECT_EQ(readFile(folder() / "decks.json.corrupt-1700000123"), test.content);
  }
}

TEST_F(DeckStoreTest, CopiesOfDamagedArchivesInOneSecondNeverReplaceEachOther) {
  const std::string contents[] = {"first damage", "{\"second\": 2}", "third damage"};
  for (const std::string& content : contents) {
    writeFile(archive(), content);
    ASSERT_TRUE(store().load());
  }

  EXPECT_EQ(readFile(folder() / "decks.json.corrupt-1700000000"), contents[0]);
  EXPECT_EQ(readFile(folder() / "decks.json.corrupt-1700000000-1"), contents[1]);
  EXPECT_EQ(readFile(folder() / "decks.json.corrupt-1700000000-2"), contents[2]);
  EXPECT_EQ(log_.lines->back(), "[com.zelvora.app:decks] error: 看板存档读不懂，已备份到 decks.json.corrupt-1700000000-2");
}

TEST_F(DeckStoreTest, WhenTheDamagedArchiveCannotBeCopiedTheLoadFailsAndKeepsIt) {
  writeFile(archive(), R"([{"future": true}])");
  DeckStore loaded = store();
  ASSERT_TRUE(loaded.load());

  // A disk too full for the copy.
  writeFile(archive(), "damaged beyond reading");
  const auto failed = [&] {
    FileSizeLimit full(4);
    return loaded.load();
  }();

  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, StoreErrorKind::fileSystem);
  EXPECT_EQ(readFile(archive()), "damaged beyond reading");
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"decks.json"});
  EXPECT_TRUE(log_.lines->empty());
  // The failed load kept what the last good load preserved.
  fs::remove(archive());
  ASSERT_TRUE(loaded.save({}));
  EXPECT_EQ(json::parse(readFile(archive())), json::parse(R"([{"future": true}])"));
}

TEST_F(DeckStoreTest, UnreadableArchiveFailsTheLoad) {
  fs::create_directories(archive());  // present, but no file that can be read

  const auto loaded = store().load();

  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().kind, StoreErrorKind::fileSystem);
  EXPECT_TRUE(log_.lines->empty());
}

TEST_F(DeckStoreTest, FailedSaveKeepsThePreviousFile) {
  ASSERT_TRUE(store().save({kWork}));
  const std::string before = readFile(archive());
  PinDeck broken = kDocked;
  broken.createdAt = Date{std::numeric_limits<double>::infinity()};

  const auto saved = store().save({kDocked, broken});

  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, StoreErrorKind::encodeFailed);
  EXPECT_EQ(readFile(archive()), before);
}

TEST_F(DeckStoreTest, SaveCreatesMissingFolders) {
  const DeckStore nested(folder() / "a" / "b" / "decks.json", clock_.clock(), log_.logger("decks"));

  ASSERT_TRUE(nested.save({kWork}));

  EXPECT_EQ(nested.load().value(), std::vector<PinDeck>{kWork});
}

TEST(DeckStoreLocation, DefaultIsInTheDataFolder) {
  EXPECT_EQ(DeckStore::defaultURL(EngineDataFolder{"/data/Zelvora"}), fs::path("/data/Zelvora/decks.json"));
}

}  // namespace
}  // namespace zelvora
