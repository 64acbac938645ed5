// Frozen pins in the coordinator: freezing to a stored image and back, replacing the image, and
// refreshing a frozen capture pin through a runtime of its own.
#include <gtest/gtest.h>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;

PixelImage solid(int width, int height, std::uint8_t value) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < width * 4; ++x) row[x] = (x % 4 == 3) ? 255 : value;
  }
  return image;
}

CapturedFrame frameAt(double timestamp) {
  return CapturedFrame(std::make_shared<const PixelImage>(solid(4, 4, 9)), Rect(10, 10, 200, 100), timestamp,
                       std::nullopt);
}

PinSpec webPinSpec() {
  WebPinSpec web;
  web.url = "https://example.com/board";
  web.profileID = "Default";
  web.target.selector = "#board";
  return PinSpec(PinID(Uuid::random()), Date{700000000}, "Board", DisplaySpec(Point(5, 5), 1.0, Opacity::full, true),
                 PinContent(web));
}

class PinCoordinatorFrozenTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
    forgetReports();
  }

  PinID pinOn(std::uint32_t windowID) {
    const PinID id = coordinator->pin(regionPick(windowID), Point(0, 0)).id;
    env.runUntilIdle();
    return id;
  }

  PinID frozenPinOn(std::uint32_t windowID) {
    const PinID id = pinOn(windowID);
    EXPECT_TRUE(coordinator->freeze(id, solid(8, 6, 1), Size(200, 100), Date{800000000}));
    forgetReports();
    return id;
  }

  void forgetReports() {
    env.runUntilIdle();
    events.clear();
    specsChanges.clear();
    persistErrors.clear();
  }

  bool imageExists(const PinID& id) const { return coordinator->frozenSnapshots().exists(id); }
  std::optional<PinSpec> storedSpec(const PinID& id) const {
    const std::vector<PinSpec> pins = pinStore().load().value();
    for (const PinSpec& stored : pins) {
      if (stored.id == id) return stored;
    }
    return std::nullopt;
  }
};

TEST_F(PinCoordinatorFrozenTest, FreezingAnUnknownPinAnswersNothingAndWritesNoFile) {
  const PinID unknown(Uuid::random());
  auto frozen = coordinator->freeze(unknown, solid(4, 4, 1), Size(4, 4), Date{1});
  ASSERT_TRUE(frozen);
  EXPECT_FALSE(frozen->has_value());
  EXPECT_FALSE(imageExists(unknown));
  EXPECT_TRUE(specsChanges.empty());
}

TEST_F(PinCoordinatorFrozenTest, AnImageThatCannotBeStoredLeavesThePinLive) {
  struct Case {
    const char* name;
    bool blockFolder;  // a file where the image folder belongs
    PixelImage image;
    StoreErrorKind kind;
  };
  const std::vector<Case> cases{
      {"cannot be encoded", false, PixelImage(), StoreErrorKind::encodeFailed},
      {"folder blocked", true, solid(4, 4, 1), StoreErrorKind::fileSystem},
  };
  for (const Case& tried : cases) {
    const PinID id = pinOn(1);
    coordinator->setRefresh(id, RefreshMode::live);
    forgetReports();
    const std::size_t made = runtimes.made.size();
    if (tried.blockFolder) writeFile(coordinator->frozenSnapshots().directory(), "not a folder");

    auto frozen = coordinator->freeze(id, tried.image, Size(4, 4), Date{1});
    env.runUntilIdle();

    ASSERT_FALSE(frozen) << tried.name;
    EXPECT_EQ(frozen.error().kind, tried.kind) << tried.name;
    EXPECT_FALSE(coordinator->spec(id)->isFrozen()) << tried.name;
    EXPECT_FALSE(storedSpec(id)->isFrozen()) << tried.name;
    EXPECT_TRUE(specsChanges.empty()) << tried.name;
    EXPECT_FALSE(runtimes.latest(id)->wasStopped()) << tried.name;
    EXPECT_EQ(runtimes.made.size(), made) << tried.name;
    // Still the pin with live refresh: its own events still arrive.
    runtimes.latest(id)->emitState(PinState::live);
    env.runUntilIdle();
    EXPECT_EQ(statesOf(id), std::vector<PinState>{PinState::live}) << tried.name;
    fs::remove_all(coordinator->frozenSnapshots().directory());
    coordinator->close(id);
  }
}

