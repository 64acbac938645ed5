#include "PinEngine/PinStore.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "PinEngine/DeckStore.hpp"
#include "PinEngine/FrozenSnapshotStore.hpp"
#include "PinEngine/StoreFiles.hpp"
#include "PinEngine/tests/PinStoreTestSupport.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"

namespace zelvora {
namespace {

using namespace zelvora::testing;
using nlohmann::json;
using Kind = PinArchiveContents::Kind;

// A first-generation pin: capture settings at the top level.
constexpr const char* kVersion1Pin = R"({"version": 1, "id": {"rawValue": "0F8FAD5B-D9CB-469F-A165-70867728950E"},
  "createdAt": 600000000, "title": "Inbox",
  "display": {"origin": [10, 20], "zoom": 0.5, "opacity": 1, "keepOnTop": true},
  "source": {"bundleID": "com.example.mail", "appName": "Mail", "windowSize": [1200, 800]},
  "target": {"window": {}}, "refresh": "live", "alert": {"off": {}}, "followsContent": false})";

class PinStoreTest : public StoreFolderTest {
 protected:
  fs::path archive() const { return folder() / "pins.json"; }
  PinStore store() const { return PinStore(archive(), clock_.clock()); }
  std::string backupName(const std::string& content) const {
    return "pins.json.backup-" + detail::contentDigestPrefix(content);
  }
  static json stored(const PinSpec& pin) { return json(pin); }

  ManualWallClock clock_;
};

TEST_F(PinStoreTest, SavedPinsReadBackInOrderFromAPrettySortedArchive) {
  const std::vector<PinSpec> pins = {capturePin(3), capturePin(1, "日本語 and \"quotes\""), capturePin(2)};
  ASSERT_TRUE(store().save(pins));

  const PinStore reader = store();
  EXPECT_EQ(reader.read().value(), PinArchiveContents::pinsRead(pins));
  EXPECT_EQ(reader.preservedEntryCount(), 0u);
  EXPECT_FALSE(reader.mayHaveLostPins());
  EXPECT_EQ(storedJsonProblems(archive()), "");
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"pins.json"});  // a sound archive needs no backup
}

TEST_F(PinStoreTest, MissingFileAndEmptyArrayAreNoPinsWithoutCopiesOrMarker) {
  EXPECT_EQ(store().read().value(), PinArchiveContents::missing());
  EXPECT_EQ(store().load().value(), std::vector<PinSpec>{});
  EXPECT_TRUE(namesIn(folder()).empty());

  writeFile(archive(), "[ ]");
  EXPECT_EQ(store().read().value(), PinArchiveContents::pinsRead({}));
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"pins.json"});
  EXPECT_FALSE(store().mayHaveLostPins());
}

TEST_F(PinStoreTest, RepeatedPinIsPreservedWithABackupAndWrittenBackAfterThePins) {
  json repeated = stored(capturePin(1, "second copy"));
  const std::string content = json::array({stored(capturePin(1)), stored(capturePin(2)), repeated}).dump();
  writeFile(archive(), content);

  const PinStore reader = store();
  EXPECT_EQ(reader.load().value(), (std::vector<PinSpec>{capturePin(1), capturePin(2)}));
  EXPECT_EQ(reader.preservedEntryCount(), 1u);
  EXPECT_EQ(readFile(folder() / backupName(content)), content);

  ASSERT_TRUE(reader.save({capturePin(2), capturePin(1), capturePin(7)}));
  EXPECT_EQ(json::parse(readFile(archive())),
            json::array({stored(capturePin(2)), stored(capturePin(1)), stored(capturePin(7)), repeated}));
  EXPECT_EQ(storedJsonProblems(archive()), "");
  // The save leaves the preserved entry in place for the next one.
  ASSERT_TRUE(reader.save({}));
  EXPECT_EQ(json::parse(readFile(archive())), json::array({repeated}));
}

TEST_F(PinStoreTest, EntriesThatAreNoPinsArePreservedExactlyAsReadAndWrittenBack) {
  const json future = json::parse(R"({"version": 3, "id": {"rawValue": "not even a uuid"},
      "hologram": {"depth": 0.25, "layers": [1, 2, 3]}, "title": "from a newer release"})");
  json damaged = stored(capturePin(5));
  damaged.erase("display");
  const json entries = json::array({future, stored(capturePin(1)), 42, "a string", nullptr, json::array({true}),
                                    damaged, 1.5});
  const std::string content = entries.dump(4);
  writeFile(archive(), content);

  const PinStore reader = store();
  EXPECT_EQ(reader.read().value(), PinArchiveContents::pinsRead({capturePin(1)}));
  EXPECT_EQ(reader.preservedEntryCount(), 7u);
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"pins.json", backupName(content)}));

  ASSERT_TRUE(reader.save({capturePin(1)}));
  EXPECT_EQ(json::parse(readFile(archive())),
            json::array({stored(capturePin(1)), future, 42, "a string", nullptr, json::array({true}), damaged, 1.5}));
  EXPECT_EQ(storedJsonProblems(archive()), "");
}

