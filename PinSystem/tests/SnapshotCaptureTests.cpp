// The snapshot engine with stand-ins for the window server and the screenshots, on the manual clock.
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/tests/SnapshotFakes.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::greyPicture;
using testing::listedWindow;

class SnapshotCaptureTest : public testing::SnapshotEngineTest {
 protected:
  SnapshotCaptureTest() { world->info = listedWindow({100, 100, 400, 300}); }

  ~SnapshotCaptureTest() override {
    for (const auto& stream : streams) awaitVoid(stream->stop());
    if (engine) awaitVoid(engine->stop());
  }

  std::shared_ptr<SnapshotCapture> makeEngine(std::shared_ptr<SnapshotScheduler> scheduler = nullptr) {
    auto onFinish = [this](std::uint32_t, const SnapshotCapture*) { ++finishes; };
    engine = std::make_shared<SnapshotCapture>(42, std::move(scheduler), testing::snapshotDependencies(env, world), 3,
                                               false, StageTiming{}, std::move(onFinish));
    return engine;
  }

  void shoot() { awaitVoid(engine->shoot(true)); }

  int finishes = 0;
};

TEST_F(SnapshotCaptureTest, AWindowNotListedButExistingIsHiddenAtTheSecondShotAndVisibleAgainWhenListed) {
  world->images = {greyPicture(200, 100, 80)};
  makeEngine();
  auto received = subscribe({0, 0, 100, 50});
  ASSERT_EQ(received->frames.size(), 1u);

  world->info.reset();
  shoot();
  EXPECT_TRUE(received->visibility.empty()) << "one shot that misses the window reports nothing";
  shoot();
  EXPECT_EQ(received->visibility, std::vector{SourceVisibility::hidden});
  EXPECT_FALSE(engine->isFinished());

  world->info = listedWindow({100, 100, 400, 300});
  shoot();
  EXPECT_EQ(received->visibility, (std::vector{SourceVisibility::hidden, SourceVisibility::visible}));
}

TEST_F(SnapshotCaptureTest, ADestroyedWindowEndsTheEngineAtTheSecondMissedShot) {
  world->images = {greyPicture(200, 100, 80)};
  makeEngine();
  auto first = subscribe({0, 0, 100, 50});
  auto second = subscribe({50, 0, 100, 50});
  world->info.reset();
  world->exists = false;
  shoot();
  EXPECT_FALSE(engine->isFinished());
  shoot();
  EXPECT_TRUE(engine->isFinished());
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(first->framesClosed && second->framesClosed) << "every subscriber's streams finish";
  EXPECT_TRUE(first->visibility.empty());
}

TEST_F(SnapshotCaptureTest, ScreenshotFailuresEndTheEngineAtTheLimitAndAPictureResetsTheCount) {
  struct Case {
    const char* name;
    std::vector<bool> pictures;  // per shot after the join: a picture or a failure
    bool ends;
    int failuresLeft;
  };
  const std::vector<Case> cases = {
      {"three failures", {false, false, false}, true, 0},
      {"two failures and a picture", {false, false, true}, false, 0},
      {"two failures, a picture, two failures", {false, false, true, false, false}, false, 2},
  };
  for (const auto& c : cases) {
    world = std::make_shared<testing::SnapshotWorld>();
    world->info = listedWindow({100, 100, 400, 300});
    world->images = {greyPicture(200, 100, 80)};
    makeEngine();
    subscribe({0, 0, 100, 50});
    std::uint8_t grey = 90;
    for (bool picture : c.pictures) {
      world->images.clear();
      if (picture) world->images.push_back(greyPicture(200, 100, grey++));
      shoot();
    }
    EXPECT_EQ(engine->isFinished(), c.ends) << c.name;
    if (!c.ends) {
      EXPECT_EQ(engine->consecutiveFailures(), c.failuresLeft) << c.name;
    }
    for (const auto& stream : streams) awaitVoid(stream->stop());
    streams.clear();
  }
}

