// The snapshot engine while its window stands on the stage: window streams the test drives,
// screenshots and the badge as stand-ins, on the manual clock.
#include <functional>
#include <string>

#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "PinSystem/tests/SnapshotFakes.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::CaptureLog;
using testing::completeSample;
using testing::greyPicture;
using testing::listedWindow;

const std::string kNoFirstFrameLine = CaptureLog::error("窗口 42 虚拟屏上的窗口流不可用，退回快照：2.0 seconds 内没有首帧");
const std::string kSlowLeaveLine = CaptureLog::error("窗口 42 离开虚拟屏：停流或共享标记消失超时，照常放行");

std::string fallBackLine(const std::string& reason) {
  return CaptureLog::error("窗口 42 虚拟屏上的窗口流不可用，退回快照：" + reason);
}

class SnapshotCaptureStageTest : public testing::SnapshotEngineTest {
 protected:
  SnapshotCaptureStageTest() { startOver(); }

  ~SnapshotCaptureStageTest() override {
    for (const auto& stream : streams) awaitVoid(stream->stop());
    if (engine) awaitVoid(engine->stop());
    env.advance(5s);
  }

  std::shared_ptr<SnapshotCapture> makeEngine(bool onStage = true) {
    auto onFinish = [this](std::uint32_t, const SnapshotCapture* ended) { stopAtFinish = ended->lastStreamStopAt(); };
    engine = std::make_shared<SnapshotCapture>(42, scheduler, testing::snapshotDependencies(env, world), 3, onStage,
                                               ScreenCaptureProvider::stageTiming(), std::move(onFinish));
    return engine;
  }

  // A new world with the window listed and a picture to shoot, and no subscription: one case of a
  // table starts here.
  void startOver() {
    world = std::make_shared<testing::SnapshotWorld>();
    world->info = listedWindow({100, 100, 400, 300});
    world->images = {greyPicture(200, 100, 80)};
    streams.clear();
  }

  // What the provider does when the window goes onto the stage.
  void enterStage() {
    ASSERT_TRUE(engine->enterStage());
    scheduler->syncKeepalive();
    await(engine->driveStageStream());
  }

  // Starts a leave that the test lets run; the flag says when it has returned.
  std::shared_ptr<bool> startLeave() {
    auto left = std::make_shared<bool>(false);
    runtime::TaskBody body = [left, engine = engine]() -> runtime::Async<void> {
      co_await engine->leaveStage();
      *left = true;
    };
    runtime::spawn(env, env.mainActor(), "leave", std::move(body));
    env.runUntilIdle();
    return left;
  }

  // Starts a region change of a subscription that the test lets run.
  void startUpdate(const std::shared_ptr<CaptureSubscription>& stream, Rect region) {
    runtime::TaskBody body = [stream, region]() -> runtime::Async<void> {
      const auto changed = co_await stream->update(region);
      EXPECT_TRUE(changed.has_value());
    };
    runtime::spawn(env, env.mainActor(), "update", std::move(body));
    env.runUntilIdle();
  }

  testing::StreamWorld& stage() { return *world->stage; }
  const std::vector<std::string>& logLines() { return world->stage->log.lines; }

  std::vector<bool> demands;
  std::shared_ptr<SnapshotScheduler> scheduler =
      SnapshotScheduler::create(env, [this](bool demand) { demands.push_back(demand); });
  std::optional<runtime::Instant> stopAtFinish;
};