TEST_F(PinStoreTest, FirstGenerationPinIsMigratedAfterTheOldFileIsCopiedAside) {
  const std::string content = std::string("[") + kVersion1Pin + "]";
  writeFile(archive(), content);

  const PinStore reader = store();
  const std::vector<PinSpec> pins = reader.load().value();
  ASSERT_EQ(pins.size(), 1u);
  EXPECT_EQ(pins[0].title, "Inbox");
  EXPECT_EQ(pins[0].version, 2);
  ASSERT_NE(pins[0].capture(), nullptr);
  EXPECT_EQ(pins[0].capture()->source.appName, "Mail");
  EXPECT_EQ(reader.preservedEntryCount(), 0u);
  EXPECT_EQ(readFile(folder() / backupName(content)), content);

  ASSERT_TRUE(reader.save(pins));
  EXPECT_EQ(json::parse(readFile(archive()))[0]["version"], 2);
  EXPECT_EQ(store().load().value(), pins);
}

TEST_F(PinStoreTest, UnusableTopLevelIsCopiedAsideAndMarkedOncePerRead) {
  struct Case {
    const char* name;
    std::string content;
    std::string expectedCopy;  // empty: derived from the content
  };
  const Case cases[] = {
      {"object", R"({"pins": []})", ""},
      {"bare string", R"("pins")", ""},
      {"invalid text", "[{\"version\": 2,", ""},
      {"empty content", "", "pins.json.backup-e3b0c44298fc"},
      {"an element nested 100,000 levels deep", "[" + nestedArrays(100'000) + "]", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all(folder());
    writeFile(archive(), test.content);
    const std::string copy = test.expectedCopy.empty() ? backupName(test.content) : test.expectedCopy;

    clock_.set(1'772'356'502.75);  // 2026-03-01T09:15:02.75Z
    const PinStore reader = store();
    EXPECT_EQ(reader.read().value(), PinArchiveContents::corrupted());
    EXPECT_EQ(reader.load().value(), std::vector<PinSpec>{});  // the same content read a second time

    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"pins.json", copy, "pins.json.lost-pins"}));
    EXPECT_EQ(readFile(folder() / copy), test.content);
    EXPECT_EQ(readFile(archive()), test.content);
    const std::string line = "2026-03-01T09:15:02Z " + copy + "\n";
    EXPECT_EQ(readFile(reader.lostPinsMarkerURL()), line + line);
    EXPECT_TRUE(reader.mayHaveLostPins());
    EXPECT_EQ(reader.preservedEntryCount(), 0u);
  }
}

