#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop {
namespace {

class SimScreenCaptureTest : public ::testing::Test {
 protected:
  SimScreenCaptureTest() {
    main = sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 2});
    side = sim.addDisplay({.bounds = {1920, 0, 1280, 800}, .scale = 1});
    sim.addApp({.pid = 501, .bundleID = "com.example.source", .name = "Source"});
  }

  template <class T>
  T await(runtime::Async<T> operation) {
    auto result = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [result, op = std::move(operation)]() mutable -> runtime::Async<void> {
      result->emplace(co_await std::move(op));
    };
    runtime::spawn(env, env.mainActor(), "test", std::move(body));
    env.runUntilIdle();
    EXPECT_TRUE(result->has_value());
    return std::move(**result);
  }

  std::shared_ptr<SimDisplayStream> makeStream(std::weak_ptr<StreamDelegate> delegate = {}) {
    auto filter = capture.makeDisplayFilter({main, {0, 0, 1920, 1080}}, {}, {});
    auto stream = capture.makeStream(*filter, StreamConfiguration{}, std::move(delegate));
    return capture.streams().back();
  }

  runtime::TestEnv env;
  Sim sim{1};
  SimScreenCapture capture{sim, env};
  DisplayID main = 0;
  DisplayID side = 0;
};

TEST_F(SimScreenCaptureTest, ShareableContentListsDisplaysApplicationsAndWindows) {
  const auto shown = sim.openWindow({.owner = 501, .bounds = {10, 20, 300, 200}});
  const auto minimised = sim.openWindow({.owner = 501, .bounds = {400, 20, 300, 200}});
  const auto desktop = sim.openWindow({.owner = 501, .bounds = {0, 0, 1920, 1080}, .isDesktopElement = true});
  sim.setMinimized(minimised, true);

  const auto everything = await(capture.shareableContent({}));
  ASSERT_TRUE(everything);
  EXPECT_EQ(everything->displays, (std::vector<ShareableDisplay>{{main, {0, 0, 1920, 1080}}, {side, {1920, 0, 1280, 800}}}));
  EXPECT_EQ(everything->applications.size(), 2u) << "this program and the source";
  EXPECT_EQ(everything->windows.size(), 3u);
  const auto onScreen = await(capture.shareableContent({.excludeDesktopWindows = true, .onScreenWindowsOnly = true}));
  ASSERT_TRUE(onScreen);
  EXPECT_EQ(onScreen->windows, (std::vector<ShareableWindow>{{shown, {10, 20, 300, 200}, 501, true}}));
  (void)desktop;

  capture.failShareableContent(true);
  EXPECT_EQ(await(capture.shareableContent({})).error(), ScreenCaptureError::contentUnavailable);
  capture.failShareableContent(false);
  capture.setPermission(false);
  EXPECT_FALSE(capture.hasScreenCapturePermission());
  EXPECT_EQ(await(capture.shareableContent({})).error(), ScreenCaptureError::permissionDenied);
  EXPECT_EQ(capture.shareableContentRequests(), 4u);
}

TEST_F(SimScreenCaptureTest, FiltersCarryTheDisplaysScale) {
  EXPECT_EQ(capture.makeDisplayFilter({main, {}}, {7}, {9})->pointPixelScale, 2);
  EXPECT_EQ(capture.makeDisplayFilter({side, {}}, {}, {})->pointPixelScale, 1);
  EXPECT_EQ(capture.makeDisplayFilter({99, {}}, {}, {}).error(), ScreenCaptureError::invalidParameters);
}

TEST_F(SimScreenCaptureTest, StreamCallsAreCountedAndFailOnDemand) {
  auto stream = makeStream();
  EXPECT_FALSE(stream->isRunning());
  capture.failCalls(SimStreamCall::start, true);
  EXPECT_EQ(await(stream->startCapture()).error(), ScreenCaptureError::failed);
  capture.failCalls(SimStreamCall::start, false);
  EXPECT_TRUE(await(stream->startCapture()));
  EXPECT_TRUE(stream->isRunning());

  StreamConfiguration wider;
  wider.sourceRect = Rect(0, 0, 400, 300);
  EXPECT_TRUE(await(stream->updateConfiguration(wider)));
  EXPECT_EQ(stream->configuration(), wider);
  capture.failCalls(SimStreamCall::updateContentFilter, true);
  EXPECT_FALSE(await(stream->updateContentFilter(stream->filter())));

  EXPECT_TRUE(await(stream->stopCapture()));
  EXPECT_TRUE(stream->hasStopped());
  EXPECT_FALSE(await(stream->stopCapture())) << "a stopped stream cannot stop again";
  EXPECT_EQ(stream->calls(SimStreamCall::start), 2u);
  EXPECT_EQ(stream->calls(SimStreamCall::updateConfiguration), 1u);
  EXPECT_EQ(stream->calls(SimStreamCall::updateContentFilter), 1u);
  EXPECT_EQ(stream->calls(SimStreamCall::stop), 2u);
}

