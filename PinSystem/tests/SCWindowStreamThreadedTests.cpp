// Stage window streams over the simulated desktop on real threads: frames arrive on the streams'
// queues while their owners change regions and stop them, and the system ends some of them at the
// same time. Runs under ThreadSanitizer (label "threaded"): what a sample handler wrote is read
// right after stop() returns, which is sound only when stop() waited for the stream's queue.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PinSystem/SCWindowStream.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kSourcePID = 501;
constexpr int kStreamsPerWindow = 4;
constexpr int kUpdates = 5;

struct Client {
  std::atomic<int> frames{0};
  std::atomic<int> stops{0};
  std::atomic<bool> stopReturned{false};
  std::atomic<int> late{0};
  // Written by the sample handler only, read by the owner after stop(): no lock on purpose.
  int handledSamples = 0;
  int handledAtStop = -1;
};

TEST(SCWindowStreamThreadedTest, OwnersStopWhileFramesArriveAndTheSystemEndsStreams) {
  runtime::ThreadedEnv env(4);
  desktop::Sim sim{1};
  sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 2});
  sim.addApp({.pid = kSourcePID, .bundleID = "com.example.source", .name = "Source"});
  // Streams of `kept` are only ever stopped by their owners; the system ends streams of `ended`.
  const desktop::WindowNumber kept = sim.openWindow({.owner = kSourcePID, .bounds = {100, 100, 300, 200}});
  const desktop::WindowNumber ended = sim.openWindow({.owner = kSourcePID, .bounds = {500, 100, 300, 200}});
  for (const auto number : {kept, ended}) sim.draw(number, PixelImage(300, 200));
  desktop::SimScreenCapture capture{sim, env};

  std::mutex linesMutex;
  std::vector<std::string> lines;
  foundation::SystemLog systemLog{true, [&](std::string_view line) {
                                    std::lock_guard lock(linesMutex);
                                    lines.emplace_back(line);
                                  }};
  CaptureServices services{&env, &capture, nullptr, nullptr, systemLog.logger("capture")};

  std::array<Client, 2 * kStreamsPerWindow> clients;
  std::atomic<int> failures{0};
  std::atomic<int> running{0};
  for (std::size_t index = 0; index < clients.size(); ++index) {
    Client& client = clients[index];
    const auto window = index < kStreamsPerWindow ? kept : ended;
    runtime::TaskBody body = [&, window, index]() -> runtime::Async<void> {
      WindowStreamEventHandler onEvent = [&client](const WindowStreamEvent& event) {
        if (client.stopReturned.load()) ++client.late;
        if (std::holds_alternative<WindowStreamStopped>(event)) {
          ++client.stops;
          return;
        }
        ++client.handledSamples;
        ++client.frames;
      };
      auto started = co_await SCWindowStream::start(services, window, Rect(0, 0, 50 + index, 40), 1ms, onEvent);
      if (!started) {
        ++failures;
        co_return;
      }
      auto stream = *started;
      ++running;
      while (client.frames.load() < 3 && client.stops.load() == 0) co_await runtime::letOthersRun(env);
      for (int round = 0; round < kUpdates; ++round) {
        (void)co_await stream->update(Rect(round, 0, 60 + round, 40));
      }
      co_await stream->stop();
      client.stopReturned = true;
      if (window == kept) client.handledAtStop = client.handledSamples;
    };
    runtime::spawn(env, env.concurrent(), "owner", std::move(body));
  }
  std::atomic<int> systemStops{0};
  runtime::TaskBody system = [&]() -> runtime::Async<void> {
    while (running.load() + failures.load() < static_cast<int>(clients.size())) co_await runtime::letOthersRun(env);
    for (const auto& stream : capture.streams()) {
      if (stream->windowFilter()->windowID != ended) continue;
      if (capture.stopBySystem(*stream, desktop::ScreenCaptureError::stoppedBySystem)) ++systemStops;
    }
  };
  runtime::spawn(env, env.concurrent(), "system", std::move(system));

  // Patient: under ThreadSanitizer on a busy machine a run takes most of ten seconds.
  ASSERT_TRUE(env.waitForTasks(60s));
  EXPECT_EQ(failures.load(), 0);
  int reportedStops = 0;
  for (std::size_t index = 0; index < clients.size(); ++index) {
    const Client& client = clients[index];
    SCOPED_TRACE(index);
    EXPECT_LE(client.stops.load(), 1);
    reportedStops += client.stops.load();
    if (index < kStreamsPerWindow) {
      EXPECT_EQ(client.stops.load(), 0);
      EXPECT_EQ(client.late.load(), 0) << "no event after stop() returned";
      EXPECT_EQ(client.handledAtStop, client.handledSamples);
    }
  }
  EXPECT_LE(reportedStops, systemStops.load());
  std::lock_guard lock(linesMutex);
  EXPECT_EQ(static_cast<int>(lines.size()), reportedStops) << "each reported stop logged once";
  for (const auto& stream : capture.streams()) EXPECT_FALSE(stream->isRunning());
}

}  // namespace
}  // namespace zelvora