TEST_F(PinCoordinatorFrozenTest, FreezingWritesTheImageFirstThenStopsTheRuntimeAndSaves) {
  const PinID id = pinOn(1);
  auto runtime = runtimes.latest(id);
  std::vector<bool> imageWhenPublished;
  coordinator->onSpecsChanged = [&](const std::vector<PinSpec>& specs) {
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_TRUE(specs[0].isFrozen());
    imageWhenPublished.push_back(imageExists(id));
  };
  const PixelImage image = solid(8, 6, 0x40);

  auto frozen = coordinator->freeze(id, image, Size(200, 100), Date{800000000});
  // A late event of the stopped runtime no longer reaches the shell.
  runtime->emitState(PinState::live);
  env.runUntilIdle();

  ASSERT_TRUE(frozen && frozen->has_value());
  EXPECT_EQ((*frozen)->frozen, (FrozenSnapshot{Size(200, 100), Date{800000000}}));
  EXPECT_EQ(imageWhenPublished, std::vector<bool>{true});
  EXPECT_EQ(storedSpec(id)->frozen, (*frozen)->frozen);
  EXPECT_TRUE(coordinator->frozenImage(id)->samePixels(image));
  EXPECT_TRUE(runtime->wasStopped());
  EXPECT_TRUE(statesOf(id).empty());
  EXPECT_EQ(runtimes.of(id).size(), 1u);
  EXPECT_FALSE(coordinator->hasCapturePins());
}

TEST_F(PinCoordinatorFrozenTest, FreezingTheLivePinHandsLiveRefreshBackWithoutRearbitrating) {
  const PinID first = pinOn(1);
  const PinID second = pinOn(1);
  const PinID other = pinOn(2);
  coordinator->setRefresh(first, RefreshMode::live);
  coordinator->setRefresh(second, RefreshMode::live);
  forgetReports();
  const std::size_t made = runtimes.made.size();

  ASSERT_TRUE(coordinator->freeze(first, solid(4, 4, 1), Size(4, 4), Date{1}));
  env.runUntilIdle();
  // The other live pin of the window keeps its runtime; nobody is told anything.
  EXPECT_EQ(runtimes.made.size(), made);
  EXPECT_EQ(coordinator->spec(second)->capture()->refresh, RefreshMode::live);
  EXPECT_TRUE(events.empty());

  ASSERT_TRUE(coordinator->freeze(second, solid(4, 4, 1), Size(4, 4), Date{1}));
  // With no live pin left, a request on another window is granted at once.
  coordinator->setRefresh(other, RefreshMode::live);
  EXPECT_EQ(coordinator->spec(other)->capture()->refresh, RefreshMode::live);
}

TEST_F(PinCoordinatorFrozenTest, FreezingAFrozenPinReplacesItsImageAndAWebPinFreezesLikeAnyOther) {
  const PinID capturePin = frozenPinOn(1);
  const PinSpec web = webPinSpec();
  coordinator->registerSpec(web);

  auto again = coordinator->freeze(capturePin, solid(3, 3, 7), Size(30, 30), Date{900000000});
  auto webFrozen = coordinator->freeze(web.id, solid(5, 5, 2), Size(50, 50), Date{900000001});
  env.runUntilIdle();

  ASSERT_TRUE(again && again->has_value());
  EXPECT_EQ((*again)->frozen, (FrozenSnapshot{Size(30, 30), Date{900000000}}));
  EXPECT_TRUE(coordinator->frozenImage(capturePin)->samePixels(solid(3, 3, 7)));
  ASSERT_TRUE(webFrozen && webFrozen->has_value());
  EXPECT_TRUE((*webFrozen)->isFrozen());
  EXPECT_TRUE(storedSpec(web.id)->isFrozen());
  EXPECT_TRUE(runtimes.of(web.id).empty());
}

