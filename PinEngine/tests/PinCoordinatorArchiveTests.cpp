#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;

PinSpec savedCapturePin(std::uint32_t windowID, std::string title) {
  CaptureSpec capture{SourceIdentity(sourceWindow(windowID)), TargetSpec::window(), false, RefreshMode::periodic,
                      ChangeAlert::off(), false};
  return PinSpec(PinID(Uuid::random()), Date{700000000}, std::move(title),
                 DisplaySpec(Point(5, 5), 1.0, Opacity::full, true), PinContent(capture));
}

PinSpec savedWebPin(std::string profileID, bool isolated) {
  WebPinSpec web;
  web.url = "https://example.com/board";
  web.profileID = std::move(profileID);
  web.isolateSession = isolated;
  web.target.selector = "#board";
  return PinSpec(PinID(Uuid::random()), Date{700000000}, "Board", DisplaySpec(Point(5, 5), 1.0, Opacity::full, true),
                 PinContent(web));
}

PinSpec frozenPin(PinSpec spec) {
  spec.frozen = FrozenSnapshot{Size(10, 10), Date{700000001}};
  return spec;
}

class PinCoordinatorArchiveTest : public CoordinatorTest {
 protected:
  void saveArchive(const std::vector<PinSpec>& pins) { ASSERT_TRUE(pinStore().save(pins)); }
  // Something at the archive's path that cannot be read as a file.
  void makeArchiveUnreadable() { fs::create_directories(archive()); }
  void makeArchiveReadable(const std::vector<PinSpec>& pins) {
    fs::remove_all(archive());
    saveArchive(pins);
  }
  bool logged(const std::string& text) const {
    return std::any_of(log.lines->begin(), log.lines->end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
};

TEST_F(PinCoordinatorArchiveTest, AMissingArchiveReadsEmptyAndTheRestoreWritesAnEmptyList) {
  coordinator = makeCoordinator();
  EXPECT_FALSE(fs::exists(archive()));

  coordinator->restoreSaved();

  EXPECT_EQ(readFile(archive()), "[]");
  ASSERT_EQ(specsChanges.size(), 1u);
  EXPECT_TRUE(specsChanges[0].empty());
  EXPECT_TRUE(coordinator->knowsAllPins());
}

TEST_F(PinCoordinatorArchiveTest, APinMadeBeforeTheRestoreIsWrittenWithTheSavedOnesAndFollowsThem) {
  const std::vector<PinSpec> saved{savedCapturePin(5, "First"), savedCapturePin(6, "Second")};
  saveArchive(saved);
  coordinator = makeCoordinator();

  const PinSpec early = coordinator->pin(regionPick(1), Point(0, 0));
  EXPECT_EQ(idsOf(pinStore().load().value()), (std::vector<PinID>{saved[0].id, saved[1].id, early.id}));
  EXPECT_EQ(idsOf(coordinator->allSpecs()), std::vector<PinID>{early.id});

  coordinator->restoreSaved();
  EXPECT_EQ(idsOf(coordinator->allSpecs()), (std::vector<PinID>{saved[0].id, saved[1].id, early.id}));
  EXPECT_EQ(idsOf(pinStore().load().value()), (std::vector<PinID>{saved[0].id, saved[1].id, early.id}));
}

TEST_F(PinCoordinatorArchiveTest, RestoredCapturePinsGetRuntimesWithoutWindowFrozenAndWebPinsNone) {
  const PinSpec capturePin = savedCapturePin(5, "Capture");
  const PinSpec frozen = frozenPin(savedCapturePin(6, "Frozen"));
  const PinSpec web = savedWebPin("Default", false);
  saveArchive({capturePin, frozen, web});
  coordinator = makeCoordinator();

  coordinator->restoreSaved();
  env.runUntilIdle();

  ASSERT_EQ(runtimes.made.size(), 1u);
  auto runtime = runtimes.latest(capturePin.id);
  ASSERT_NE(runtime, nullptr);
  EXPECT_FALSE(runtime->setup.window.has_value());
  EXPECT_FALSE(runtime->setup.handle.has_value());
  EXPECT_EQ(runtime->calls, std::vector<std::string>{"start"});
  EXPECT_TRUE(coordinator->hasCapturePins());
}

TEST_F(PinCoordinatorArchiveTest, ASavedPinWithASessionAlreadyTakesTheSavedSpecAndARestartedRuntime) {
  const PinSpec saved = savedCapturePin(5, "Saved");
  saveArchive({saved, savedCapturePin(6, "Other")});
  coordinator = makeCoordinator();
  PinSpec registered = saved;
  registered.title = "Registered meanwhile";
  const PinSpec early = coordinator->pin(regionPick(1), Point(0, 0));
  coordinator->registerSpec(registered);

  coordinator->restoreSaved();
  env.runUntilIdle();

  const auto specs = coordinator->allSpecs();
  ASSERT_EQ(specs.size(), 3u);
  EXPECT_EQ(specs[2].id, saved.id);
  EXPECT_EQ(specs[2].title, "Saved");
  EXPECT_EQ(specs[1].id, early.id);
  ASSERT_EQ(runtimes.of(saved.id).size(), 1u);
}

TEST_F(PinCoordinatorArchiveTest, AnUnreadableArchiveIsNeverOverwrittenAndIsRetriedUntilItCanBeRead) {
  makeArchiveUnreadable();
  coordinator = makeCoordinator();
  // The read at launch happens before the callbacks are set: it is only logged.
  EXPECT_TRUE(persistErrors.empty());
  EXPECT_TRUE(logged("读取钉存档失败："));

  coordinator->restoreSaved();
  const PinSpec made = coordinator->pin(regionPick(1), Point(0, 0));
  EXPECT_TRUE(fs::is_directory(archive()));
  EXPECT_EQ(persistErrors.size(), 2u);  // the read before each write reports
  persistErrors.clear();

  env.advance(999ms);
  EXPECT_TRUE(persistErrors.empty());
  env.advance(1ms);
  EXPECT_EQ(persistErrors.size(), 1u);
  env.advance(3s);
  EXPECT_EQ(persistErrors.size(), 2u);

  const PinSpec saved = savedCapturePin(5, "Saved");
  makeArchiveReadable({saved});
  specsChanges.clear();
  env.advance(10s);

  EXPECT_EQ(persistErrors.size(), 2u);
  EXPECT_EQ(idsOf(pinStore().load().value()), (std::vector<PinID>{saved.id, made.id}));
  ASSERT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(idsOf(specsChanges[0]), (std::vector<PinID>{saved.id, made.id}));
}

TEST_F(PinCoordinatorArchiveTest, AnArchiveThatStaysUnreadableIsTriedAtOneFourAndFourteenSecondsThenLeft) {
  makeArchiveUnreadable();
  coordinator = makeCoordinator();
  coordinator->restoreSaved();
  coordinator->pin(regionPick(1), Point(0, 0));
  persistErrors.clear();

  std::vector<std::size_t> errorsAt;
  for (int second = 1; second <= 30; ++second) {
    env.advance(1s);
    if (persistErrors.size() > errorsAt.size()) errorsAt.push_back(static_cast<std::size_t>(second));
  }

  EXPECT_EQ(errorsAt, (std::vector<std::size_t>{1, 4, 14}));
  EXPECT_TRUE(fs::is_directory(archive()));
}

TEST_F(PinCoordinatorArchiveTest, AFailingDiskReportsEveryAttemptAndGivesUpAfterTheThirdRetry) {
  coordinator = makeCoordinator();
  coordinator->restoreSaved();
  {
    FileSizeLimit full(64);
    coordinator->pin(regionPick(1), Point(0, 0));
    EXPECT_EQ(persistErrors.size(), 1u);
    env.advance(30s);
  }
  EXPECT_EQ(persistErrors.size(), 4u);
  EXPECT_TRUE(logged("保存钉存档失败："));
  EXPECT_EQ(readFile(archive()), "[]");

  // The next change writes again.
  coordinator->pin(regionPick(2), Point(0, 0));
  EXPECT_EQ(pinStore().load().value().size(), 2u);
}

TEST_F(PinCoordinatorArchiveTest, ACorruptedArchiveIsReplacedOnlyByTheFirstRealPin) {
  writeFile(archive(), "{ not a list");
  coordinator = makeCoordinator();
  EXPECT_TRUE(logged("钉存档损坏，已备份原文件"));

  coordinator->restoreSaved();
  EXPECT_EQ(readFile(archive()), "{ not a list");
  EXPECT_FALSE(coordinator->knowsAllPins());
  EXPECT_EQ(coordinator->webDataStoresToKeep(), std::nullopt);

  const PinSpec made = coordinator->pin(regionPick(1), Point(0, 0));
  EXPECT_EQ(idsOf(pinStore().load().value()), std::vector<PinID>{made.id});
}

TEST_F(PinCoordinatorArchiveTest, WebDataStoresAreKeptOnlyWhileEveryPinIsKnown) {
  const PinSpec shared1 = savedWebPin("Default", false);
  const PinSpec shared2 = savedWebPin("Default", false);
  const PinSpec isolated = savedWebPin("Default", true);
  saveArchive({shared1, shared2, isolated, savedCapturePin(5, "Capture")});
  coordinator = makeCoordinator();

  EXPECT_EQ(coordinator->webDataStoresToKeep(), std::nullopt);
  coordinator->restoreSaved();
  const auto stores = coordinator->webDataStoresToKeep();
  ASSERT_TRUE(stores.has_value());
  EXPECT_EQ(*stores, (std::unordered_set<Uuid>{shared1.webPin()->dataStoreIdentifier(shared1.id),
                                               isolated.webPin()->dataStoreIdentifier(isolated.id)}));

  // A closed web pin's store stays until the archive without it is written; then it goes.
  coordinator->close(isolated.id);
  EXPECT_EQ(coordinator->webDataStoresToKeep()->size(), 1u);

  // A lost-pins marker: some pin may be unknown.
  writeFile(pinStore().lostPinsMarkerURL(), "2026-01-01T00:00:00Z pins.json.backup-000000000000\n");
  EXPECT_EQ(coordinator->webDataStoresToKeep(), std::nullopt);
  EXPECT_TRUE(coordinator->mayHaveLostWebData());
  coordinator->markLostWebDataAccountedFor();
  EXPECT_FALSE(fs::exists(pinStore().lostPinsMarkerURL()));
  EXPECT_FALSE(coordinator->mayHaveLostWebData());
  EXPECT_TRUE(coordinator->webDataStoresToKeep().has_value());
}

TEST_F(PinCoordinatorArchiveTest, PreservedUndecodableEntriesKeepWebDataAndFrozenImages) {
  const PinSpec frozen = frozenPin(savedCapturePin(5, "Frozen"));
  saveArchive({frozen});
  nlohmann::json stored = nlohmann::json::parse(readFile(archive()));
  stored.push_back(nlohmann::json{{"version", 99}, {"something", "newer"}});
  writeFile(archive(), stored.dump());
  const PinID orphan(Uuid::random());
  FrozenSnapshotStore images = FrozenSnapshotStore::alongside(pinStore());
  ASSERT_TRUE(images.save(PixelImage(2, 2), orphan));

  coordinator = makeCoordinator();
  coordinator->restoreSaved();

  EXPECT_FALSE(coordinator->knowsAllPins());
  EXPECT_EQ(coordinator->webDataStoresToKeep(), std::nullopt);
  EXPECT_TRUE(images.exists(orphan));
  EXPECT_EQ(nlohmann::json::parse(readFile(archive())).size(), 2u);
}

TEST_F(PinCoordinatorArchiveTest, TheRestorePrunesImagesOfNoFrozenPinWhenEveryPinIsKnown) {
  const PinSpec frozen = frozenPin(savedCapturePin(5, "Frozen"));
  saveArchive({frozen});
  FrozenSnapshotStore images = FrozenSnapshotStore::alongside(pinStore());
  const PinID orphan(Uuid::random());
  ASSERT_TRUE(images.save(PixelImage(2, 2), orphan));
  ASSERT_TRUE(images.save(PixelImage(2, 2), frozen.id));

  coordinator = makeCoordinator();
  coordinator->restoreSaved();

  EXPECT_TRUE(images.exists(frozen.id));
  EXPECT_FALSE(images.exists(orphan));
}

TEST_F(PinCoordinatorArchiveTest, PinsComeBackInTheSameOrderAfterTheProgramsStateIsDropped) {
  coordinator = makeCoordinator();
  coordinator->restoreSaved();
  std::vector<PinID> made;
  for (std::uint32_t window = 1; window <= 3; ++window) made.push_back(coordinator->pin(regionPick(window), Point(0, 0)).id);
  coordinator->update(made[1], [](PinSpec& spec) { spec.title = "Middle"; });
  const auto before = coordinator->allSpecs();
  runInTest(env, coordinator->shutdown());
  coordinator.reset();
  env.runUntilIdle();

  coordinator = makeCoordinator();
  coordinator->restoreSaved();
  env.runUntilIdle();

  EXPECT_EQ(coordinator->allSpecs(), before);
  for (const PinID& id : made) EXPECT_EQ(runtimes.of(id).size(), 2u);
}

}  // namespace
}  // namespace zelvora::testing