TEST_F(SnapshotCaptureTest, AUnionThatMissesTheWindowTakesNoShotAndCountsNothing) {
  makeEngine();
  subscribe({500, 400, 100, 100});  // beyond the 400 x 300 window
  subscribe({399.5, 0, 100, 100});  // half a point of it, rounded out to one point
  EXPECT_EQ(world->requests.size(), 1u) << "only the second region reaches the window";
  EXPECT_EQ(world->requests.back().first, Rect(399, 0, 1, 300)) << "the union, clipped to the window, rounded out";
  EXPECT_EQ(engine->consecutiveFailures(), 1) << "the second region got a screenshot, which gave no picture";

  awaitVoid(streams.back()->stop());
  streams.pop_back();
  const auto before = world->requests.size();
  for (int i = 0; i < 4; ++i) shoot();
  EXPECT_EQ(world->requests.size(), before);
  EXPECT_FALSE(engine->isFinished());
}

TEST_F(SnapshotCaptureTest, ABlankCoveredWindowIsNotDrawingUnlessItIsADesktopWidget) {
  struct Case {
    const char* name;
    bool widget;
    bool covered;
    SourceVisibility expected;
    std::size_t frames;
  };
  const std::vector<Case> cases = {
      {"blank and covered", false, true, SourceVisibility::notDrawing, 0},
      {"blank but uncovered", false, false, SourceVisibility::visible, 1},
      {"blank, covered desktop widget", true, true, SourceVisibility::visible, 1},
  };
  for (const auto& c : cases) {
    world = std::make_shared<testing::SnapshotWorld>();
    world->info = listedWindow({100, 100, 400, 300}, true, c.widget);
    world->covered = c.covered;
    world->images = {greyPicture(200, 100, 0)};
    makeEngine();
    auto received = subscribe({0, 0, 100, 50});
    EXPECT_EQ(engine->visibility(), c.expected) << c.name;
    EXPECT_EQ(received->frames.size(), c.frames) << c.name;
    awaitVoid(streams.back()->stop());
    streams.clear();
  }
}

TEST_F(SnapshotCaptureTest, OnlyChangedPicturesAreYieldedAndANewUnionStartsWithoutChangeInformation) {
  auto changed = greyPicture(200, 100, 80);
  {
    auto row = std::const_pointer_cast<PixelImage>(std::static_pointer_cast<const PixelImage>(changed))->row(70);
    row[150 * 4] = 255;  // one pixel in the tile at (128, 64) of the 200 x 100 picture
  }
  world->images = {greyPicture(200, 100, 80)};
  makeEngine();
  const auto created = engine->lastChangeAt();
  env.advance(3s);
  auto received = subscribe({10, 20, 100, 50});
  ASSERT_EQ(received->frames.size(), 1u);
  EXPECT_FALSE(received->frames[0].changedRects);
  EXPECT_EQ(engine->lastChangeAt(), created) << "a frame without change information is no change";

  env.advance(2s);
  shoot();
  EXPECT_EQ(received->frames.size(), 1u) << "an identical picture yields nothing";
  EXPECT_EQ(engine->lastChangeAt(), created);

  world->images = {changed};
  shoot();
  ASSERT_EQ(received->frames.size(), 2u);
  ASSERT_TRUE(received->frames[1].changedRects);
  // The tile (128, 64, 32, 32) of a picture of 2 pixels a point whose region starts at (10, 20).
  EXPECT_EQ(*received->frames[1].changedRects, std::vector{Rect(74, 52, 16, 16)});
  EXPECT_EQ(engine->lastChangeAt(), env.wallNow());

  world->images = {greyPicture(220, 100, 80)};
  ASSERT_TRUE(await(streams[0]->update({0, 20, 110, 50})).value());
  ASSERT_EQ(received->frames.size(), 3u);
  EXPECT_FALSE(received->frames[2].changedRects) << "the first picture of a new union";
  EXPECT_EQ(received->frames[2].region, Rect(0, 20, 110, 50));
}

