// The live engine's quarter-second supervision: visibility from the window list, following the
// window, the switches between the display stream and window snapshots, and the snapshot rate.
#include <gtest/gtest.h>

#include <chrono>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeCaptureWorld;
using testing::greyPicture;
using testing::runInTest;

const Rect kFrame{100, 200, 800, 600};

class WindowCaptureSupervisionTest : public ::testing::Test {
 protected:
  WindowCaptureSupervisionTest() {
    services.env = &env;
    world->info = windowAt(kFrame);
  }

  ~WindowCaptureSupervisionTest() override {
    if (subscription) runInTest(env, subscription->stop());
  }

  static AppWindow windowAt(Rect frame, bool onScreen = true) {
    return AppWindow(42, 501, "com.example.source", "Source", "Doc", frame, onScreen);
  }

  void start(bool timer = false) {
    auto dependencies = testing::fakeDependencies(env, world);
    dependencies.startBackgroundTimer = timer;
    auto onFinish = [this](std::uint32_t, const WindowCapture*) { ++finishes; };
    engine = std::make_shared<WindowCapture>(services, windowAt(kFrame), std::move(dependencies), 3, onFinish);
    subscription = std::make_shared<CaptureSubscription>(engine);
    ASSERT_TRUE(engine->join(*subscription, {0, 0, 100, 100}));
    auto started = runInTest(env, engine->ensureStarted());
    ASSERT_TRUE(started && *started);
  }

  // Runs ticks by hand, each with its action to the end.
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      engine->onTick();
      env.runUntilIdle();
      ++ticks;
    }
  }

  template <class T>
  std::optional<T> waiting(const runtime::Channel<T>& channel) {
    auto answer = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [answer, channel]() -> runtime::Async<void> {
      auto read = co_await channel.next();
      if (read) answer->emplace(std::move(*read));
    };
    auto task = runtime::spawn(env, env.mainActor(), "read", std::move(body));
    env.runUntilIdle();
    task.cancel();
    env.runUntilIdle();
    return *answer;
  }

  std::size_t configurations() const { return world->handles.empty() ? 0 : world->handles.back()->configurations.size(); }

  runtime::TestEnv env;
  std::shared_ptr<FakeCaptureWorld> world = std::make_shared<FakeCaptureWorld>();
  CaptureServices services;
  std::shared_ptr<WindowCapture> engine;
  std::shared_ptr<CaptureSubscription> subscription;
  int finishes = 0;
  int ticks = 0;
};

TEST_F(WindowCaptureSupervisionTest, AWindowOffScreenForThreeTicksIsOnAnotherSpace) {
  start();
  world->info = windowAt(kFrame, false);
  tick(2);
  EXPECT_EQ(engine->visibility(), SourceVisibility::visible);
  EXPECT_FALSE(engine->usesWindowSnapshots());
  tick();
  EXPECT_EQ(engine->visibility(), SourceVisibility::onAnotherSpace);
  EXPECT_EQ(waiting(subscription->sourceVisibility()), SourceVisibility::onAnotherSpace);
  EXPECT_TRUE(engine->usesWindowSnapshots());
  EXPECT_EQ(world->handles.front()->stops, 1);

  world->info = windowAt(kFrame);
  tick();
  EXPECT_EQ(engine->visibility(), SourceVisibility::visible);
  EXPECT_EQ(waiting(subscription->sourceVisibility()), SourceVisibility::visible);
}

TEST_F(WindowCaptureSupervisionTest, AWindowThatExistsUndescribedIsHiddenAndAGoneOneEndsTheEngine) {
  start();
  world->info.reset();
  tick(2);
  EXPECT_EQ(engine->visibility(), SourceVisibility::visible);
  tick();
  EXPECT_EQ(engine->visibility(), SourceVisibility::hidden);
  tick(5);
  EXPECT_FALSE(engine->isFinished());

  world->exists = false;
  tick();
  EXPECT_FALSE(engine->isFinished());
  tick();
  EXPECT_TRUE(engine->isFinished());
  EXPECT_TRUE(subscription->frames().isClosed());
  EXPECT_EQ(finishes, 1);
}

TEST_F(WindowCaptureSupervisionTest, TheTimerTicksOnTheManualClock) {
  start(true);
  world->info.reset();
  world->exists = false;
  env.advance(250ms);
  EXPECT_FALSE(engine->isFinished());
  env.advance(250ms);
  EXPECT_TRUE(engine->isFinished());
}

TEST_F(WindowCaptureSupervisionTest, AStaticWindowIsRetargetedEveryFortyTicksOnceAFrameArrived) {
  world->snapshots = {greyPicture(200, 200, 0x80)};
  start();
  tick();  // the first frame comes from a snapshot
  EXPECT_TRUE(waiting(subscription->frames()));
  ASSERT_EQ(world->snapshotRequests.size(), 1u);
  const auto base = configurations();
  tick(38);
  EXPECT_EQ(configurations(), base);
  EXPECT_EQ(world->snapshotRequests.size(), 1u) << "no more first-frame snapshots";
  tick();
  EXPECT_EQ(configurations(), base + 1) << "tick 40";
  tick(39);
  EXPECT_EQ(configurations(), base + 1);
  tick();
  EXPECT_EQ(configurations(), base + 2) << "tick 80";
  EXPECT_TRUE(world->handles.front()->filters.empty()) << "a stand-in stream keeps its filter";

  world->info = windowAt(kFrame.offsetBy(30, 10));
  tick();
  EXPECT_EQ(configurations(), base + 3) << "moved";
  EXPECT_EQ(world->handles.front()->configurations.back().sourceRect, Rect(130, 210, 100, 100));
}

