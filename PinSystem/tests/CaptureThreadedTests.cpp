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

}  // namespace
}  // namespace zelvora