TEST_F(SnapshotCaptureTest, TwoUrgentRequestsDuringAShotGiveExactlyOneMore) {
  world->images = {greyPicture(200, 100, 80)};
  makeEngine();
  subscribe({0, 0, 100, 50});
  world->gate = runtime::SharedResult<bool>();
  begin(engine->shoot(true));
  EXPECT_TRUE(engine->isInFlight());
  begin(engine->shoot(true));
  begin(engine->shoot(true));
  EXPECT_EQ(world->requests.size(), 2u);
  auto gate = *world->gate;
  world->gate.reset();
  gate.fulfil(true);
  env.runUntilIdle();
  EXPECT_EQ(world->requests.size(), 3u);
  EXPECT_FALSE(engine->isInFlight());
}

TEST_F(SnapshotCaptureTest, AMovedWindowGetsANewFilterAndRegionChangesShootOnlyWhenTheyChangeSomething) {
  world->images = {greyPicture(200, 100, 80)};
  makeEngine();
  subscribe({0, 0, 100, 50});
  shoot();
  world->info = listedWindow({120, 100, 400, 300});
  shoot();
  shoot();
  ASSERT_EQ(world->requests.size(), 4u);
  EXPECT_EQ((std::vector{world->requests[0].second, world->requests[1].second, world->requests[2].second,
                         world->requests[3].second}),
            (std::vector{false, false, true, false}));

  ASSERT_TRUE(await(streams[0]->update({0, 0, 100, 50})).value());
  ASSERT_TRUE(await(engine->update(Uuid::random(), {0, 0, 10, 10})).value());
  EXPECT_EQ(world->requests.size(), 4u) << "the same region, or no such subscriber: no shot";
}

TEST_F(SnapshotCaptureTest, ALateSubscriberGetsTheLatestFrameAndAVisibilityOtherThanVisible) {
  world->images = {greyPicture(200, 100, 80)};
  makeEngine();
  subscribe({0, 0, 100, 50});
  world->info = listedWindow({100, 100, 400, 300}, false);
  shoot();
  shoot();
  EXPECT_EQ(engine->visibility(), SourceVisibility::onAnotherSpace);
  world->gate = runtime::SharedResult<bool>();  // the late subscriber's own first shot waits
  auto joined = engine->join({0, 0, 50, 50});
  ASSERT_TRUE(joined && *joined);
  streams.push_back(*joined);
  auto received = testing::record(env, **joined);
  ASSERT_EQ(received->frames.size(), 1u);
  EXPECT_FALSE(received->frames[0].changedRects);
  EXPECT_EQ(received->visibility, std::vector{SourceVisibility::onAnotherSpace});
  auto gate = *world->gate;
  world->gate.reset();
  gate.fulfil(true);
  env.runUntilIdle();
}

TEST_F(SnapshotCaptureTest, WithoutPermissionAJoinChangesNothingAndAnEndedEngineRefusesJoins) {
  makeEngine();
  world->permission = false;
  auto denied = engine->join({0, 0, 10, 10});
  ASSERT_FALSE(denied);
  EXPECT_EQ(denied.error(), CaptureStartError::screenRecordingDenied);
  EXPECT_EQ(engine->subscriberCount(), 0u);
  world->permission = true;
  awaitVoid(engine->stop());
  auto refused = engine->join({0, 0, 10, 10});
  ASSERT_TRUE(refused);
  EXPECT_FALSE(*refused);
  EXPECT_EQ(finishes, 1);
  awaitVoid(engine->stop());
  EXPECT_EQ(finishes, 1) << "a second stop does nothing";
}

// A stop() between the join and the registration with the clock used to leave the ended engine
// registered for good, with a timer that never stopped.
TEST_F(SnapshotCaptureTest, AStopBetweenTheJoinAndTheRegistrationLeavesTheClockEmpty) {
  auto scheduler = SnapshotScheduler::create(env, nullptr);
  world->images = {greyPicture(200, 100, 80)};
  makeEngine(scheduler);
  auto joined = engine->join({0, 0, 100, 50});
  ASSERT_TRUE(joined && *joined);
  awaitVoid(engine->stop());
  awaitVoid(engine->activate());
  EXPECT_EQ(scheduler->memberCount(), 0u);
  EXPECT_FALSE(scheduler->hasTimer());
  EXPECT_TRUE(world->requests.empty());
}

}  // namespace
}  // namespace zelvora