TEST_F(PinStoreTest, DocumentsNestedPastTheLimitAreSetAsideAndNeverWrittenBack) {
  const PinSpec pin = capturePin(1);
  const std::string pinText = json(pin).dump();
  struct Case {
    const char* name;
    std::string element;
    bool readable;
  };
  // The top-level array is the first level.
  const Case cases[] = {
      {"arrays at the limit", nestedArrays(detail::kMaxStoredNesting - 1), true},
      {"objects at the limit", nestedObjects(detail::kMaxStoredNesting - 1), true},
      {"arrays one level past it", nestedArrays(detail::kMaxStoredNesting), false},
      {"objects one level past it", nestedObjects(detail::kMaxStoredNesting), false},
      {"brackets inside strings do not count", "\"" + nestedArrays(1000) + "\"", true},
      {"60,000 levels", nestedObjects(60'000), false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all(folder());
    const std::string content = "[" + pinText + "," + test.element + "]";
    writeFile(archive(), content);

    const PinStore reader = store();
    const auto contents = reader.read();
    ASSERT_TRUE(contents);
    ASSERT_TRUE(reader.save({pin}));

    if (test.readable) {
      EXPECT_EQ(contents.value(), PinArchiveContents::pinsRead({pin}));
      EXPECT_EQ(json::parse(readFile(archive())), json::parse(content));
      EXPECT_FALSE(reader.mayHaveLostPins());
    } else {
      EXPECT_EQ(contents.value(), PinArchiveContents::corrupted());
      EXPECT_EQ(readFile(folder() / backupName(content)), content);
      EXPECT_TRUE(reader.mayHaveLostPins());
      EXPECT_EQ(json::parse(readFile(archive())), json::array({json(pin)}));
    }
  }
}

TEST_F(PinStoreTest, ForgettingLostPinsRemovesTheMarkerUntilTheNextUnusableRead) {
  EXPECT_TRUE(store().forgetLostPins());  // no marker: nothing to do
  writeFile(archive(), "{}");
  ASSERT_EQ(store().read()->kind(), Kind::corrupted);

  ASSERT_TRUE(store().forgetLostPins());

  EXPECT_FALSE(store().mayHaveLostPins());
  EXPECT_FALSE(fs::exists(store().lostPinsMarkerURL()));
  ASSERT_EQ(store().read()->kind(), Kind::corrupted);
  EXPECT_TRUE(store().mayHaveLostPins());
}

TEST_F(PinStoreTest, UnusableReadForgetsWhatAnEarlierReadPreserved) {
  writeFile(archive(), R"([{"version": 3}])");
  const PinStore reader = store();
  ASSERT_TRUE(reader.read());
  ASSERT_EQ(reader.preservedEntryCount(), 1u);

  writeFile(archive(), "not json");
  ASSERT_EQ(reader.read()->kind(), Kind::corrupted);
  EXPECT_EQ(reader.preservedEntryCount(), 0u);
  fs::remove(archive());
  ASSERT_EQ(reader.read()->kind(), Kind::missing);
  EXPECT_EQ(reader.preservedEntryCount(), 0u);
}

TEST_F(PinStoreTest, FailedReadsChangeNothing) {
  writeFile(archive(), R"([{"version": 3}])");
  const PinStore reader = store();
  ASSERT_TRUE(reader.read());
  const std::vector<std::string> before = namesIn(folder());

  // Unreadable: a folder where the archive should be.
  fs::rename(archive(), folder() / "aside");
  fs::create_directories(archive());
  const auto unreadable = reader.read();
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().kind, StoreErrorKind::fileSystem);
  EXPECT_EQ(reader.preservedEntryCount(), 1u);
  fs::remove(archive());
  fs::rename(folder() / "aside", archive());

  // Readable, but neither a backup copy nor a marker line can be written.
  for (const std::string& content : {std::string("[{\"version\": 4}]"), std::string("{\"damaged\": true}")}) {
    writeFile(archive(), content);
    const auto failed = [&] {
      FileSizeLimit full(2);
      return reader.read();
    }();
    ASSERT_FALSE(failed) << content;
    EXPECT_EQ(reader.preservedEntryCount(), 1u);
    EXPECT_EQ(namesIn(folder()), before);
    EXPECT_FALSE(reader.mayHaveLostPins());
  }
}

TEST_F(PinStoreTest, AFifoInPlaceOfTheArchiveFailsTheReadAtOnce) {
  ASSERT_EQ(::mkfifo(archive().c_str(), 0600), 0);

  const auto contents = store().read();

  ASSERT_FALSE(contents);
  EXPECT_EQ(contents.error().kind, StoreErrorKind::fileSystem);
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"pins.json"});
  EXPECT_FALSE(store().mayHaveLostPins());
}

TEST_F(PinStoreTest, FailedSaveLeavesTheOldFileByteIdentical) {
  ASSERT_TRUE(store().save(capturePins(3)));
  const std::string before = readFile(archive());

  const auto diskFull = [&] {
    FileSizeLimit full(before.size() + 100);
    return store().save(capturePins(40));
  }();
  PinSpec unencodable = capturePin(9);
  unencodable.createdAt = Date{std::numeric_limits<double>::quiet_NaN()};
  const auto encodeFailed = store().save({capturePin(1), unencodable});

  ASSERT_FALSE(diskFull);
  EXPECT_EQ(diskFull.error().kind, StoreErrorKind::fileSystem);
  ASSERT_FALSE(encodeFailed);
  EXPECT_EQ(encodeFailed.error().kind, StoreErrorKind::encodeFailed);
  EXPECT_EQ(readFile(archive()), before);
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"pins.json"});
}

TEST_F(PinStoreTest, SaveCreatesTheFolder) {
  const PinStore nested(folder() / "data" / "Zelvora" / "pins.json", clock_.clock());

  ASSERT_TRUE(nested.save({capturePin(1)}));

  EXPECT_EQ(nested.load().value(), std::vector<PinSpec>{capturePin(1)});
}

TEST(PinStoreLocations, TheOtherStoresSitBesideThePinArchive) {
  const EngineDataFolder dataFolder{"/data/Zelvora"};
  EXPECT_EQ(PinStore::defaultURL(dataFolder), fs::path("/data/Zelvora/pins.json"));

  const PinStore pins(fs::path("/elsewhere/archive.json"), ManualWallClock().clock());
  CapturedLog log;
  EXPECT_EQ(DeckStore::alongside(pins, log.logger("decks")).fileURL(), fs::path("/elsewhere/decks.json"));
  EXPECT_EQ(FrozenSnapshotStore::alongside(pins).directory(), fs::path("/elsewhere/frozen"));
  EXPECT_EQ(pins.lostPinsMarkerURL(), fs::path("/elsewhere/archive.json.lost-pins"));
}

}  // namespace
}  // namespace zelvora
