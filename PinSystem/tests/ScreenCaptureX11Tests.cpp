// The capture adapters over real windows: the X11 backend's capture service on a private Xvfb
// with openbox, instead of the simulated desktop. Test windows show a known pattern, so every
// picture can be checked pixel by pixel.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/SCWindowStream.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "PinSystem/WindowSnapshotter.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Platform/Desktop/x11/testing/PatternChecks.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
namespace x11 = desktop::x11;
using x11::testing::patternFrom;
using x11::testing::patternMismatches;

using Pixel = std::array<int, 4>;

Pixel pixelAt(const PixelImage& image, std::size_t x, std::size_t y) {
  const auto* pixel = image.row(y).data() + 4 * x;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

class ScreenCaptureX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);
    auto started = x11::testing::X11Session::start();
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
    auto opened = x11::openX11Desktop(env, log, session->displayName());
    ASSERT_TRUE(opened) << x11::describe(opened.error());
    desktop = std::move(*opened);
    capture.emplace(*desktop, env);
    appInfo.emplace(*desktop, env.concurrent());
    occlusion.emplace(*desktop);
    directory.emplace(env, *desktop, *appInfo, *occlusion, static_cast<std::int32_t>(getpid()));
    auto client = x11::testing::X11TestWindows::start(*session);
    ASSERT_TRUE(client);
    windows.emplace(std::move(*client));
  }

  void TearDown() override {
    for (const auto& stream : streams) awaitVoid(stream->stop());
    streams.clear();
    provider.reset();
    env.runUntilIdle();
    directory.reset();
    appInfo.reset();
    capture.reset();
    desktop.reset();
    env.runUntilIdle();
  }

  std::optional<AppWindow> open(x11::testing::X11TestWindows& client, x11::testing::TestWindowSpec spec) {
    const auto id = client.open(spec).value();
    session->watch(id);
    std::optional<AppWindow> described;
    session->waitUntil([&] {
      env.runUntilIdle();
      described = directory->describe(id);
      return described.has_value();
    });
    return described;
  }

  // Runs the operation to its end, waiting for X events and stepping the manual clock meanwhile.
  template <class T>
  std::optional<T> run(runtime::Async<T> operation) {
    auto result = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [result, op = std::move(operation)]() mutable -> runtime::Async<void> {
      result->emplace(co_await std::move(op));
    };
    runtime::spawn(env, env.mainActor(), "test", std::move(body));
    session->waitUntil([&] {
      env.runUntilIdle();
      return result->has_value();
    });
    return *result;
  }

  bool awaitVoid(runtime::Async<void> operation) {
    auto wrapped = [](runtime::Async<void> op) -> runtime::Async<bool> {
      co_await std::move(op);
      co_return true;
    };
    return run(wrapped(std::move(operation))).value_or(false);
  }

  // The next frame of the stream, stepping the frame clock while the X server catches up.
  std::optional<CapturedFrame> nextFrame(const CaptureStreamRef& stream) {
    auto frame = std::make_shared<std::optional<CapturedFrame>>();
    auto channel = stream->frames();
    runtime::TaskBody body = [frame, channel]() -> runtime::Async<void> {
      auto read = co_await channel.next();
      if (read) frame->emplace(std::move(*read));
    };
    auto task = runtime::spawn(env, env.mainActor(), "read", std::move(body));
    session->waitUntil([&] {
      env.advance(34ms);
      return frame->has_value();
    });
    task.cancel();
    env.runUntilIdle();
    return *frame;
  }

  runtime::TestEnv env;
  foundation::SystemLog log{false};
  std::unique_ptr<x11::testing::X11Session> session;
  std::unique_ptr<x11::X11Desktop> desktop;
  std::optional<x11::X11ScreenCapture> capture;
  std::optional<AppInfoCache> appInfo;
  std::optional<WindowOcclusion> occlusion;
  std::optional<WindowServerDirectory> directory;
  std::optional<x11::testing::X11TestWindows> windows;
  std::shared_ptr<ScreenCaptureProvider> provider;
  std::vector<CaptureStreamRef> streams;
};

TEST_F(ScreenCaptureX11Test, TheSnapshotterPicturesARegionOfTheRealWindowUntilItCloses) {
  const auto window = open(*windows, {.x = 200, .y = 200, .width = 160, .height = 90, .title = "Doc"}).value();
  WindowSnapshotter snapshotter(*capture, window.id);
  const auto image = run(snapshotter.capture(Rect(10, 20, 64, 32))).value();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 64u);
  EXPECT_EQ(image->height(), 32u);
  EXPECT_EQ(patternMismatches(*image, patternFrom(10, 20)), "");

  ASSERT_TRUE(windows->close(window.id));
  EXPECT_FALSE(run(snapshotter.capture(Rect(10, 20, 64, 32))).value());
  EXPECT_FALSE(run(snapshotter.currentFilter()).value()) << "a closed window has no filter any more";
}