TEST_F(SnapshotCaptureStageTest, AJoinOnTheStageOpensAStreamOfTheRegionAndTakesNoScreenshot) {
  makeEngine();
  auto received = subscribe({0, 0, 100, 50});
  EXPECT_TRUE(world->requests.empty()) << "no screenshot";
  ASSERT_EQ(stage().opened.size(), 1u);
  EXPECT_EQ(stage().latest()->region, Rect(0, 0, 100, 50));
  EXPECT_EQ(engine->stageState(), StageStreamState::streaming);
  EXPECT_TRUE(demands.empty()) << "an engine streaming on the stage does not ask for the keep-alive";
  EXPECT_FALSE(scheduler->keepaliveActive());

  stage().latest()->send(completeSample({0, 0, 100, 50}, greyPicture(200, 100, 60)));
  env.runUntilIdle();
  ASSERT_EQ(received->frames.size(), 1u);
  EXPECT_EQ(received->frames[0].region, Rect(0, 0, 100, 50));
  EXPECT_EQ(received->frames[0].pixelSize, Size(200, 100));
  EXPECT_FALSE(received->frames[0].changedRects);

  env.advance(3s);
  EXPECT_TRUE(logLines().empty()) << "the first frame came in time";
  EXPECT_EQ(engine->stageState(), StageStreamState::streaming);
  EXPECT_TRUE(world->requests.empty()) << "the clock's visits only observe the window";
}