TEST_F(PinCoordinatorFrozenTest, UnfreezingRestartsCaptureAndDeletesTheImageOnceTheArchiveIsWritten) {
  const PinID notFrozen = pinOn(2);
  forgetReports();
  coordinator->unfreeze(notFrozen);
  coordinator->unfreeze(PinID(Uuid::random()));
  EXPECT_TRUE(specsChanges.empty());

  const PinID id = frozenPinOn(1);
  coordinator->unfreeze(id);
  env.runUntilIdle();

  EXPECT_FALSE(coordinator->spec(id)->isFrozen());
  EXPECT_FALSE(storedSpec(id)->isFrozen());
  EXPECT_FALSE(imageExists(id));
  ASSERT_EQ(runtimes.of(id).size(), 2u);
  auto fresh = runtimes.latest(id);
  // It looks for its source itself.
  EXPECT_FALSE(fresh->setup.window.has_value());
  EXPECT_FALSE(fresh->setup.handle.has_value());
  EXPECT_EQ(fresh->calls, std::vector<std::string>{"start"});
  fresh->emitState(PinState::searching);
  env.runUntilIdle();
  EXPECT_EQ(statesOf(id), std::vector<PinState>{PinState::searching});
}

TEST_F(PinCoordinatorFrozenTest, UnfreezingWhileTheArchiveCannotBeWrittenKeepsTheImageEvenThroughPruning) {
  const PinID id = frozenPinOn(1);
  {
    FileSizeLimit full(64);
    coordinator->unfreeze(id);
  }
  env.runUntilIdle();

  EXPECT_FALSE(coordinator->spec(id)->isFrozen());
  EXPECT_EQ(runtimes.of(id).size(), 2u);
  EXPECT_TRUE(imageExists(id));
  EXPECT_TRUE(storedSpec(id)->isFrozen());
  // The archive on disk still names it frozen, so its image is not an orphan.
  coordinator->pruneOrphanFrozenSnapshots();
  EXPECT_TRUE(imageExists(id));
}

TEST_F(PinCoordinatorFrozenTest, UnfreezingAFrozenWebPinStartsNothing) {
  const PinSpec web = webPinSpec();
  coordinator->registerSpec(web);
  ASSERT_TRUE(coordinator->freeze(web.id, solid(4, 4, 1), Size(4, 4), Date{1}));

  coordinator->unfreeze(web.id);
  env.runUntilIdle();

  EXPECT_FALSE(coordinator->spec(web.id)->isFrozen());
  EXPECT_FALSE(imageExists(web.id));
  EXPECT_TRUE(runtimes.of(web.id).empty());
}

TEST_F(PinCoordinatorFrozenTest, UpdatingTheSnapshotOfAPinThatIsNotFrozenWritesNothing) {
  const PinID live = pinOn(1);
  forgetReports();
  for (const PinID& id : {live, PinID(Uuid::random())}) {
    auto updated = coordinator->updateFrozenSnapshot(id, solid(4, 4, 1), Size(4, 4), Date{1});
    ASSERT_TRUE(updated);
    EXPECT_FALSE(updated->has_value());
    EXPECT_FALSE(imageExists(id));
  }
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_FALSE(runtimes.latest(live)->wasStopped());
}

TEST_F(PinCoordinatorFrozenTest, UpdatingTheSnapshotReplacesImageAndSnapshotOnly) {
  const PinID id = frozenPinOn(1);
  const std::size_t made = runtimes.made.size();

  auto broken = coordinator->updateFrozenSnapshot(id, PixelImage(), Size(1, 1), Date{2});
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, StoreErrorKind::encodeFailed);
  EXPECT_EQ(coordinator->spec(id)->frozen, (FrozenSnapshot{Size(200, 100), Date{800000000}}));
  EXPECT_TRUE(specsChanges.empty());

  auto updated = coordinator->updateFrozenSnapshot(id, solid(2, 2, 5), Size(20, 20), Date{900000000});
  ASSERT_TRUE(updated && updated->has_value());
  EXPECT_EQ((*updated)->frozen, (FrozenSnapshot{Size(20, 20), Date{900000000}}));
  EXPECT_EQ(storedSpec(id)->frozen, (*updated)->frozen);
  EXPECT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(runtimes.made.size(), made);
  // The bytes handed out for copying are the file's own.
  const auto png = coordinator->frozenPNGData(id);
  ASSERT_TRUE(png);
  const std::string onDisk = readFile(coordinator->frozenSnapshots().url(id));
  EXPECT_EQ(std::string(png->begin(), png->end()), onDisk);
  EXPECT_TRUE(coordinator->frozenImage(id)->samePixels(solid(2, 2, 5)));
  EXPECT_FALSE(coordinator->frozenPNGData(PinID(Uuid::random())));
}

