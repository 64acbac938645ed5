// A pin runtime on real threads: the coordinator's calls from the main actor, frames and
// visibility from a capture thread, all at once. Its events never overlap, and none follows stop().
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;

TEST(PinRuntimeThreadedTest, callsFramesAndVisibilityAtOnceKeepEventsInOrderAndNoneAfterStop) {
  runtime::ThreadedEnv env(4);
  const AppWindow notes(7, 100, std::string("com.example.notes"), "Notes", std::string("Shopping"),
                        Rect(200, 100, 800, 600), true);
  auto windows = std::make_shared<FakeWindowDirectory>(env);
  auto elements = std::make_shared<FakeElementTree>(env);
  auto capture = std::make_shared<FakeCaptureProvider>(env);
  windows->show({notes});
  CaptureSpec spec;
  spec.source = SourceIdentity(notes);
  spec.target = TargetSpec::fixedRegion(Rect(100, 100, 200, 50));
  spec.alert = ChangeAlert::onSettle(5);

  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> events{0};
  std::atomic<bool> stopped{false};
  std::atomic<int> afterStop{0};
  auto onEvent = [&](PinEvent) {
    if (inside.fetch_add(1) != 0) ++overlaps;
    ++events;
    if (stopped.load()) ++afterStop;
    inside.fetch_sub(1);
  };
  auto runtime = PinRuntime::make(env, PinID(Uuid::random()), spec, EngineServices(windows, elements, capture),
                                  std::nullopt, std::nullopt, false, [](std::uint32_t) { return true; }, onEvent,
                                  [](CaptureRefinement) {}, [](AppWindow) {});

  auto image = std::make_shared<const PixelImage>(PixelImage(392, 242));
  runtime::TaskBody produce = [&]() -> runtime::Async<void> {
    for (int step = 0; step < 300; ++step) {
      const auto streams = capture->streams();
      if (!streams.empty()) {
        const auto& stream = streams.back();
        stream->produce(CapturedFrame(image, Rect(4, 4, 392, 242), step, std::vector<Rect>{Rect(120, 110, 5, 5)}));
        if (step % 7 == 0) stream->report(step % 14 == 0 ? SourceVisibility::hidden : SourceVisibility::visible);
      }
      co_await runtime::sleepUntil(env, env.now() + 200us);
    }
  };
  runtime::TaskBody drive = [&]() -> runtime::Async<void> {
    co_await runtime->start();
    for (int round = 0; round < 40; ++round) {
      co_await runtime->setPaused(true);
      co_await runtime->updateAlert(round % 2 == 0 ? ChangeAlert::onChange() : ChangeAlert::onSettle(5));
      co_await runtime->setPaused(false);
      const auto window = co_await runtime->sourceWindow();
      EXPECT_TRUE(!window || window->id == notes.id);
      co_await runtime::sleepUntil(env, env.now() + 1ms);
    }
    co_await runtime->stop();
    stopped.store(true);
  };
  runtime::spawn(env, env.concurrent(), "capture thread", std::move(produce));
  runtime::spawn(env, env.mainActor(), "coordinator", std::move(drive));
  ASSERT_TRUE(env.waitForTasks(20s));

  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(afterStop.load(), 0);
  EXPECT_GT(events.load(), 0);
  for (const auto& stream : capture->streams()) EXPECT_TRUE(stream->isStopped());
  runtime.reset();
}

}  // namespace
}  // namespace zelvora::testing