TEST_F(SimScreenCaptureTest, ASystemStopReachesTheDelegateOnce) {
  struct Delegate : StreamDelegate {
    void didStopWithError(DisplayStream& stream, ScreenCaptureError error) override {
      stopped = &stream;
      reported = error;
      ++reports;
    }
    DisplayStream* stopped = nullptr;
    ScreenCaptureError reported = ScreenCaptureError::failed;
    int reports = 0;
  };
  auto delegate = std::make_shared<Delegate>();
  auto stream = makeStream(delegate);
  EXPECT_FALSE(capture.stopBySystem(*stream, ScreenCaptureError::stoppedBySystem)) << "not running yet";
  await(stream->startCapture());
  EXPECT_TRUE(capture.stopBySystem(*stream, ScreenCaptureError::stoppedBySystem));
  EXPECT_EQ(delegate->reports, 0) << "delivered later, not inside the call";
  env.runUntilIdle();
  EXPECT_EQ(delegate->reports, 1);
  EXPECT_EQ(delegate->stopped, stream.get());
  EXPECT_EQ(delegate->reported, ScreenCaptureError::stoppedBySystem);
  EXPECT_FALSE(stream->isRunning());
}

// A window-including filter shows the listed windows only: none at all when the list is empty.
TEST_F(SimScreenCaptureTest, AnIncludingFilterShowsOnlyTheListedWindows) {
  struct Output : StreamOutput {
    void didOutputSampleBuffer(DisplayStream&, const SampleBuffer& buffer, StreamOutputType) override {
      const auto& surface = buffer.imageBuffer->surface();
      firstPixel.assign(surface->row(0).begin(), surface->row(0).begin() + 4);
    }
    std::vector<std::uint8_t> firstPixel;
  };
  const auto window = sim.openWindow({.owner = 501, .bounds = {0, 0, 100, 100}});
  PixelImage white(200, 200);
  std::fill(white.bytes().begin(), white.bytes().end(), 255);
  sim.draw(window, std::move(white));

  const std::vector<std::uint8_t> black{0, 0, 0, 255};
  const std::vector<std::uint8_t> shown{255, 255, 255, 255};
  const std::pair<std::vector<WindowNumber>, std::vector<std::uint8_t>> cases[] = {{{}, black}, {{window}, shown}};
  for (const auto& [included, expected] : cases) {
    auto filter = capture.makeDisplayFilterIncluding({main, {0, 0, 1920, 1080}}, included);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->pointPixelScale, 2);
    EXPECT_EQ(filter->includedWindows, included);
    StreamConfiguration configuration;
    configuration.minimumFrameInterval = std::chrono::seconds(1);
    configuration.sourceRect = Rect(0, 0, 2, 2);
    configuration.width = 2;
    configuration.height = 2;
    auto made = capture.makeStream(*filter, configuration, {});
    auto stream = capture.streams().back();
    auto output = std::make_shared<Output>();
    ASSERT_TRUE(stream->addStreamOutput(output, StreamOutputType::screen, env.makeSerial("out")));
    await(stream->startCapture());
    env.advance(std::chrono::seconds(1));
    EXPECT_EQ(output->firstPixel, expected);
    await(stream->stopCapture());
  }
  EXPECT_EQ(capture.makeDisplayFilterIncluding({99, {}}, {}).error(), ScreenCaptureError::invalidParameters);
}

TEST_F(SimScreenCaptureTest, LaunchesAreReportedOnTheLaunchingThread) {
  std::vector<std::pair<std::int32_t, std::thread::id>> launches;
  auto subscription = sim.observeLaunchesOnPostingThread([&](const RunningApplication& app) {
    launches.emplace_back(app.pid, std::this_thread::get_id());
  });
  sim.launchApp({.pid = 600, .name = "New"});
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0], std::make_pair(600, std::this_thread::get_id()));
  EXPECT_TRUE(sim.runningApplication(600));
  subscription.cancel();
  sim.launchApp({.pid = 601});
  EXPECT_EQ(launches.size(), 1u);
}

}  // namespace
}  // namespace zelvora::desktop
