// The capture provider and the opening of live display streams over the simulated desktop.
#include <algorithm>
#include <deque>

#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/tests/CaptureFakes.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"
#include "PinSystem/tests/SnapshotFakes.hpp"

namespace zelvora {
namespace {

using desktop::SimStreamCall;

class ScreenCaptureProviderTest : public testing::CaptureFixture {
 protected:
  ~ScreenCaptureProviderTest() override {
    // Whatever a test left running ends here, before the environment checks for leftover tasks.
    for (const auto& stream : streams) awaitVoid(stream->stop());
    streams.clear();
  }

  std::shared_ptr<ScreenCaptureProvider> makeProvider() {
    // Ticks are driven by hand in these tests.
    auto makeLive = [this](const AppWindow& window, WindowCapture::FinishCallback onFinish) {
      auto dependencies = WindowCapture::Dependencies::live(services, window.id);
      dependencies.startBackgroundTimer = false;
      return std::make_shared<WindowCapture>(services, window, std::move(dependencies), 3, std::move(onFinish));
    };
    return ScreenCaptureProvider::create(services, sim, std::move(makeLive));
  }

  // A provider whose snapshot engines open the test's window streams; everything else is live.
  std::shared_ptr<ScreenCaptureProvider> makeStagedProvider() {
    auto makeLive = [this](const AppWindow& window, WindowCapture::FinishCallback onFinish) {
      auto dependencies = WindowCapture::Dependencies::live(services, window.id);
      dependencies.startBackgroundTimer = false;
      return std::make_shared<WindowCapture>(services, window, std::move(dependencies), 3, std::move(onFinish));
    };
    auto makeSnapshot = [this](std::uint32_t windowID) {
      auto dependencies = SnapshotCapture::Dependencies::live(services, windowID);
      testing::StreamWorld::bindStreams(dependencies, stage);
      return dependencies;
    };
    auto keepalive = CaptureAttributionKeepalive::live(services, ScreenCaptureProvider::keepaliveTiming());
    return ScreenCaptureProvider::create(services, sim, std::move(makeLive), std::move(keepalive), std::move(makeSnapshot));
  }

  // Starts a leave that the test lets run; the flag says when it has returned.
  std::shared_ptr<bool> startLeave(ScreenCaptureProvider& provider, std::uint32_t windowID) {
    auto left = std::make_shared<bool>(false);
    runtime::TaskBody body = [left, leaving = provider.sourceWillLeaveStage(windowID)]() mutable -> runtime::Async<void> {
      co_await std::move(leaving);
      *left = true;
    };
    runtime::spawn(env, env.mainActor(), "leave", std::move(body));
    env.runUntilIdle();
    return left;
  }

  // Runs until the flag is set, in steps of 5 ms for at most a second; answers the time it took.
  runtime::Duration timeUntil(const std::shared_ptr<bool>& done) {
    const auto start = env.now();
    while (!*done && env.now() - start < std::chrono::seconds(1)) env.advance(std::chrono::milliseconds(5));
    return env.now() - start;
  }

  std::shared_ptr<testing::StreamWorld> stage = std::make_shared<testing::StreamWorld>();

  Result<CaptureStreamRef, CaptureFailure> start(ScreenCaptureProvider& provider, const AppWindow& window, Rect region,
                                                 RefreshMode refresh = RefreshMode::live) {
    auto started = await(provider.startCapture(window, region, refresh));
    EXPECT_TRUE(started.has_value()) << "the start did not finish";
    if (started && *started) streams.push_back(**started);
    return started ? *started : make_unexpected(CaptureFailure{CaptureError::streamFailed});
  }

