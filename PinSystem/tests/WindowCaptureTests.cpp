// The live engine's life and region changes, driven through stand-in dependencies and stream handles.
#include <gtest/gtest.h>

#include <limits>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"

namespace zelvora {
namespace {

using testing::FakeCaptureWorld;
using testing::runInTest;
using testing::startInTest;

class WindowCaptureTest : public ::testing::Test {
 protected:
  WindowCaptureTest() { services.env = &env; }

  std::shared_ptr<WindowCapture> makeEngine(AppWindow window = sourceWindow()) {
    auto onFinish = [this](std::uint32_t, const WindowCapture*) { ++finishes; };
    return std::make_shared<WindowCapture>(services, window, testing::fakeDependencies(env, world), 3, onFinish);
  }

  static AppWindow sourceWindow() { return AppWindow(42, 501, "com.example.source", "Source", "Doc", {100, 200, 800, 600}, true); }

  std::shared_ptr<CaptureSubscription> join(const std::shared_ptr<WindowCapture>& engine, Rect region) {
    auto subscription = std::make_shared<CaptureSubscription>(engine);
    EXPECT_TRUE(engine->join(*subscription, region));
    return subscription;
  }

  // Joins and starts as the provider does.
  std::shared_ptr<CaptureSubscription> subscribe(const std::shared_ptr<WindowCapture>& engine, Rect region) {
    auto subscription = join(engine, region);
    auto started = runInTest(env, engine->ensureStarted());
    EXPECT_TRUE(started && *started);
    auto applied = runInTest(env, engine->applyRegionChange());
    EXPECT_TRUE(applied && *applied);
    return subscription;
  }

  static ImageRef image(int width, int height, std::uint8_t grey) {
    auto pixels = std::make_shared<PixelImage>(width, height);
    for (auto& byte : pixels->bytes()) byte = grey;
    return pixels;
  }