TEST_F(ScreenCaptureX11Test, ALiveCaptureShowsTheRealWindowAndItsRedrawsAndEndsWithIt) {
  const auto source = open(*windows, {.x = 200, .y = 200, .width = 160, .height = 90, .title = "Doc"}).value();
  // Another application's window in front of it.
  auto other = x11::testing::X11TestWindows::start(*session);
  ASSERT_TRUE(other);
  open(*other, {.x = 150, .y = 150, .width = 100, .height = 100, .color = 0x3366CC, .title = "Cover"});
  provider = ScreenCaptureProvider::create(CaptureServices{&env, &*capture, &*occlusion, &*directory}, *desktop);
  const auto started = run(provider->startCapture(source, Rect(10, 20, 64, 32), RefreshMode::live)).value();
  ASSERT_TRUE(started);
  const auto stream = *started;
  streams.push_back(stream);

  const auto first = nextFrame(stream);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->region, Rect(10, 20, 64, 32));
  const auto image = first->makeImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 64u);
  EXPECT_EQ(patternMismatches(*image, patternFrom(10, 20)), "");

  ASSERT_TRUE(windows->fill(source.id, 20, 30, 20, 10, 0xFF0000));
  const auto redrawn = nextFrame(stream);
  ASSERT_TRUE(redrawn);
  ASSERT_TRUE(redrawn->changedRects);
  EXPECT_TRUE(redrawn->changed(Rect(20, 30, 20, 10)));
  EXPECT_FALSE(redrawn->changed(Rect(50, 45, 10, 5)));
  EXPECT_EQ(pixelAt(*redrawn->makeImage(), 15, 15), (Pixel{0, 0, 255, 255}));

  ASSERT_TRUE(windows->close(source.id));
  EXPECT_TRUE(session->waitUntil([&] {
    env.advance(34ms);
    return provider->liveEngine(source.id) == nullptr;
  })) << "the engine ends with its window";
  EXPECT_TRUE(stream->frames().isClosed()) << "its subscribers hear no more";
  EXPECT_TRUE(desktop->isConnected());
}

TEST_F(ScreenCaptureX11Test, AStageWindowStreamFollowsTheWindowOffScreenUntilItCloses) {
  const auto window = open(*windows, {.x = 200, .y = 200, .width = 160, .height = 90, .title = "Staged"}).value();
  // Out beyond the display's edge, as far as openbox lets it go: the captured region is wholly
  // off screen.
  const desktop::ElementRef element{window.pid, window.id};
  ASSERT_EQ(desktop->setAttributeValue(element, "AXPosition", desktop::AXValue(Point{5000, 100})), desktop::AXError::success);
  ASSERT_TRUE(session->waitUntil([&] {
    env.runUntilIdle();
    const auto described = directory->describe(window.id);
    return described && described->frame.minX() > 1800;
  }));

  std::vector<WindowStreamEvent> events;
  auto record = [&events](const WindowStreamEvent& event) { events.push_back(event); };
  const CaptureServices services{&env, &*capture, &*occlusion, &*directory};
  auto started = run(SCWindowStream::start(services, window.id, Rect(10, 20, 64, 32), 100ms, record)).value();
  ASSERT_TRUE(started);
  const auto stream = *started;
  const auto nextComplete = [&]() -> std::optional<WindowStreamSample> {
    const auto seen = events.size();
    std::optional<WindowStreamSample> found;
    session->waitUntil([&] {
      env.advance(100ms);
      for (auto index = seen; index < events.size() && !found; ++index) {
        const auto* sample = std::get_if<WindowStreamSample>(&events[index]);
        if (sample && sample->isComplete) found = *sample;
      }
      return found.has_value();
    });
    return found;
  };

  const auto first = nextComplete();
  ASSERT_TRUE(first && first->pixels);
  EXPECT_EQ(first->region, Rect(10, 20, 64, 32));
  ASSERT_TRUE(first->pixels->contents);
  EXPECT_EQ(patternMismatches(*first->pixels->contents, patternFrom(10, 20)), "");

  ASSERT_TRUE(windows->fill(window.id, 20, 30, 20, 10, 0xFF0000));
  const auto redrawn = nextComplete();
  ASSERT_TRUE(redrawn && redrawn->dirtyRects);
  Rect changed = Rect::null();
  for (const auto& rect : *redrawn->dirtyRects) changed = changed.unionWith(rect);
  EXPECT_TRUE(changed.contains(Rect(20, 30, 20, 10)));
  EXPECT_TRUE(Rect(10, 20, 64, 32).contains(changed));

  ASSERT_TRUE(windows->close(window.id));
  const auto stops = [&] {
    return std::count_if(events.begin(), events.end(), [](const auto& event) { return std::holds_alternative<WindowStreamStopped>(event); });
  };
  EXPECT_TRUE(session->waitUntil([&] {
    env.advance(100ms);
    return stops() > 0;
  }));
  env.advance(500ms);
  EXPECT_EQ(stops(), 1);
  EXPECT_TRUE(awaitVoid(stream->stop()));
}

}  // namespace
}  // namespace zelvora