  std::vector<CaptureStreamRef> streams;
};

TEST_F(ScreenCaptureProviderTest, LiveRequestsForOneWindowShareOneEngine) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}, .title = "Doc"});
  const auto sibling = sim.openWindow({.owner = kSourcePID, .bounds = {1000, 700, 300, 200}, .title = "Palette"});
  sim.setMinimized(sibling, true);
  auto provider = makeProvider();
  const auto window = appWindow(number);

  auto left = start(*provider, window, {0, 0, 100, 100});
  auto right = start(*provider, window, {200, 0, 100, 100});
  ASSERT_TRUE(left && right);
  EXPECT_NE(left->get(), right->get());
  auto engine = provider->liveEngine(number);
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine->subscriberCount(), 2u);
  EXPECT_EQ(engine->requestedRegion(), Rect(0, 0, 300, 100));

  ASSERT_EQ(capture.streams().size(), 1u);
  const auto stream = capture.streams().front();
  EXPECT_TRUE(stream->isRunning());
  EXPECT_EQ(stream->configuration().sourceRect, Rect(100, 200, 300, 100));
  EXPECT_EQ(stream->configuration().width, 600);
  EXPECT_EQ(stream->configuration().height, 200);
  const auto filter = stream->filter();
  EXPECT_EQ(filter.pointPixelScale, 2);
  EXPECT_EQ(filter.exceptedWindows, std::vector<desktop::WindowNumber>{sibling}) << "off-screen siblings too";
  EXPECT_TRUE(std::find(filter.excludedApplications.begin(), filter.excludedApplications.end(), kOtherPID) !=
              filter.excludedApplications.end());
  EXPECT_TRUE(std::find(filter.excludedApplications.begin(), filter.excludedApplications.end(), kSourcePID) ==
              filter.excludedApplications.end());

  EXPECT_TRUE(awaitVoid((*left)->stop()));
  EXPECT_EQ(engine->requestedRegion(), Rect(200, 0, 100, 100));
  EXPECT_EQ(stream->calls(SimStreamCall::updateConfiguration), 2u);
  EXPECT_EQ(stream->configuration().sourceRect, Rect(300, 200, 100, 100));
  EXPECT_FALSE((*right)->frames().isClosed());
  EXPECT_EQ(provider->liveEngine(number), engine);

  EXPECT_TRUE(awaitVoid((*right)->stop()));
  EXPECT_TRUE(engine->isFinished());
  EXPECT_FALSE(provider->liveEngine(number)) << "the end callback took it out of the table";
  EXPECT_TRUE(stream->hasStopped());
}

TEST_F(ScreenCaptureProviderTest, AJoinMeetingAnEndedEngineReplacesItAndThreeInARowFail) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  const auto window = appWindow(number);
  // Engines that have ended before anybody joins them, handed out first.
  std::deque<std::shared_ptr<WindowCapture>> ended;
  const auto prepareEnded = [&](int count) {
    for (int i = 0; i < count; ++i) {
      auto dependencies = WindowCapture::Dependencies::live(services, window.id);
      auto engine = std::make_shared<WindowCapture>(services, window, std::move(dependencies), 3, nullptr);
      awaitVoid(engine->stop());
      ended.push_back(engine);
    }
  };
  auto makeEnded = [&](const AppWindow& w, WindowCapture::FinishCallback onFinish) {
    if (!ended.empty()) {
      auto engine = ended.front();
      ended.pop_front();
      return engine;
    }
    auto dependencies = WindowCapture::Dependencies::live(services, w.id);
    dependencies.startBackgroundTimer = false;
    return std::make_shared<WindowCapture>(services, w, std::move(dependencies), 3, std::move(onFinish));
  };
  prepareEnded(3);
  auto provider = ScreenCaptureProvider::create(services, sim, makeEnded);

  auto refused = start(*provider, window, {0, 0, 100, 100});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), CaptureFailure{CaptureError::displayNotFound});
  EXPECT_FALSE(provider->liveEngine(number));

  prepareEnded(2);  // two more ended engines, then a fresh one
  auto joined = start(*provider, window, {0, 0, 100, 100});
  ASSERT_TRUE(joined);
  EXPECT_FALSE(provider->liveEngine(number)->isFinished());
}