TEST_F(WindowCaptureSupervisionTest, AFirstFrameSnapshotOfACoveredWindowThatIsBlankIsTriedAgain) {
  world->covered = true;
  world->snapshots = {greyPicture(200, 200, 0, 255), greyPicture(200, 200, 0x60)};
  start();
  tick();
  EXPECT_EQ(engine->visibility(), SourceVisibility::notDrawing);
  EXPECT_FALSE(waiting(subscription->frames()));
  tick();
  EXPECT_EQ(world->snapshotRequests.size(), 2u);
  EXPECT_EQ(engine->visibility(), SourceVisibility::visible);
  const auto frame = waiting(subscription->frames());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->region, Rect(0, 0, 100, 100));
  tick();
  EXPECT_EQ(world->snapshotRequests.size(), 2u) << "delivered: no more";
}

TEST_F(WindowCaptureSupervisionTest, AnExposedStartShootsOnceAndThenOnTheTimer) {
  world->exposure = SameProcessExposure::uncertain;
  world->snapshots = {greyPicture(200, 200, 0x80)};
  start(true);
  EXPECT_TRUE(engine->usesWindowSnapshots());
  EXPECT_EQ(world->snapshotRequests.size(), 1u);
  env.advance(750ms);
  EXPECT_EQ(world->snapshotRequests.size(), 1u);
  env.advance(250ms);
  EXPECT_EQ(world->snapshotRequests.size(), 2u) << "the 4th tick";
}

TEST_F(WindowCaptureSupervisionTest, FailedReturnsToTheDisplayStreamBackOff) {
  world->exposure = SameProcessExposure::siblingVisible;
  world->snapshots = {greyPicture(200, 200, 0x80)};
  start();
  world->exposure = SameProcessExposure::clear;
  world->openFailure = CaptureFailure{CaptureError::streamFailed};
  std::vector<int> attempts;
  for (int i = 0; i < 190; ++i) {
    const int before = world->opens;
    tick();
    if (world->opens != before) attempts.push_back(ticks);
  }
  EXPECT_EQ(attempts, (std::vector<int>{1, 5, 13, 29, 61, 125, 189}));
  EXPECT_TRUE(engine->usesWindowSnapshots());

  world->openFailure.reset();
  tick(64);
  EXPECT_FALSE(engine->usesWindowSnapshots()) << "back on a display stream";
}

TEST_F(WindowCaptureSupervisionTest, WhileAReturnIsUnderWayTicksShootInstead) {
  world->exposure = SameProcessExposure::siblingVisible;
  world->snapshots = {greyPicture(200, 200, 0x80)};
  start();
  world->exposure = SameProcessExposure::clear;
  world->openGate.emplace();
  tick();
  EXPECT_EQ(world->opens, 1);
  tick(3);
  EXPECT_EQ(world->opens, 1);
  EXPECT_EQ(world->snapshotRequests.size(), 2u) << "tick 4 shoots";
  world->openGate->fulfil(true);
  env.runUntilIdle();
  EXPECT_FALSE(engine->usesWindowSnapshots());
}

TEST_F(WindowCaptureSupervisionTest, WindowSnapshotsComeEveryFourthTickThenEveryEighthWhenQuiet) {
  world->exposure = SameProcessExposure::siblingVisible;
  world->snapshots = {greyPicture(200, 200, 0x80)};
  start();
  ASSERT_TRUE(waiting(subscription->frames()));
  const auto shotsAt = [&](int count) {
    std::vector<int> shots;
    for (int i = 0; i < count; ++i) {
      const auto before = world->snapshotRequests.size();
      tick();
      if (world->snapshotRequests.size() != before) shots.push_back(ticks);
    }
    return shots;
  };
  EXPECT_EQ(shotsAt(8), (std::vector<int>{4, 8}));
  EXPECT_FALSE(waiting(subscription->frames())) << "an unchanged snapshot delivers nothing";

  env.advance(21s);
  EXPECT_EQ(shotsAt(16), (std::vector<int>{16, 24})) << "quiet for 20 s";

  world->snapshots = {greyPicture(200, 200, 0x20)};
  EXPECT_EQ(shotsAt(8), (std::vector<int>{32}));
  const auto changed = waiting(subscription->frames());
  ASSERT_TRUE(changed && changed->changedRects);
  EXPECT_FALSE(changed->changedRects->empty());
  EXPECT_EQ(shotsAt(8), (std::vector<int>{36, 40})) << "changed just now";

  world->snapshots = {nullptr};
  EXPECT_EQ(shotsAt(4), (std::vector<int>{44}));
  EXPECT_FALSE(engine->isFinished());
}

TEST_F(WindowCaptureSupervisionTest, UrgentRequestsDuringAShotFoldIntoOneMore) {
  world->exposure = SameProcessExposure::siblingVisible;
  world->snapshots = {greyPicture(200, 200, 0x80)};
  start();
  world->snapshotGate.emplace();
  for (int i = 1; i <= 3; ++i) {
    world->info = windowAt(kFrame.offsetBy(10 * i, 0));
    tick();
  }
  EXPECT_EQ(world->snapshotRequests.size(), 2u) << "one at the start, one in flight";
  auto gate = *world->snapshotGate;
  world->snapshotGate.reset();
  gate.fulfil(true);
  env.runUntilIdle();
  ASSERT_EQ(world->snapshotRequests.size(), 3u);
  EXPECT_TRUE(world->snapshotRequests.back().second) << "with the filter reset a move asks for";
}

}  // namespace
}  // namespace zelvora