  runtime::TestEnv env;
  std::shared_ptr<FakeCaptureWorld> world = std::make_shared<FakeCaptureWorld>();
  CaptureServices services;
  int finishes = 0;
};

TEST_F(WindowCaptureTest, WithoutPermissionEveryStartFailsAndTheEngineEndsOnce) {
  world->permission = false;
  auto engine = makeEngine();
  auto subscription = join(engine, {0, 0, 100, 100});
  auto first = startInTest(env, engine->ensureStarted());
  auto second = startInTest(env, engine->ensureStarted());
  env.runUntilIdle();

  for (const auto& outcome : {first, second}) {
    ASSERT_TRUE(outcome->has_value());
    ASSERT_FALSE(**outcome);
    EXPECT_TRUE((*outcome)->error().isScreenRecordingDenied());
  }
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(engine->isFinished());
  EXPECT_TRUE(subscription->frames().isClosed());
  EXPECT_TRUE(subscription->sourceVisibility().isClosed());
  EXPECT_EQ(world->opens, 0);
  EXPECT_FALSE(engine->join(*std::make_shared<CaptureSubscription>(engine), {0, 0, 10, 10}));

  const auto later = runInTest(env, engine->ensureStarted());
  ASSERT_TRUE(later && !*later);
  EXPECT_TRUE(later->error().isScreenRecordingDenied()) << "the stored start answers again";
  EXPECT_EQ(finishes, 1);
}

TEST_F(WindowCaptureTest, SubscribersShareOneStreamConfiguredForTheirUnion) {
  auto engine = makeEngine();
  auto left = subscribe(engine, {0, 0, 100, 100});
  auto right = subscribe(engine, {200, 0, 100, 100});

  EXPECT_EQ(engine->requestedRegion(), Rect(0, 0, 300, 100));
  ASSERT_EQ(world->handles.size(), 1u);
  const auto& handle = world->handles.front();
  ASSERT_EQ(handle->configurations.size(), 1u) << "the second subscriber widened the configuration";
  EXPECT_EQ(handle->configurations[0].sourceRect, Rect(100, 200, 300, 100));
  EXPECT_EQ(handle->configurations[0].width, 600);
  EXPECT_EQ(engine->appliedRegion(), Rect(0, 0, 300, 100));

  EXPECT_TRUE(runInTest(env, left->stop()));
  EXPECT_TRUE(left->frames().isClosed());
  EXPECT_FALSE(right->frames().isClosed());
  EXPECT_EQ(engine->requestedRegion(), Rect(200, 0, 100, 100));
  ASSERT_EQ(handle->configurations.size(), 2u);
  EXPECT_EQ(handle->configurations[1].sourceRect, Rect(300, 200, 100, 100));

  EXPECT_TRUE(runInTest(env, right->stop()));
  EXPECT_TRUE(right->frames().isClosed() && right->sourceVisibility().isClosed());
  EXPECT_TRUE(engine->isFinished());
  EXPECT_EQ(handle->stops, 1);
  EXPECT_EQ(finishes, 1);
}

TEST_F(WindowCaptureTest, RegionChangesReconfigureOnlyWhenTheUnionChanges) {
  auto engine = makeEngine();
  auto first = subscribe(engine, {0, 0, 100, 100});
  auto second = subscribe(engine, {200, 0, 100, 100});
  const auto& handle = world->handles.front();
  const auto configured = handle->configurations.size();

  auto same = runInTest(env, second->update({200, 0, 100, 100}));
  ASSERT_TRUE(same && *same);
  EXPECT_EQ(handle->configurations.size(), configured) << "the same region does not reconfigure";

  auto unknown = runInTest(env, engine->update(Uuid::random(), {0, 0, 5, 5}));
  ASSERT_TRUE(unknown && *unknown);
  EXPECT_EQ(handle->configurations.size(), configured);
  EXPECT_EQ(engine->requestedRegion(), Rect(0, 0, 300, 100));

  runInTest(env, first->stop());
  runInTest(env, second->stop());
}

TEST_F(WindowCaptureTest, AnUnusableDisplayScaleGivesABoundedOutputSize) {
  struct Case {
    const char* name;
    double scale;
    int width;
  };
  const std::vector<Case> cases = {
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 1'000'000'000},
      {"infinite", std::numeric_limits<double>::infinity(), 1'000'000'000},
      {"huge", 1e300, 1'000'000'000},
      {"negative", -2, 1},
      {"ordinary", 2, 600},
  };
  for (const auto& c : cases) {
    world->scale = c.scale;
    world->handles.clear();
    auto engine = makeEngine();
    auto first = subscribe(engine, {0, 0, 100, 100});
    auto second = subscribe(engine, {200, 0, 100, 100});
    ASSERT_EQ(world->handles.size(), 1u) << c.name;
    ASSERT_EQ(world->handles.front()->configurations.size(), 1u) << c.name;
    EXPECT_EQ(world->handles.front()->configurations[0].width, c.width) << c.name;
    runInTest(env, first->stop());
    runInTest(env, second->stop());
  }
}

TEST_F(WindowCaptureTest, AFailedReconfigurationKeepsTheOldRegionAndTheNextChangeRebuilds) {
  auto engine = makeEngine();
  auto first = subscribe(engine, {0, 0, 100, 100});
  auto second = subscribe(engine, {200, 0, 100, 100});
  const auto& handle = world->handles.front();

  handle->failConfiguration = true;
  auto failed = runInTest(env, second->update({400, 0, 100, 100}));
  ASSERT_TRUE(failed && !*failed);
  EXPECT_EQ(failed->error(), CaptureError::streamFailed);
  EXPECT_EQ(engine->requestedRegion(), Rect(0, 0, 300, 100)) << "the old union";
  EXPECT_TRUE(engine->appliedRegion().isNull());

  handle->failConfiguration = false;
  const auto before = handle->configurations.size();
  // Back to the region it kept: the configuration is rebuilt all the same.
  auto retried = runInTest(env, second->update({200, 0, 100, 100}));
  ASSERT_TRUE(retried && *retried);
  ASSERT_EQ(handle->configurations.size(), before + 1);
  EXPECT_EQ(handle->configurations.back().sourceRect, Rect(100, 200, 300, 100));
  EXPECT_EQ(engine->appliedRegion(), Rect(0, 0, 300, 100));

  runInTest(env, first->stop());
  runInTest(env, second->stop());
}

TEST_F(WindowCaptureTest, AStreamOpenedAfterTheEndIsStoppedAgain) {
  world->openGate.emplace();
  auto engine = makeEngine();
  auto subscription = join(engine, {0, 0, 100, 100});
  auto started = startInTest(env, engine->ensureStarted());
  env.runUntilIdle();
  ASSERT_FALSE(started->has_value()) << "the stream is still opening";

  EXPECT_TRUE(runInTest(env, engine->stop()));
  EXPECT_TRUE(runInTest(env, engine->stop()));
  EXPECT_EQ(finishes, 1) << "stop twice ends once";

  world->openGate->fulfil(true);
  env.runUntilIdle();
  ASSERT_TRUE(started->has_value());
  ASSERT_EQ(world->handles.size(), 1u);
  EXPECT_EQ(world->handles.front()->stops, 1);
  EXPECT_EQ(finishes, 1);
}

TEST_F(WindowCaptureTest, ACallerCancelledWhileTheStartRunsLeavesItToTheOthers) {
  world->openGate.emplace();
  auto engine = makeEngine();
  auto first = join(engine, {0, 0, 100, 100});
  auto second = join(engine, {0, 0, 50, 50});
  auto kept = startInTest(env, engine->ensureStarted());
  auto givenUp = std::make_shared<std::optional<Result<void, CaptureFailure>>>();
  runtime::TaskBody body = [givenUp, engine]() -> runtime::Async<void> { givenUp->emplace(co_await engine->ensureStarted()); };
  auto waiting = runtime::spawn(env, env.mainActor(), "cancelled caller", std::move(body));
  env.runUntilIdle();
  waiting.cancel();
  env.runUntilIdle();
  ASSERT_TRUE(givenUp->has_value());
  EXPECT_FALSE(**givenUp);
  EXPECT_FALSE(engine->isFinished());

  world->openGate->fulfil(true);
  env.runUntilIdle();
  ASSERT_TRUE(kept->has_value());
  EXPECT_TRUE(**kept);
  EXPECT_FALSE(engine->isFinished());
  runInTest(env, first->stop());
  runInTest(env, second->stop());
}

TEST_F(WindowCaptureTest, AnExposedStartTakesOneSnapshotAndLateSubscribersGetTheLatestFrame) {
  world->exposure = SameProcessExposure::siblingVisible;
  world->snapshots = {image(200, 200, 0x80)};
  auto engine = makeEngine();
  auto first = subscribe(engine, {0, 0, 100, 100});

  EXPECT_TRUE(engine->usesWindowSnapshots());
  EXPECT_EQ(world->opens, 0);
  ASSERT_EQ(world->snapshotRequests.size(), 1u);
  EXPECT_EQ(world->snapshotRequests[0], std::make_pair(Rect(0, 0, 100, 100), false));
  auto frame = runInTest(env, first->frames().next());
  ASSERT_TRUE(frame && *frame);
  EXPECT_EQ((*frame)->region, Rect(0, 0, 100, 100));
  EXPECT_FALSE((*frame)->changedRects) << "nothing to compare the first snapshot with";

  auto late = join(engine, {10, 10, 20, 20});
  auto replayed = runInTest(env, late->frames().next());
  ASSERT_TRUE(replayed && *replayed);
  EXPECT_EQ((*replayed)->region, Rect(0, 0, 100, 100));
  EXPECT_FALSE((*replayed)->changedRects);

  runInTest(env, first->stop());
  runInTest(env, late->stop());
}

TEST_F(WindowCaptureTest, ThreeFailedSnapshotsInARowEndTheEngine) {
  world->exposure = SameProcessExposure::uncertain;
  auto engine = makeEngine();
  auto subscription = join(engine, {0, 0, 100, 100});
  auto started = runInTest(env, engine->ensureStarted());
  ASSERT_TRUE(started && *started);
  EXPECT_FALSE(engine->isFinished());
  // Region changes while exposed shoot again: two more failures end the engine.
  runInTest(env, subscription->update({0, 0, 120, 100}));
  EXPECT_FALSE(engine->isFinished());
  runInTest(env, subscription->update({0, 0, 140, 100}));
  EXPECT_TRUE(engine->isFinished());
  EXPECT_EQ(world->snapshotRequests.size(), 3u);
  EXPECT_TRUE(subscription->frames().isClosed());
  EXPECT_EQ(finishes, 1);
}

}  // namespace
}  // namespace zelvora
