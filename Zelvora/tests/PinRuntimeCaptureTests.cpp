// A pin runtime over the real capture provider and window directory on the simulated desktop: it
// binds the source window through a live capture of its region, and when that capture ends with its
// window, it reports the source lost and binds a matching window opened later.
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

  std::vector<PinState> states;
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

}  // namespace
}  // namespace zelvora::testing
