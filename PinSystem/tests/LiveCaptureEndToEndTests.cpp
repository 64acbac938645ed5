// Live capture end to end over the simulated desktop: the source window's own pixels reach every
// subscriber through a display stream, also under other applications' windows.
#include <chrono>

#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"
#include "Platform/Runtime/SharedResult.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using desktop::SimStreamCall;

constexpr std::uint8_t kBlue = 0x20, kGreen = 0x40, kRed = 0x80;

PixelImage filled(int width, int height, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < width; ++x) {
      row[x * 4] = blue, row[x * 4 + 1] = green, row[x * 4 + 2] = red, row[x * 4 + 3] = 255;
    }
  }
  return image;
}

class LiveCaptureEndToEndTest : public testing::CaptureFixture {
 protected:
  LiveCaptureEndToEndTest() {
    source = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 400, 300}, .title = "Doc"});
    sim.draw(source, filled(400, 300, kBlue, kGreen, kRed));
    sourceWindow = appWindow(source);
  }

  ~LiveCaptureEndToEndTest() override {
    for (const auto& stream : streams) awaitVoid(stream->stop());
  }

  CaptureStreamRef subscribe(Rect region) {
    auto started = await(provider->startCapture(sourceWindow, region, RefreshMode::live));
    EXPECT_TRUE(started && *started);
    if (!started || !*started) return nullptr;
    streams.push_back(**started);
    return **started;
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

  static std::array<std::uint8_t, 4> pixelAt(const PixelImage& image, int x, int y) {
    const auto row = image.row(y);
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
  }

  desktop::WindowNumber source = 0;
  AppWindow sourceWindow{0, 0, std::nullopt, "", std::nullopt, {}, false};
  std::shared_ptr<ScreenCaptureProvider> provider = ScreenCaptureProvider::create(services, sim);
  std::vector<CaptureStreamRef> streams;
};

TEST_F(LiveCaptureEndToEndTest, TheSourcesPixelsArriveAlsoUnderAnotherApplicationsWindow) {
  sim.openWindow({.owner = kOtherPID, .bounds = {50, 150, 600, 500}});
  auto first = subscribe({10, 20, 100, 50});
  env.advance(100ms);

  const auto frame = waiting(first->frames());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->region, Rect(10, 20, 100, 50));
  const auto image = frame->makeImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 200u);
  EXPECT_EQ(image->height(), 100u);
  EXPECT_EQ(pixelAt(*image, 100, 50), (std::array<std::uint8_t, 4>{kBlue, kGreen, kRed, 255}));
  // The frame holds the stream's own surface, rows padded as captured, shared rather than copied.
  const auto* surface = static_cast<const PixelImage*>(frame->contents.holder().get());
  ASSERT_TRUE(surface);
  EXPECT_GT(surface->bytesPerRow(), surface->width() * 4);
  EXPECT_FALSE(frame->contents.bitmap());
  EXPECT_EQ(frame->contents.pixelSurface().get(), surface) << "a view shows it as it is";

  // A redraw of part of the window reports where it changed, in window points.
  auto pixels = filled(400, 300, kBlue, kGreen, kRed);
  for (int y = 30; y < 40; ++y) {
    for (int x = 40; x < 60; ++x) pixels.row(y)[x * 4] = 0xF0;
  }
  sim.draw(source, std::move(pixels));
  env.advance(50ms);
  const auto changed = waiting(first->frames());
  ASSERT_TRUE(changed && changed->changedRects);
  EXPECT_TRUE(changed->changed({40, 30, 20, 10}));
  EXPECT_FALSE(changed->changed({90, 55, 10, 10}));
  env.advance(100ms);
  EXPECT_FALSE(waiting(first->frames())) << "nothing changed since";

  // A second subscriber gets the latest frame at once, as wholly new.
  auto second = subscribe({0, 0, 50, 50});
  const auto latest = waiting(second->frames());
  ASSERT_TRUE(latest);
  EXPECT_FALSE(latest->changedRects);
  EXPECT_EQ(provider->liveEngine(source)->requestedRegion(), Rect(0, 0, 110, 70));
}

