// A pin runtime over the real capture provider and window directory on the simulated desktop: it
// binds the source window through a live capture of its region, shows the target's pixels, sends on
// only changes inside the target, and when the capture ends with its window, it reports the source
// lost and binds a matching window opened later.
// g++ 12 takes asio's recycling allocator of the fakes' coroutine frames for a mismatched delete;
// each frame is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"

namespace zelvora::testing {
namespace {

class PinRuntimeCaptureTest : public CaptureFixture {
 protected:
  std::shared_ptr<ScreenCaptureProvider> makeProvider() {
    // Ticks are left out: these tests move the desktop by hand.
    auto makeLive = [this](const AppWindow& window, WindowCapture::FinishCallback onFinish) {
      auto dependencies = WindowCapture::Dependencies::live(services, window.id);
      dependencies.startBackgroundTimer = false;
      return std::make_shared<WindowCapture>(services, window, std::move(dependencies), 3, std::move(onFinish));
    };
    return ScreenCaptureProvider::create(services, sim, std::move(makeLive));
  }

  // A pin of the region (10, 20, 100, 50) of the window over a provider of its own, not yet
  // started; its states go to `states` and its frames to `shown`.
  std::shared_ptr<PinRuntime> regionPin(desktop::WindowNumber number, RefreshMode refresh) {
    regionProvider = ScreenCaptureProvider::create(services, sim);
    const std::shared_ptr<WindowDirectory> windows(std::shared_ptr<void>(), &directory);
    CaptureSpec spec;
    spec.source = SourceIdentity(appWindow(number));
    spec.target = TargetSpec::fixedRegion(Rect(10, 20, 100, 50));
    spec.refresh = refresh;
    auto onEvent = [this](PinEvent event) {
      if (const auto* state = std::get_if<PinEvent::State>(&event.value)) states.push_back(state->state);
      if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) shown.push_back(frame->frame);
    };
    return PinRuntime::make(env, PinID(Uuid::random()), spec,
                            EngineServices(windows, std::make_shared<FakeElementTree>(env), regionProvider),
                            std::nullopt, std::nullopt, false, [](std::uint32_t) { return false; }, onEvent,
                            [](CaptureRefinement) {}, [](AppWindow) {});
  }

  std::vector<PinState> states;
  std::vector<CapturedFrame> shown;
  std::shared_ptr<ScreenCaptureProvider> regionProvider;
};

TEST_F(PinRuntimeCaptureTest, ALiveRegionIsCapturedAndAClosedWindowIsLostUntilAMatchingOneOpens) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}, .title = "Doc"});
  const AppWindow source = appWindow(number);
  auto provider = makeProvider();
  // The directory lives in the fixture; the bundle only refers to it.
  const std::shared_ptr<WindowDirectory> windows(std::shared_ptr<void>(), &directory);
  const EngineServices coordinatorServices(windows, std::make_shared<FakeElementTree>(env), provider);
  const EngineServices runtimeServices = coordinatorServices;
  EXPECT_EQ(runtimeServices.capture.get(), provider.get()) << "copies share the one provider";

  CaptureSpec spec;
  spec.source = SourceIdentity(source);
  spec.target = TargetSpec::fixedRegion(Rect(10, 10, 200, 100));
  spec.refresh = RefreshMode::live;
  auto onEvent = [this](PinEvent event) {
    if (const auto* state = std::get_if<PinEvent::State>(&event.value)) states.push_back(state->state);
  };
  auto runtime = PinRuntime::make(env, PinID(Uuid::random()), spec, runtimeServices, std::nullopt, std::nullopt, false,
                                  [](std::uint32_t) { return false; }, onEvent, [](CaptureRefinement) {},
                                  [](AppWindow) {});
  ASSERT_TRUE(runInTest(env, runtime->start()));

  auto engine = provider->liveEngine(number);
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine->subscriberCount(), 1u);
  ASSERT_EQ(capture.streams().size(), 1u);
  // The region with 96 points around it, in the display's points.
  EXPECT_EQ(capture.streams().front()->configuration().sourceRect, Rect(100, 200, 306, 206));
  EXPECT_EQ(states, std::vector<PinState>{PinState::binding});

  // The window closes and the system ends its capture.
  sim.closeWindow(number);
  EXPECT_TRUE(capture.stopBySystem(*capture.streams().front(), desktop::ScreenCaptureError::stoppedBySystem));
  env.runUntilIdle();
  EXPECT_TRUE(engine->isFinished());
  EXPECT_EQ(states, (std::vector<PinState>{PinState::binding, PinState::sourceLost}));
  env.advance(std::chrono::seconds(4));
  EXPECT_EQ(states.size(), 2u) << "still lost";

  const auto reopened = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 800, 600}, .title = "Doc"});
  env.advance(std::chrono::seconds(2));
  EXPECT_EQ(states, (std::vector<PinState>{PinState::binding, PinState::sourceLost, PinState::binding}));
  ASSERT_TRUE(provider->liveEngine(reopened));
  EXPECT_EQ(runInTest(env, runtime->sourceWindow()).value()->id, reopened);

  ASSERT_TRUE(runInTest(env, runtime->stop()));
  env.runUntilIdle();
  EXPECT_FALSE(provider->liveEngine(reopened)) << "the capture ended with its last subscriber";
}