TEST_F(ScreenCaptureProviderTest, WithoutPermissionTheStartFailsAndALaterOneSucceeds) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  auto provider = makeProvider();
  capture.setPermission(false);
  auto denied = start(*provider, appWindow(number), {0, 0, 100, 100});
  ASSERT_FALSE(denied);
  EXPECT_TRUE(denied.error().isScreenRecordingDenied());
  EXPECT_FALSE(provider->liveEngine(number)) << "the engine ended with its only subscriber";
  EXPECT_TRUE(capture.streams().empty());

  capture.setPermission(true);
  EXPECT_TRUE(start(*provider, appWindow(number), {0, 0, 100, 100}));
}

TEST_F(ScreenCaptureProviderTest, OpeningCropsTheDisplayToTheRegion) {
  struct Case {
    const char* name;
    Rect window;
    Rect region;
    Rect sourceRect;
    int width;
    int height;
    WindowCapture::AppliedGeometry geometry;
  };
  const std::vector<Case> cases = {
      {"main display", {100, 200, 800, 600}, {10, 20, 300, 100}, {110, 220, 300, 100}, 600, 200,
       {{110, 220, 300, 100}, {10, 20, 300, 100}, {0, 0}}},
      {"second display", {2000, 100, 400, 300}, {0, 0, 50, 50}, {80, 100, 50, 50}, 100, 100,
       {{80, 100, 50, 50}, {0, 0, 50, 50}, {1920, 0}}},
      {"fractional region rounded outwards", {100, 200, 800, 600}, {10.5, 20.25, 99.5, 50}, {110, 220, 100, 51}, 200, 102,
       {{110, 220, 100, 51}, {10, 20, 100, 51}, {0, 0}}},
  };
  auto provider = makeProvider();
  for (const auto& c : cases) {
    const auto number = sim.openWindow({.owner = kSourcePID, .bounds = c.window});
    auto started = start(*provider, appWindow(number), c.region);
    ASSERT_TRUE(started) << c.name;
    const auto stream = capture.streams().back();
    EXPECT_EQ(stream->configuration().sourceRect, c.sourceRect) << c.name;
    EXPECT_EQ(stream->configuration().width, c.width) << c.name;
    EXPECT_EQ(stream->configuration().height, c.height) << c.name;
    EXPECT_EQ(stream->configuration().minimumFrameInterval, std::chrono::nanoseconds(33'333'333)) << c.name;
    EXPECT_FALSE(stream->configuration().showsCursor);
    EXPECT_EQ(stream->configuration().queueDepth, 3);
    EXPECT_EQ(provider->liveEngine(number)->recentGeometry(), std::vector{c.geometry}) << c.name;
    awaitVoid((*started)->stop());
    sim.closeWindow(number);
  }
}

TEST_F(ScreenCaptureProviderTest, RegionsOffTheDisplayOrWindowsOnNoDisplayFail) {
  struct Case {
    const char* name;
    Rect window;
    Rect region;
    CaptureError error;
  };
  const std::vector<Case> cases = {
      // The window straddles both displays and is shown on the second, which begins 120 points in.
      {"region on the other display", {1800, 100, 400, 300}, {0, 0, 100, 100}, CaptureError::regionOutsideScreen},
      // The second display begins 120.5 points into the window: half a point of the region is left.
      {"region clipped to half a point", {1799.5, 100, 400, 300}, {0, 0, 121, 50}, CaptureError::regionOutsideScreen},
      {"centre on no display", {5000, 5000, 400, 300}, {0, 0, 100, 100}, CaptureError::displayNotFound},
  };
  auto provider = makeProvider();
  for (const auto& c : cases) {
    const auto number = sim.openWindow({.owner = kSourcePID, .bounds = c.window});
    auto started = start(*provider, appWindow(number), c.region);
    ASSERT_FALSE(started) << c.name;
    EXPECT_EQ(started.error(), CaptureFailure{c.error}) << c.name;
    EXPECT_FALSE(provider->liveEngine(number)) << c.name;
    sim.closeWindow(number);
  }
  EXPECT_TRUE(capture.streams().empty()) << "nothing was opened";
}