TEST_F(PinCoordinatorFrozenTest, OrphanedImagesArePrunedOnlyWhenEveryStoredPinIsKnown) {
  const PinID frozen = frozenPinOn(1);
  runInTest(env, coordinator->shutdown());
  coordinator.reset();
  const PinID orphan(Uuid::random());
  enum class Launch { beforeRestore, lostPinsMarker, everyPinKnown };
  for (const Launch launch : {Launch::beforeRestore, Launch::lostPinsMarker, Launch::everyPinKnown}) {
    FrozenSnapshotStore images = FrozenSnapshotStore::alongside(pinStore());
    ASSERT_TRUE(images.save(solid(2, 2, 3), orphan));
    if (launch == Launch::lostPinsMarker) writeFile(pinStore().lostPinsMarkerURL(), "");
    coordinator = makeCoordinator();
    if (launch != Launch::beforeRestore) coordinator->restoreSaved();
    coordinator->pruneOrphanFrozenSnapshots();

    EXPECT_EQ(images.exists(orphan), launch != Launch::everyPinKnown) << static_cast<int>(launch);
    EXPECT_TRUE(images.exists(frozen)) << static_cast<int>(launch);
    runInTest(env, coordinator->shutdown());
    coordinator.reset();
    fs::remove(pinStore().lostPinsMarkerURL());
  }
}

// --- Refreshing a frozen capture pin ---

class FrozenRefreshTest : public PinCoordinatorFrozenTest {
 protected:
  using Answer = Result<CapturedFrame, FrozenRefreshError>;

  // Starts a refresh in a task of its own, which the test may cancel.
  std::shared_ptr<std::optional<Answer>> startRefresh(const PinID& id, runtime::Duration timeout = 5s) {
    auto answer = std::make_shared<std::optional<Answer>>();
    auto call = coordinator->refreshFrozenCapture(id, timeout);
    runtime::TaskBody body = [answer, call = std::move(call)]() mutable -> runtime::Async<void> {
      answer->emplace(co_await std::move(call));
    };
    refreshTask = runtime::spawn(env, env.mainActor(), "refresh", std::move(body));
    env.runUntilIdle();
    return answer;
  }

  runtime::TaskHandle refreshTask;
};

TEST_F(FrozenRefreshTest, PinsThatCannotBeRefreshedAreToldWhyWithoutARuntime) {
  const PinID live = pinOn(1);
  const PinSpec web = webPinSpec();
  coordinator->registerSpec(web);
  ASSERT_TRUE(coordinator->freeze(web.id, solid(4, 4, 1), Size(4, 4), Date{1}));
  const std::size_t made = runtimes.made.size();

  const std::vector<std::pair<PinID, FrozenRefreshError>> cases{
      {live, FrozenRefreshError::notFrozen},
      {PinID(Uuid::random()), FrozenRefreshError::notFrozen},
      {web.id, FrozenRefreshError::notCapturePin},
  };
  for (const auto& [id, expected] : cases) {
    auto answer = runInTest(env, coordinator->refreshFrozenCapture(id, 5s));
    ASSERT_TRUE(answer);
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error(), expected);
  }
  EXPECT_EQ(runtimes.made.size(), made);
}