TEST_F(LiveCaptureEndToEndTest, AHiddenSourceIsReportedToLateSubscribersAtOnce) {
  auto first = subscribe({0, 0, 100, 100});
  env.advance(100ms);
  ASSERT_TRUE(waiting(first->frames()));
  // Still there, but no longer described: transparent windows are not listed.
  sim.setAlpha(source, 0);
  env.advance(500ms);
  EXPECT_FALSE(waiting(first->sourceVisibility()));
  env.advance(250ms);
  EXPECT_EQ(waiting(first->sourceVisibility()), SourceVisibility::hidden);
  env.advance(200ms);
  EXPECT_FALSE(waiting(first->frames())) << "frames are dropped while hidden";

  auto late = subscribe({0, 0, 50, 50});
  EXPECT_EQ(waiting(late->sourceVisibility()), SourceVisibility::hidden);
}

TEST_F(LiveCaptureEndToEndTest, AWindowThatStopsDrawingUnderCoverIsNotDrawing) {
  capture.stopDrawingWhileCovered(source, true);
  auto first = subscribe({0, 0, 100, 100});
  env.advance(100ms);
  ASSERT_TRUE(waiting(first->frames()));
  const auto cover = sim.openWindow({.owner = kOtherPID, .bounds = {50, 150, 600, 500}});
  env.advance(300ms);  // a tick notices the cover, then frames come out blank
  EXPECT_EQ(waiting(first->sourceVisibility()), SourceVisibility::notDrawing);
  waiting(first->frames());  // blank pictures from before the tick noticed
  env.advance(100ms);
  EXPECT_FALSE(waiting(first->frames()));
  sim.closeWindow(cover);
  env.advance(100ms);
  EXPECT_EQ(waiting(first->sourceVisibility()), SourceVisibility::visible);
  EXPECT_TRUE(waiting(first->frames()));
}

TEST_F(LiveCaptureEndToEndTest, FramesStillMadeUnderTheOldConfigurationShowTheOldRegion) {
  capture.setFramesUnderOldConfiguration(1);
  capture.setScreenRectForm(desktop::SimScreenRectForm::global);
  auto first = subscribe({0, 0, 100, 100});
  env.advance(50ms);
  ASSERT_TRUE(waiting(first->frames()));

  EXPECT_TRUE(await(first->update({0, 0, 120, 100}))->has_value());
  sim.draw(source, filled(400, 300, 0x90, 0x10, 0x10));
  env.advance(34ms);
  const auto old = waiting(first->frames());
  ASSERT_TRUE(old);
  EXPECT_EQ(old->region, Rect(0, 0, 100, 100));
  env.advance(34ms);
  const auto current = waiting(first->frames());
  ASSERT_TRUE(current);
  EXPECT_EQ(current->region, Rect(0, 0, 120, 100));
  EXPECT_EQ(current->pixelSize, Size(240, 200));
}

TEST_F(LiveCaptureEndToEndTest, SamplesThatAreNotCompleteOrCannotBeReadGiveNoFrames) {
  auto first = subscribe({0, 0, 100, 100});
  env.advance(50ms);
  ASSERT_TRUE(waiting(first->frames()));
  capture.setFrameStatus(desktop::FrameStatus::idle);
  sim.draw(source, filled(400, 300, 0x90, 0x10, 0x10));
  env.advance(100ms);
  EXPECT_FALSE(waiting(first->frames()));
  capture.setFrameStatus(desktop::FrameStatus::complete);
  capture.setPresentationLag(200ms);
  env.advance(100ms);
  EXPECT_FALSE(waiting(first->frames())) << "too old";
  capture.setPresentationLag(0ms);
  capture.failPixelLocks(true);
  env.advance(50ms);
  const auto unread = waiting(first->frames());
  ASSERT_TRUE(unread) << "delivered, but without change information";
  EXPECT_FALSE(unread->changedRects);
}