TEST_F(ScreenCaptureProviderTest, FailuresOfTheCaptureServiceReachTheCaller) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  auto provider = makeProvider();
  for (const auto call : {SimStreamCall::addOutput, SimStreamCall::start}) {
    capture.failCalls(call, true);
    auto failed = start(*provider, appWindow(number), {0, 0, 100, 100});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), CaptureFailure{CaptureError::streamFailed});
    capture.failCalls(call, false);
  }
  capture.failShareableContent(true);
  EXPECT_FALSE(start(*provider, appWindow(number), {0, 0, 100, 100}));
  capture.failShareableContent(false);

  auto running = start(*provider, appWindow(number), {0, 0, 100, 100});
  ASSERT_TRUE(running);
  capture.failCalls(SimStreamCall::updateConfiguration, true);
  auto refused = await((*running)->update({0, 0, 200, 100}));
  ASSERT_TRUE(refused && !*refused);
  EXPECT_EQ(refused->error(), CaptureError::streamFailed);
  EXPECT_EQ(provider->liveEngine(number)->requestedRegion(), Rect(0, 0, 100, 100));
}

TEST_F(ScreenCaptureProviderTest, AStreamStoppedByTheSystemEndsTheEngine) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  auto provider = makeProvider();
  auto running = start(*provider, appWindow(number), {0, 0, 100, 100});
  ASSERT_TRUE(running);
  auto engine = provider->liveEngine(number);
  EXPECT_TRUE(capture.stopBySystem(*capture.streams().front(), desktop::ScreenCaptureError::stoppedBySystem));
  env.runUntilIdle();
  EXPECT_TRUE(engine->isFinished());
  EXPECT_TRUE((*running)->frames().isClosed());
  EXPECT_FALSE(provider->liveEngine(number));
}

TEST_F(ScreenCaptureProviderTest, PeriodicAndWidgetRequestsGoToTheSnapshotEngine) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  sim.draw(number, *testing::greyPicture(1600, 1200, 90));
  auto provider = makeProvider();
  const auto window = appWindow(number);

  auto periodic = start(*provider, window, {0, 0, 100, 50}, RefreshMode::periodic);
  ASSERT_TRUE(periodic);
  auto engine = provider->snapshotEngine(number);
  ASSERT_TRUE(engine);
  EXPECT_FALSE(provider->liveEngine(number));
  ASSERT_EQ(capture.streams().size(), 1u) << "no display stream for snapshots, only the keepalive";
  EXPECT_EQ(capture.streams()[0]->filter().includedWindows, std::vector<desktop::WindowNumber>{});
  EXPECT_EQ(capture.screenshotRequests(), 1u) << "the first screenshot is taken before the start returns";
  auto first = await((*periodic)->frames().next());
  ASSERT_TRUE(first && *first);
  EXPECT_FALSE((*first)->changedRects) << "the first frame carries no change information";
  EXPECT_EQ((*first)->region, Rect(0, 0, 100, 50));
  EXPECT_EQ((*first)->pixelSize, Size(200, 100));

  auto live = start(*provider, window, {0, 0, 100, 50}, RefreshMode::live);
  ASSERT_TRUE(live);
  EXPECT_TRUE(provider->liveEngine(number)) << "one engine of each kind";
  EXPECT_EQ(provider->snapshotEngine(number), engine);
  EXPECT_EQ(engine->subscriberCount(), 1u);

  AppWindow widget = window;
  widget.isDesktopWidget = true;
  auto widgetCapture = start(*provider, widget, {0, 0, 100, 50}, RefreshMode::live);
  ASSERT_TRUE(widgetCapture);
  EXPECT_EQ(engine->subscriberCount(), 2u) << "a desktop widget is always served by snapshots";
  EXPECT_EQ(capture.streams().size(), 2u) << "the keepalive and the live engine's";

  awaitVoid((*periodic)->stop());
  awaitVoid((*widgetCapture)->stop());
  EXPECT_TRUE(engine->isFinished());
  EXPECT_FALSE(provider->snapshotEngine(number)) << "the end callback took it out of the table";
  EXPECT_EQ(provider->scheduler().memberCount(), 0u);
  EXPECT_FALSE(provider->scheduler().hasTimer());
}