TEST_F(FrozenRefreshTest, TheFirstDecidingEventOfTheTemporaryRuntimeAnswers) {
  struct Case {
    const char* name;
    std::vector<PinState> states;  // reported before the deciding one
    PinState deciding;
    FrozenRefreshError expected;
  };
  const std::vector<Case> cases{
      {"source lost", {PinState::binding, PinState::searching}, PinState::sourceLost,
       FrozenRefreshError::sourceNotFound},
      {"no permission", {PinState::binding}, PinState::needsScreenRecording, FrozenRefreshError::noScreenRecording},
  };
  const PinID id = frozenPinOn(1);
  const std::string imageBefore = readFile(coordinator->frozenSnapshots().url(id));
  const PinSpec specBefore = *coordinator->spec(id);
  for (const Case& tried : cases) {
    auto answer = startRefresh(id);
    auto refresher = runtimes.latest(id);
    EXPECT_FALSE(answer->has_value()) << tried.name;
    for (const PinState state : tried.states) refresher->emitState(state);
    refresher->emitState(tried.deciding);
    env.runUntilIdle();

    ASSERT_TRUE(answer->has_value()) << tried.name;
    ASSERT_FALSE(**answer) << tried.name;
    EXPECT_EQ((*answer)->error(), tried.expected) << tried.name;
    EXPECT_EQ(refresher->calls, (std::vector<std::string>{"start", "stop"})) << tried.name;
  }
  // The pin, its image and the event stream are untouched.
  EXPECT_EQ(*coordinator->spec(id), specBefore);
  EXPECT_EQ(readFile(coordinator->frozenSnapshots().url(id)), imageBefore);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(specsChanges.empty());
}

TEST_F(FrozenRefreshTest, AFrameAnswersAndALaterBufferedFrameReplacesIt) {
  const PinID id = frozenPinOn(1);
  coordinator->update(id, [](PinSpec& spec) {
    spec.updateCapture([](CaptureSpec& capture) {
      capture.refresh = RefreshMode::live;
      capture.alert = ChangeAlert::onChange();
      capture.autoHideSource = true;
    });
  });
  forgetReports();

  auto answer = startRefresh(id);
  auto refresher = runtimes.latest(id);
  // A runtime of its own: periodic, no alert, searching for its source, told nothing keeps drawing.
  EXPECT_EQ(refresher->setup.capture.refresh, RefreshMode::periodic);
  EXPECT_EQ(refresher->setup.capture.alert, ChangeAlert::off());
  EXPECT_TRUE(refresher->setup.capture.autoHideSource);
  EXPECT_EQ(refresher->setup.capture.source, coordinator->spec(id)->capture()->source);
  EXPECT_FALSE(refresher->setup.window.has_value());
  EXPECT_FALSE(refresher->setup.paused);
  EXPECT_FALSE(refresher->setup.keepsDrawingOffscreen(1));

  refresher->emit(PinEvent::frame(id, frameAt(1)));
  refresher->emit(PinEvent::frame(id, frameAt(2)));
  refresher->emitState(PinState::live);
  env.runUntilIdle();

  ASSERT_TRUE(answer->has_value());
  ASSERT_TRUE(**answer);
  EXPECT_EQ((*answer)->value().timestamp, 2);
  EXPECT_TRUE(refresher->wasStopped());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(coordinator->spec(id)->isFrozen());
}

TEST_F(FrozenRefreshTest, NoDecidingEventWithinTheTimeoutAnswersTimedOut) {
  const PinID id = frozenPinOn(1);
  auto answer = startRefresh(id, 3s);
  auto refresher = runtimes.latest(id);
  refresher->emitState(PinState::binding);
  env.advance(2900ms);
  EXPECT_FALSE(answer->has_value());

  env.advance(100ms);
  ASSERT_TRUE(answer->has_value());
  ASSERT_FALSE(**answer);
  EXPECT_EQ((*answer)->error(), FrozenRefreshError::timedOut);
  EXPECT_TRUE(refresher->wasStopped());
}

TEST_F(FrozenRefreshTest, CancellingTheCallerAnswersCancelledEvenWithAFrameWaiting) {
  const PinID id = frozenPinOn(1);
  for (const bool frameWaiting : {false, true}) {
    auto answer = startRefresh(id);
    auto refresher = runtimes.latest(id);
    refreshTask.cancel();
    if (frameWaiting) refresher->emit(PinEvent::frame(id, frameAt(1)));
    env.runUntilIdle();

    ASSERT_TRUE(answer->has_value()) << frameWaiting;
    ASSERT_FALSE(**answer) << frameWaiting;
    EXPECT_EQ((*answer)->error(), FrozenRefreshError::cancelled) << frameWaiting;
    EXPECT_TRUE(refresher->wasStopped()) << frameWaiting;
  }
}

}  // namespace
}  // namespace zelvora::testing