// An opaque picture of one colour whose blue channel is `blue`.
PixelImage filledWith(int width, int height, std::uint8_t blue) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < width; ++x) {
      row[x * 4] = blue;
      row[x * 4 + 1] = 0x40;
      row[x * 4 + 2] = 0x80;
      row[x * 4 + 3] = 255;
    }
  }
  return image;
}

// Marks a rectangle of the picture in another blue.
void mark(PixelImage& image, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) image.row(y)[x * 4] = 0xF0;
  }
}

TEST_F(PinRuntimeCaptureTest, ThePinShowsItsTargetsPixelsAndOnlyChangesInsideIt) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 400, 300}, .title = "Doc"});
  sim.draw(number, filledWith(400, 300, 0x20));
  auto runtime = regionPin(number, RefreshMode::live);
  ASSERT_TRUE(runInTest(env, runtime->start()));
  env.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(states, (std::vector<PinState>{PinState::binding, PinState::live}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].region, Rect(10, 20, 100, 50));
  const auto image = shown[0].makeImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 200u);
  EXPECT_EQ(image->row(50)[100 * 4], 0x20);

  auto inside = filledWith(400, 300, 0x20);
  mark(inside, 40, 30, 20, 10);
  sim.draw(number, inside);
  env.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(shown.size(), 2u) << "a redraw inside the target is sent";
  auto outside = inside;
  mark(outside, 150, 100, 20, 10);
  sim.draw(number, outside);
  env.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(shown.size(), 2u) << "one outside it is not";

  sim.closeWindow(number);
  env.advance(std::chrono::seconds(1));
  EXPECT_EQ(states.back(), PinState::sourceLost);
  const auto reopened = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 400, 300}, .title = "Doc"});
  sim.draw(reopened, filledWith(400, 300, 0x20));
  env.advance(std::chrono::seconds(2));
  env.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(states.back(), PinState::live);
  EXPECT_EQ(runInTest(env, runtime->sourceWindow()).value()->id, reopened);
  ASSERT_TRUE(runInTest(env, runtime->stop()));
  env.runUntilIdle();
}

TEST_F(PinRuntimeCaptureTest, APeriodicPinShowsItsTargetFromScreenshotsAndLosesAClosedWindow) {
  const auto number = sim.openWindow({.owner = kSourcePID, .bounds = {100, 200, 400, 300}, .title = "Doc"});
  sim.draw(number, filledWith(400, 300, 0x20));
  auto runtime = regionPin(number, RefreshMode::periodic);
  ASSERT_TRUE(runInTest(env, runtime->start()));
  env.advance(std::chrono::milliseconds(100));
  ASSERT_FALSE(shown.empty()) << "the first screenshot is shown";
  EXPECT_EQ(states, (std::vector<PinState>{PinState::binding, PinState::live}));
  EXPECT_EQ(shown.back().region, Rect(10, 20, 100, 50));
  const auto image = shown.back().makeImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->row(10)[10 * 4], 0x20);

  sim.closeWindow(number);
  env.advance(std::chrono::seconds(3));
  EXPECT_EQ(states.back(), PinState::sourceLost) << "a closed window ends the snapshots";
  ASSERT_TRUE(runInTest(env, runtime->stop()));
  env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora::testing