TEST_F(ScreenCaptureProviderTest, WithoutPermissionTheSnapshotEngineStaysForTheNextRequest) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  auto provider = makeProvider();
  capture.setPermission(false);
  auto denied = start(*provider, appWindow(number), {0, 0, 100, 100}, RefreshMode::periodic);
  ASSERT_FALSE(denied);
  EXPECT_TRUE(denied.error().isScreenRecordingDenied());
  auto engine = provider->snapshotEngine(number);
  ASSERT_TRUE(engine) << "the engine stays in the table";
  EXPECT_EQ(engine->subscriberCount(), 0u);
  EXPECT_EQ(capture.screenshotRequests(), 0u);
  EXPECT_EQ(provider->scheduler().memberCount(), 0u);

  capture.setPermission(true);
  ASSERT_TRUE(start(*provider, appWindow(number), {0, 0, 100, 100}, RefreshMode::periodic));
  EXPECT_EQ(provider->snapshotEngine(number), engine) << "the later request used it";
  EXPECT_EQ(provider->scheduler().memberCount(), 1u);
}

TEST_F(ScreenCaptureProviderTest, AWindowOnTheStageIsStreamedUntilItLeavesAndThenShotAgain) {
  using namespace std::chrono_literals;
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  sim.draw(number, *testing::greyPicture(1600, 1200, 90));
  auto provider = makeStagedProvider();
  EXPECT_TRUE(awaitVoid(provider->sourceDidEnterStage(number)));
  EXPECT_TRUE(provider->isOnStage(number)) << "no engine yet: the window is only recorded";
  EXPECT_TRUE(stage->opened.empty());

  auto periodic = start(*provider, appWindow(number), {0, 0, 100, 50}, RefreshMode::periodic);
  ASSERT_TRUE(periodic);
  EXPECT_EQ(capture.screenshotRequests(), 0u) << "an engine made on the stage streams at once";
  ASSERT_EQ(stage->opened.size(), 1u);
  EXPECT_EQ(stage->latest()->region, Rect(0, 0, 100, 50));
  EXPECT_FALSE(provider->scheduler().keepaliveActive());
  stage->latest()->send(testing::completeSample({0, 0, 100, 50}, testing::greyPicture(200, 100, 40)));
  env.runUntilIdle();
  auto frame = await((*periodic)->frames().next());
  ASSERT_TRUE(frame && *frame);
  EXPECT_EQ((*frame)->pixelSize, Size(200, 100));

  auto left = startLeave(*provider, number);
  EXPECT_TRUE(*left) << "the stream stopped and no badge shows";
  EXPECT_FALSE(provider->isOnStage(number));
  EXPECT_EQ(stage->latest()->stops, 1);
  EXPECT_EQ(capture.screenshotRequests(), 1u) << "screenshots resume";
  EXPECT_TRUE(provider->scheduler().keepaliveActive());

  EXPECT_TRUE(awaitVoid(provider->sourceDidEnterStage(number)));
  EXPECT_EQ(stage->opened.size(), 2u) << "an engine already running switches to a stream on entry";
  EXPECT_FALSE(provider->scheduler().keepaliveActive());
  EXPECT_TRUE(stage->log.lines.empty());
}