TEST_F(LiveCaptureEndToEndTest, StreamsDeliverAtMostOneFramePerInterval) {
  auto first = subscribe({0, 0, 100, 100});
  env.advance(1s);
  const auto delivered = capture.streams().front()->framesDelivered();
  EXPECT_GE(delivered, 29u);
  EXPECT_LE(delivered, 30u);
}

class LiveCaptureRetargetTest : public LiveCaptureEndToEndTest {
 protected:
  LiveCaptureRetargetTest() { useHandTickedEngines(); }

  // A provider whose live engines tick only by hand, over the services as they stand now.
  void useHandTickedEngines() {
    auto makeLive = [this](const AppWindow& window, WindowCapture::FinishCallback onFinish) {
      auto dependencies = WindowCapture::Dependencies::live(services, window.id);
      dependencies.startBackgroundTimer = false;
      return std::make_shared<WindowCapture>(services, window, std::move(dependencies), 3, std::move(onFinish));
    };
    provider = ScreenCaptureProvider::create(services, sim, makeLive);
  }

  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      provider->liveEngine(source)->onTick();
      env.runUntilIdle();
    }
  }

  std::size_t filterUpdates() const { return capture.streams().front()->calls(SimStreamCall::updateContentFilter); }
  std::size_t configurationUpdates() const { return capture.streams().front()->calls(SimStreamCall::updateConfiguration); }
};

TEST_F(LiveCaptureRetargetTest, MovesLaunchesAndEveryFortiethTickReapplyTheStream) {
  auto first = subscribe({0, 0, 100, 100});
  env.advance(50ms);  // a first frame arrives, so quiet ticks do nothing
  tick(3);
  EXPECT_EQ(filterUpdates(), 0u);
  const auto configured = configurationUpdates();

  sim.setBounds(source, {300, 200, 400, 300});
  tick();
  EXPECT_EQ(filterUpdates(), 0u) << "moved within its display";
  EXPECT_EQ(configurationUpdates(), configured + 1);
  EXPECT_EQ(capture.streams().front()->configuration().sourceRect, Rect(300, 200, 100, 100));

  sim.launchApp({.pid = 777, .name = "Newcomer"});
  tick();
  EXPECT_EQ(filterUpdates(), 1u) << "a launch makes the filter stale";
  const auto& excluded = capture.streams().front()->filter().excludedApplications;
  EXPECT_NE(std::find(excluded.begin(), excluded.end(), 777), excluded.end());

  sim.setBounds(source, {2000, 200, 400, 300});
  tick();
  EXPECT_EQ(filterUpdates(), 2u) << "its centre is on the other display now";
  EXPECT_EQ(capture.streams().front()->filter().display, 2u);
  EXPECT_EQ(capture.streams().front()->configuration().sourceRect, Rect(80, 200, 100, 100));

  tick(40 - 6 - 1);
  EXPECT_EQ(filterUpdates(), 2u);
  tick();
  EXPECT_EQ(filterUpdates(), 3u) << "tick 40";
}

// A capture service whose display streams start only once the test lets them.
class HeldStartCapture final : public desktop::ScreenCapture {
 public:
  explicit HeldStartCapture(desktop::ScreenCapture& inner) : inner_(inner) {}

  bool hasScreenCapturePermission() override { return inner_.hasScreenCapturePermission(); }
  runtime::Async<Result<desktop::ShareableContent, desktop::ScreenCaptureError>> shareableContent(
      desktop::ShareableContentOptions options) override {
    return inner_.shareableContent(options);
  }
  Result<desktop::ContentFilter, desktop::ScreenCaptureError> makeDisplayFilter(
      const desktop::ShareableDisplay& display, std::vector<std::int32_t> excluding,
      std::vector<desktop::WindowNumber> excepting) override {
    return inner_.makeDisplayFilter(display, std::move(excluding), std::move(excepting));
  }
  Result<std::shared_ptr<desktop::DisplayStream>, desktop::ScreenCaptureError> makeStream(
      desktop::ContentFilter filter, desktop::StreamConfiguration configuration,
      std::weak_ptr<desktop::StreamDelegate> delegate) override {
    auto made = inner_.makeStream(std::move(filter), std::move(configuration), std::move(delegate));
    if (!made) return made;
    return std::shared_ptr<desktop::DisplayStream>(std::make_shared<HeldStream>(std::move(*made), gate));
  }
  Result<desktop::WindowFilter, desktop::ScreenCaptureError> makeWindowFilter(const desktop::ShareableWindow& window) override {
    return inner_.makeWindowFilter(window);
  }
  runtime::Async<Result<std::shared_ptr<const PixelImage>, desktop::ScreenCaptureError>> captureImage(
      desktop::WindowFilter filter, desktop::ScreenshotConfiguration configuration) override {
    return inner_.captureImage(std::move(filter), std::move(configuration));
  }

