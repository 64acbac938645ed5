// Live capture over the simulated desktop on real threads: joins, region changes, stops and launch
// reports from many tasks at once. Runs under ThreadSanitizer (label "threaded"), which reports any
// access outside the engines' and the provider's locks; every stream must end finished.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kSourcePID = 501;
constexpr int kClients = 12;
constexpr int kUpdates = 6;

// Ends an engine that clients may have left running (a late join after its last leave).
void awaitEnd(runtime::ThreadedEnv& env, const std::shared_ptr<SnapshotCapture>& engine) {
  runtime::TaskBody stop = [engine]() -> runtime::Async<void> { co_await engine->stop(); };
  runtime::spawn(env, env.concurrent(), "end", std::move(stop));
  EXPECT_TRUE(env.waitForTasks(10s));
}

TEST(CaptureThreadedTest, ManyClientsJoinChangeAndLeaveAtOnce) {
  runtime::ThreadedEnv env(4);
  desktop::Sim sim{kOwnPID};
  sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 2});
  // One window of each of two applications: no window shows beside another of its own application,
  // so both captures stay on their display streams.
  sim.addApp({.pid = kSourcePID, .bundleID = "com.example.source", .name = "Source"});
  sim.addApp({.pid = kSourcePID + 1, .bundleID = "com.example.second", .name = "Second"});
  const std::vector<desktop::WindowNumber> windows = {
      sim.openWindow({.owner = kSourcePID, .bounds = {100, 100, 600, 400}}),
      sim.openWindow({.owner = kSourcePID + 1, .bounds = {800, 100, 600, 400}}),
  };
  for (const auto number : windows) {
    PixelImage pixels(600, 400);
    for (auto& byte : pixels.bytes()) byte = static_cast<std::uint8_t>(0x40 + number);
    sim.draw(number, std::move(pixels));
  }
  desktop::SimScreenCapture capture{sim, env};
  AppInfoCache appInfo{sim, env.concurrent()};
  WindowOcclusion occlusion{sim};
  WindowServerDirectory directory{env, sim, appInfo, occlusion, kOwnPID};
  const CaptureServices services{&env, &capture, &occlusion, &directory};
  auto provider = ScreenCaptureProvider::create(services, sim);

  std::mutex mutex;
  std::vector<CaptureStreamRef> started;
  std::atomic<int> failures{0};
  std::atomic<int> framesSeen{0};
  for (int client = 0; client < kClients; ++client) {
    const auto number = windows[client % windows.size()];
    const std::int32_t owner = kSourcePID + static_cast<std::int32_t>(client % windows.size());
    AppWindow window(number, owner, std::nullopt, "App", std::nullopt, *sim.bounds(number), true);
    runtime::TaskBody body = [&, window, client]() -> runtime::Async<void> {
      auto provider_ = provider;
      const Rect first(10.0 * client, 0, 100, 80);
      auto stream = co_await provider_->startCapture(window, first, RefreshMode::live);
      if (!stream) {
        ++failures;
        co_return;
      }
      {
        std::lock_guard lock(mutex);
        started.push_back(*stream);
      }
      // A frame reaches every client (replayed on joining, or the stream's first) while others
      // join, change and leave.
      auto frames = (*stream)->frames();
      if (co_await frames.next()) ++framesSeen;
      for (int round = 0; round < kUpdates; ++round) {
        const Rect next(5.0 * round, 4.0 * client, 120, 90);
        co_await (*stream)->update(next);
      }
      co_await (*stream)->stop();
    };
    runtime::spawn(env, env.concurrent(), "client", std::move(body));
  }
  runtime::TaskBody launches = [&]() -> runtime::Async<void> {
    for (int pid = 700; pid < 710; ++pid) sim.launchApp({.pid = pid});
    co_return;
  };
  runtime::spawn(env, env.concurrent(), "launches", std::move(launches));

  ASSERT_TRUE(env.waitForTasks(10s));
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(framesSeen.load(), kClients);
  EXPECT_EQ(started.size(), static_cast<std::size_t>(kClients));
  for (const auto& stream : started) {
    EXPECT_TRUE(stream->frames().isClosed());
    EXPECT_TRUE(stream->sourceVisibility().isClosed());
  }
  for (const auto number : windows) EXPECT_FALSE(provider->liveEngine(number));
  for (const auto& stream : capture.streams()) EXPECT_FALSE(stream->isRunning());
}