TEST_F(ScreenCaptureProviderTest, AStagedWindowIsStreamedByTheCaptureServiceAndItsBadgeIsAwaitedWhenItLeaves) {
  using namespace std::chrono_literals;
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  sim.draw(number, *testing::greyPicture(1600, 1200, 90));
  capture.setSharingBadgeLinger(200ms);
  auto provider = makeProvider();
  EXPECT_TRUE(awaitVoid(provider->sourceDidEnterStage(number)));

  auto periodic = start(*provider, appWindow(number), {0, 0, 100, 50}, RefreshMode::periodic);
  ASSERT_TRUE(periodic);
  EXPECT_EQ(capture.screenshotRequests(), 0u) << "the window stream supplies the pictures";
  ASSERT_EQ(capture.streams().size(), 1u);
  EXPECT_EQ(capture.streams().front()->configuration().sourceRect, Rect(0, 0, 100, 50));
  EXPECT_EQ(capture.streams().front()->configuration().minimumFrameInterval, 1s);
  EXPECT_TRUE(capture.sharingBadge(kSourcePID));
  env.advance(1s);
  auto frame = await((*periodic)->frames().next());
  ASSERT_TRUE(frame && *frame);
  EXPECT_EQ((*frame)->region, Rect(0, 0, 100, 50));
  EXPECT_EQ((*frame)->pixelSize, Size(200, 100));

  auto left = startLeave(*provider, number);
  EXPECT_FALSE(*left) << "the badge lingers";
  const auto waited = timeUntil(left);
  EXPECT_GE(waited, 195ms);
  EXPECT_LE(waited, 220ms);
  EXPECT_FALSE(capture.sharingBadge(kSourcePID));
  EXPECT_FALSE(capture.streams().front()->isRunning());
  EXPECT_EQ(capture.screenshotRequests(), 1u) << "screenshots resume";
}

TEST_F(ScreenCaptureProviderTest, WithoutAnEngineALeaveWaitsForTheBadgeOfAStreamThatStoppedWithinASecond) {
  using namespace std::chrono_literals;
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}});
  sim.draw(number, *testing::greyPicture(1600, 1200, 90));
  auto provider = makeStagedProvider();
  // One stay on the stage whose engine streamed and ended; its stream stopped now.
  auto streamAndEnd = [&] {
    EXPECT_TRUE(awaitVoid(provider->sourceDidEnterStage(number)));
    auto periodic = start(*provider, appWindow(number), {0, 0, 100, 50}, RefreshMode::periodic);
    ASSERT_TRUE(periodic);
    awaitVoid((*periodic)->stop());
    streams.clear();
    EXPECT_FALSE(provider->snapshotEngine(number));
  };
  const auto badge = sim.openWindow({.owner = kSourcePID, .bounds = {900, 0, 100, 30}});

  streamAndEnd();
  env.advance(300ms);
  const auto waited = timeUntil(startLeave(*provider, number));
  EXPECT_GE(waited, 500ms) << "0.3 s old, the badge showing: the whole half second";
  EXPECT_LE(waited, 520ms) << "and no longer";

  streamAndEnd();
  env.advance(300ms);
  auto left = startLeave(*provider, number);
  env.advance(105ms);
  sim.closeWindow(badge);
  EXPECT_LE(timeUntil(left), 20ms) << "the badge is polled every 0.02 s";

  sim.openWindow({.owner = kSourcePID, .bounds = {900, 0, 100, 30}});
  streamAndEnd();
  env.advance(1s);
  EXPECT_TRUE(*startLeave(*provider, number)) << "a stop 1 s old no longer waits";

  // Of two stops 0.2 s apart the later counts: 1.1 s after the first, the second is 0.9 s old.
  streamAndEnd();
  env.advance(200ms);
  streamAndEnd();
  env.advance(900ms);
  left = startLeave(*provider, number);
  EXPECT_FALSE(*left);
  EXPECT_GE(timeUntil(left), 500ms);
}

}  // namespace
}  // namespace zelvora