  // While set, starting a stream waits for it.
  std::optional<runtime::SharedResult<bool>> gate;

 private:
  class HeldStream final : public desktop::DisplayStream {
   public:
    HeldStream(std::shared_ptr<desktop::DisplayStream> inner, std::optional<runtime::SharedResult<bool>> gate)
        : inner_(std::move(inner)), gate_(std::move(gate)) {}
    Result<void, desktop::ScreenCaptureError> addStreamOutput(std::weak_ptr<desktop::StreamOutput> output,
                                                              desktop::StreamOutputType type, runtime::Executor queue) override {
      return inner_->addStreamOutput(std::move(output), type, std::move(queue));
    }
    runtime::Async<Result<void, desktop::ScreenCaptureError>> startCapture() override {
      if (gate_) {
        auto gate = *gate_;
        co_await gate.value();
      }
      co_return co_await inner_->startCapture();
    }
    runtime::Async<Result<void, desktop::ScreenCaptureError>> stopCapture() override { return inner_->stopCapture(); }
    runtime::Async<Result<void, desktop::ScreenCaptureError>> updateConfiguration(desktop::StreamConfiguration configuration) override {
      return inner_->updateConfiguration(std::move(configuration));
    }
    runtime::Async<Result<void, desktop::ScreenCaptureError>> updateContentFilter(desktop::ContentFilter filter) override {
      return inner_->updateContentFilter(std::move(filter));
    }

   private:
    std::shared_ptr<desktop::DisplayStream> inner_;
    std::optional<runtime::SharedResult<bool>> gate_;
  };

  desktop::ScreenCapture& inner_;
};

class LiveCaptureModeSwitchTest : public LiveCaptureRetargetTest {
 protected:
  LiveCaptureModeSwitchTest() {
    services.screenCapture = &held;
    useHandTickedEngines();
  }

  HeldStartCapture held{capture};
};

TEST_F(LiveCaptureModeSwitchTest, ARegionAddedWhileTheStreamStartsIsCapturedOnceItRuns) {
  // A visible sibling of the source keeps the engine on window snapshots.
  const auto sibling = sim.openWindow({.owner = kSourcePID, .bounds = {1200, 600, 200, 200}, .title = "Palette"});
  auto first = subscribe({0, 0, 100, 100});
  ASSERT_TRUE(provider->liveEngine(source)->usesWindowSnapshots());

  sim.closeWindow(sibling);
  held.gate.emplace();
  tick();  // the exposure is clear: the engine returns to a display stream, whose start is held
  ASSERT_EQ(capture.streams().size(), 1u);
  auto joining = testing::startInTest(env, provider->startCapture(sourceWindow, {250, 0, 100, 100}, RefreshMode::live));
  env.runUntilIdle();
  ASSERT_TRUE(*joining && **joining);
  streams.push_back(***joining);

  held.gate->fulfil(true);
  env.runUntilIdle();
  const auto engine = provider->liveEngine(source);
  EXPECT_FALSE(engine->usesWindowSnapshots());
  EXPECT_EQ(engine->appliedRegion(), Rect(0, 0, 350, 100));
  EXPECT_EQ(capture.streams().back()->configuration().sourceRect, Rect(100, 200, 350, 100))
      << "the stream holds both subscribers without waiting for a later tick";
}

}  // namespace
}  // namespace zelvora