TEST_F(SnapshotCaptureStageTest, WithoutACompleteSampleInTwoSecondsTheEngineFallsBackAndIgnoresLateSamples) {
  struct Case {
    const char* name;
    // What the stream sends after one second.
    std::function<void(testing::FakeWindowStream&)> sendAtOneSecond;
    bool fallsBack;
  };
  const Case cases[] = {
      {"nothing", [](testing::FakeWindowStream&) {}, true},
      {"an idle sample", [](testing::FakeWindowStream& s) { s.send(WindowStreamSample{.isComplete = false, .region = {0, 0, 100, 50}}); }, true},
      {"a complete sample without pixels",
       [](testing::FakeWindowStream& s) { s.send(WindowStreamSample{.isComplete = true, .region = {0, 0, 100, 50}}); },
       false},
      {"a complete blank sample of a covered window",
       [](testing::FakeWindowStream& s) { s.send(completeSample({0, 0, 100, 50}, greyPicture(200, 100, 0, 0))); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    world->covered = true;
    makeEngine();
    auto received = subscribe({0, 0, 100, 50});
    auto stream = stage().latest();
    ASSERT_TRUE(stream);

    env.advance(1s);
    c.sendAtOneSecond(*stream);
    env.runUntilIdle();
    env.advance(999ms);
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(world->requests.empty());
    env.advance(1ms);
    if (!c.fallsBack) {
      EXPECT_TRUE(logLines().empty()) << "the first complete sample counts even when it yields nothing";
      EXPECT_EQ(engine->stageState(), StageStreamState::streaming);
      awaitVoid(streams.back()->stop());
      continue;
    }
    EXPECT_EQ(logLines(), std::vector{kNoFirstFrameLine});
    EXPECT_EQ(engine->stageState(), StageStreamState::unavailable);
    EXPECT_EQ(stream->stops, 1);
    EXPECT_FALSE(world->requests.empty()) << "a screenshot at once";
    ASSERT_EQ(received->frames.size(), 1u);

    stream->send(completeSample({0, 0, 100, 50}, greyPicture(200, 100, 30)));
    env.runUntilIdle();
    EXPECT_EQ(received->frames.size(), 1u) << "the late sample is ignored";
    awaitVoid(streams.back()->stop());
  }
}

TEST_F(SnapshotCaptureStageTest, EveryFailureOfTheStreamIsLoggedWithItsReasonAndSendsTheEngineBackToScreenshots) {
  struct Case {
    const char* name;
    Rect region;
    std::function<void(testing::SnapshotWorld&)> before;
    // Makes the running stream fail; nothing for failures of the opening.
    std::function<void()> fail;
    std::string reason;
    int streamStops;
    std::size_t screenshots;
  };
  const Case cases[] = {
      {"no region on the window", {500, 400, 10, 10}, [](testing::SnapshotWorld&) {}, nullptr, "找不到窗口或截取范围为空", 0, 0},
      {"no window", {0, 0, 100, 50}, [](testing::SnapshotWorld& w) { w.info.reset(); }, nullptr,
       "找不到窗口或截取范围为空", 0, 0},
      {"the opening fails", {0, 0, 100, 50},
       [](testing::SnapshotWorld& w) { w.stage->openFailure = WindowStreamFailure{WindowStreamError::windowNotFound}; },
       nullptr, "开流失败：windowNotFound", 0, 1},
      {"a region change fails", {0, 0, 100, 50}, [](testing::SnapshotWorld&) {},
       [this] {
         stage().latest()->updateFailure = WindowStreamFailure{desktop::ScreenCaptureError::failed};
         subscribe({200, 0, 100, 50});
       },
       "改截取范围失败：failed", 1, 1},
      {"the system stops the stream", {0, 0, 100, 50}, [](testing::SnapshotWorld&) {},
       [this] {
         stage().latest()->send(WindowStreamStopped{});
         env.runUntilIdle();
       },
       "流被系统停止", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    demands.clear();
    c.before(*world);
    makeEngine();
    subscribe(c.region);
    if (c.fail) {
      ASSERT_EQ(engine->stageState(), StageStreamState::streaming);
      EXPECT_TRUE(demands.empty());
      c.fail();
    }
    EXPECT_EQ(logLines(), std::vector{fallBackLine(c.reason)});
    EXPECT_EQ(engine->stageState(), StageStreamState::unavailable);
    EXPECT_EQ(demands, std::vector{true}) << "an engine taking screenshots on the stage asks for the keep-alive";
    if (c.streamStops > 0) {
      EXPECT_EQ(stage().latest()->stops, c.streamStops);
    }
    EXPECT_EQ(world->requests.size(), c.screenshots) << "a screenshot at once, when there is something to shoot";

    const bool streaming = *await(engine->driveStageStream());
    EXPECT_FALSE(streaming) << "screenshots for the rest of the stay";
    EXPECT_EQ(stage().opened.size(), c.fail ? 1u : 0u);
    for (const auto& stream : streams) awaitVoid(stream->stop());
    streams.clear();
  }
}

TEST_F(SnapshotCaptureStageTest, ReportsOfAnOlderStreamChangeNothingAndLogNothing) {
  makeEngine();
  auto received = subscribe({0, 0, 100, 50});
  auto first = stage().latest();
  EXPECT_TRUE(*startLeave());
  enterStage();
  ASSERT_EQ(stage().opened.size(), 2u);
  const auto framesBefore = received->frames.size();
  const auto shotsBefore = world->requests.size();

  first->send(WindowStreamStopped{});
  first->send(completeSample({0, 0, 100, 50}, greyPicture(200, 100, 30)));
  env.runUntilIdle();
  EXPECT_EQ(engine->stageState(), StageStreamState::streaming);
  EXPECT_TRUE(logLines().empty());
  EXPECT_EQ(received->frames.size(), framesBefore);
  EXPECT_EQ(world->requests.size(), shotsBefore);
  EXPECT_EQ(stage().latest()->stops, 0);
}

TEST_F(SnapshotCaptureStageTest, DirtyRectanglesDecideWhetherASampleOfTheSameRegionIsProcessed) {
  struct Case {
    const char* name;
    Rect sampleRegion;
    std::optional<std::vector<Rect>> dirty;
    bool yieldsFrame;
  };
  const Rect shown(0, 0, 300, 50);
  const Case cases[] = {
      {"changes between the two subscribers", shown, std::vector<Rect>{{120, 10, 20, 20}}, false},
      {"an empty list", shown, std::vector<Rect>{}, false},
      {"a change inside the second subscriber", shown, std::vector<Rect>{{120, 10, 20, 20}, {250, 0, 5, 5}}, true},
      {"no list", shown, std::nullopt, true},
      {"another region", Rect(0, 0, 300, 60), std::vector<Rect>{{120, 10, 20, 20}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    makeEngine();
    auto first = subscribe({0, 0, 100, 50});
    subscribe({200, 0, 100, 50});
    auto stream = stage().latest();
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->updates, std::vector<Rect>{shown});
    stream->send(completeSample(shown, greyPicture(600, 100, 60)));
    env.runUntilIdle();
    ASSERT_EQ(first->frames.size(), 1u);

    stream->send(completeSample(c.sampleRegion, greyPicture(600, 100, 90), c.dirty));
    env.runUntilIdle();
    EXPECT_EQ(first->frames.size(), c.yieldsFrame ? 2u : 1u);
    for (const auto& s : streams) awaitVoid(s->stop());
  }
}

TEST_F(SnapshotCaptureStageTest, RegionChangesDuringAnUpdateFoldIntoOneMoreWithTheUnionOfThatTime) {
  makeEngine();
  subscribe({0, 0, 100, 50});
  subscribe({0, 0, 100, 50});
  auto stream = stage().latest();
  ASSERT_TRUE(stream && stream->updates.empty());

  runtime::SharedResult<bool> gate;
  stream->updateGate = gate;
  startUpdate(streams[0], {0, 0, 200, 50});
  ASSERT_EQ(stream->updates, std::vector<Rect>{Rect(0, 0, 200, 50)});
  startUpdate(streams[1], {0, 0, 300, 50});
  startUpdate(streams[0], {0, 0, 100, 80});
  EXPECT_EQ(stream->updates.size(), 1u) << "never two updates at once";

  stream->updateGate.reset();
  gate.fulfil(true);
  env.runUntilIdle();
  EXPECT_EQ(stream->updates, (std::vector<Rect>{{0, 0, 200, 50}, {0, 0, 300, 80}}));

  startUpdate(streams[0], {0.4, 0, 99.2, 80});
  EXPECT_EQ(stream->updates.size(), 2u) << "the same integral rectangle is not sent again";
  EXPECT_TRUE(world->requests.empty());
  EXPECT_TRUE(logLines().empty());
}

TEST_F(SnapshotCaptureStageTest, LeavingWhileTheStreamOpensWaitsForTheOpeningWhichStopsItsOwnStream) {
  runtime::SharedResult<bool> gate;
  stage().openGate = gate;
  makeEngine();
  auto joined = std::make_shared<bool>(false);
  runtime::TaskBody join = [this, joined]() -> runtime::Async<void> {
    auto subscription = co_await engine->subscribe({0, 0, 100, 50});
    if (subscription && *subscription) streams.push_back(*subscription);
    *joined = true;
  };
  runtime::spawn(env, env.mainActor(), "join", std::move(join));
  env.runUntilIdle();
  ASSERT_EQ(engine->stageState(), StageStreamState::starting);

  auto left = startLeave();
  env.advance(100ms);
  EXPECT_FALSE(*left) << "the leave waits for the opening";
  EXPECT_TRUE(world->requests.empty());

  stage().openGate.reset();
  gate.fulfil(true);
  env.runUntilIdle();
  EXPECT_TRUE(*left);
  EXPECT_TRUE(*joined);
  ASSERT_EQ(stage().opened.size(), 1u);
  EXPECT_EQ(stage().latest()->stops, 1) << "the opening stopped the stream it no longer needs";
  EXPECT_EQ(engine->stageState(), StageStreamState::off);
  EXPECT_EQ(world->requests.size(), 1u) << "screenshots resume";
  EXPECT_TRUE(logLines().empty());
  EXPECT_TRUE(demands == std::vector{true}) << "off the stage the engine takes screenshots";
}

TEST_F(SnapshotCaptureStageTest, ALeaveWaitsForTheStopAndTheBadgeNoLongerThanHalfASecond) {
  struct Case {
    const char* name;
    bool holdStop;
    bool badgeShows;
    // When the test lets the stop finish and the badge go, if it does.
    std::optional<runtime::Duration> clearsAt;
    runtime::Duration returnsAt;
    bool logs;
  };
  const Case cases[] = {
      {"a quick stop and no badge", false, false, std::nullopt, 0ms, false},
      {"the badge goes after 0.2 s", false, true, 200ms, 200ms, false},
      {"the badge stays", false, true, std::nullopt, 500ms, true},
      {"the stop hangs", true, false, std::nullopt, 500ms, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    makeEngine();
    subscribe({0, 0, 100, 50});
    auto stream = stage().latest();
    ASSERT_TRUE(stream);
    runtime::SharedResult<bool> stopGate;
    if (c.holdStop) stream->stopGate = stopGate;
    stage().badgeVisible = c.badgeShows;

    const auto started = env.now();
    auto left = startLeave();
    if (c.clearsAt) {
      env.advance(*c.clearsAt - 10ms);
      EXPECT_FALSE(*left);
      stage().badgeVisible = false;
    }
    while (!*left && env.now() - started < 1s) env.advance(10ms);
    EXPECT_TRUE(*left);
    EXPECT_LE(env.now() - started, c.returnsAt + 10ms);
    EXPECT_GE(env.now() - started, c.returnsAt);
    EXPECT_EQ(logLines(), c.logs ? std::vector{kSlowLeaveLine} : std::vector<std::string>{});
    EXPECT_EQ(stream->stops, 1);
    EXPECT_EQ(world->requests.size(), 1u) << "a screenshot once the window left";

    stream->stopGate.reset();
    stopGate.fulfil(true);
    env.runUntilIdle();
    for (const auto& s : streams) awaitVoid(s->stop());
  }
}

TEST_F(SnapshotCaptureStageTest, ALeaveWithNothingStreamedLatelyReturnsAtOnceWithoutLookingAtTheBadge) {
  stage().openFailure = WindowStreamFailure{WindowStreamError::windowNotFound};
  stage().badgeVisible = true;
  makeEngine();
  subscribe({0, 0, 100, 50});
  ASSERT_EQ(engine->stageState(), StageStreamState::unavailable);
  EXPECT_TRUE(*startLeave());
  EXPECT_EQ(stage().badgeChecks, 0);

  // A stop 0.9 s ago still makes the next leave look; one 1 s ago does not.
  stage().openFailure.reset();
  stage().badgeVisible = false;
  enterStage();
  ASSERT_EQ(engine->stageState(), StageStreamState::streaming);
  EXPECT_TRUE(*startLeave());
  EXPECT_EQ(stage().badgeChecks, 1);
  enterStage();
  stage().latest()->send(WindowStreamStopped{});
  env.runUntilIdle();
  env.advance(900ms);
  EXPECT_TRUE(*startLeave());
  EXPECT_EQ(stage().badgeChecks, 2);
  env.advance(100ms);
  EXPECT_TRUE(*startLeave());
  EXPECT_EQ(stage().badgeChecks, 2);
}

TEST_F(SnapshotCaptureStageTest, AfterAFallBackTheNextStayOnTheStageTriesAStreamAgain) {
  stage().openFailure = WindowStreamFailure{WindowStreamError::windowNotFound};
  makeEngine();
  auto received = subscribe({0, 0, 100, 50});
  ASSERT_EQ(engine->stageState(), StageStreamState::unavailable);
  EXPECT_TRUE(*startLeave());
  EXPECT_EQ(engine->stageState(), StageStreamState::off);

  stage().openFailure.reset();
  enterStage();
  EXPECT_EQ(engine->stageState(), StageStreamState::streaming);
  ASSERT_EQ(stage().opened.size(), 1u);
  EXPECT_EQ(demands, (std::vector{true, false})) << "streaming again, no screenshots";
  const auto framesBefore = received->frames.size();
  stage().latest()->send(completeSample({0, 0, 100, 50}, greyPicture(200, 100, 20)));
  env.runUntilIdle();
  EXPECT_EQ(received->frames.size(), framesBefore + 1) << "the stream supplies the pictures";
  EXPECT_TRUE(logLines() == std::vector{fallBackLine("开流失败：windowNotFound")}) << "only the first stay fell back";
}

TEST_F(SnapshotCaptureStageTest, AnEngineEndingWhileStreamingStopsItsStreamBeforeItsEndCallback) {
  makeEngine();
  subscribe({0, 0, 100, 50});
  auto stream = stage().latest();
  env.advance(300ms);
  awaitVoid(streams.back()->stop());
  streams.clear();
  EXPECT_TRUE(engine->isFinished());
  EXPECT_EQ(stream->stops, 1);
  ASSERT_TRUE(stopAtFinish) << "the end callback sees when the stream stopped";
  EXPECT_EQ(*stopAtFinish, env.now());
}

}  // namespace
}  // namespace zelvora