// Periodic capture: subscribers join, change regions and leave two snapshot engines while the clock
// ticks and the demand is reported, all on real threads.
TEST(CaptureThreadedTest, PeriodicClientsAndTheClockAtOnce) {
  runtime::ThreadedEnv env(4);
  desktop::Sim sim{kOwnPID};
  sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 2});
  sim.addApp({.pid = kSourcePID, .bundleID = "com.example.source", .name = "Source"});
  const std::vector<desktop::WindowNumber> windows = {
      sim.openWindow({.owner = kSourcePID, .bounds = {100, 100, 600, 400}}),
      sim.openWindow({.owner = kSourcePID, .bounds = {800, 100, 600, 400}}),
  };
  for (const auto number : windows) {
    PixelImage pixels(600, 400);
    for (auto& byte : pixels.bytes()) byte = static_cast<std::uint8_t>(0x40 + number);
    sim.draw(number, std::move(pixels));
  }
  desktop::SimScreenCapture capture{sim, env};
  AppInfoCache appInfo{sim, env.concurrent()};
  WindowOcclusion occlusion{sim};
  WindowServerDirectory directory{env, sim, appInfo, occlusion, kOwnPID};
  const CaptureServices services{&env, &capture, &occlusion, &directory};
  std::atomic<int> demandChanges{0};
  auto scheduler = SnapshotScheduler::create(env, [&](bool) { ++demandChanges; });
  std::vector<std::shared_ptr<SnapshotCapture>> engines;
  for (const auto number : windows) {
    engines.push_back(std::make_shared<SnapshotCapture>(number, scheduler, SnapshotCapture::Dependencies::live(services, number),
                                                        3, false, StageTiming{}, nullptr));
  }

  // One subscriber of each engine stays until the end, so that no client meets an ended engine.
  for (const auto& engine : engines) {
    runtime::TaskBody anchor = [engine]() -> runtime::Async<void> { co_await engine->subscribe(Rect(0, 0, 50, 50)); };
    runtime::spawn(env, env.concurrent(), "anchor", std::move(anchor));
  }
  ASSERT_TRUE(env.waitForTasks(10s));

  std::atomic<int> framesSeen{0};
  std::atomic<bool> clientsDone{false};
  std::atomic<int> clientsLeft{kClients};
  for (int client = 0; client < kClients; ++client) {
    auto engine = engines[client % engines.size()];
    runtime::TaskBody body = [&, engine, client]() -> runtime::Async<void> {
      auto joined = co_await engine->subscribe(Rect(10.0 * client, 0, 100, 80));
      if (joined && *joined) {
        auto stream = *joined;
        auto frames = stream->frames();
        if (co_await frames.next()) ++framesSeen;
        for (int round = 0; round < kUpdates; ++round) co_await stream->update(Rect(5.0 * round, 4.0 * client, 120, 90));
        co_await stream->stop();
      }
      if (--clientsLeft == 0) clientsDone = true;
    };
    runtime::spawn(env, env.concurrent(), "periodic client", std::move(body));
  }
  runtime::TaskBody ticks = [&]() -> runtime::Async<void> {
    while (!clientsDone.load()) {
      scheduler->fire();
      co_await runtime::letOthersRun(env);
    }
  };
  runtime::spawn(env, env.concurrent(), "clock", std::move(ticks));

  ASSERT_TRUE(env.waitForTasks(10s));
  EXPECT_EQ(framesSeen.load(), kClients) << "every client saw a frame";
  for (const auto& engine : engines) awaitEnd(env, engine);
  EXPECT_EQ(scheduler->memberCount(), 0u);
  EXPECT_FALSE(scheduler->hasTimer());
  EXPECT_FALSE(scheduler->keepaliveActive());
  EXPECT_EQ(demandChanges.load() % 2, 0) << "every demand reported was withdrawn";
}

}  // namespace
}  // namespace zelvora
