// The snapshot engine's stage half on real threads: window streams that send samples from their own
// queues (and now and then report a stop by the system) while clients join, change regions and
// leave, and the window goes off and onto the stage again and again. Runs under ThreadSanitizer
// (label "threaded"); every stream opened must end stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr int kClients = 8;
constexpr int kUpdates = 6;
constexpr int kStays = 12;

std::shared_ptr<PixelImage> picture(std::uint8_t grey) {
  auto image = std::make_shared<PixelImage>(64, 64);
  for (auto& byte : image->bytes()) byte = grey;
  return image;
}

// A stream that sends a sample every millisecond from its own queue until it is stopped; every
// third one reports a stop by the system after a few samples.
class PumpingStream final : public WindowStreamHandle {
 public:
  PumpingStream(runtime::Env& env, Rect region, WindowStreamEventHandler onEvent, bool stopsItself)
      : env_(env), queue_(env.makeSerial("zelvora.stage-stream")), region_(region), onEvent_(std::move(onEvent)) {
    runtime::spawn(env_, queue_, "stage samples", pump(this, stopsItself));
  }

  runtime::Async<Result<void, WindowStreamFailure>> update(Rect region) override {
    {
      std::lock_guard lock(mutex_);
      region_ = region;
    }
    co_return Result<void, WindowStreamFailure>();
  }

  runtime::Async<void> stop() override {
    stopCalls_.fetch_add(1);
    stopped_ = true;
    auto ended = pumpEnded_;
    co_await ended.value();
  }

  int stopCalls() const { return stopCalls_.load(); }

 private:
  static runtime::Async<void> pump(PumpingStream* self, bool stopsItself) {
    for (int sent = 0; !self->stopped_.load(); ++sent) {
      if (stopsItself && sent == 5) {
        self->onEvent_(WindowStreamStopped{});
      } else {
        Rect region;
        {
          std::lock_guard lock(self->mutex_);
          region = self->region_;
        }
        WindowStreamSample sample;
        sample.isComplete = true;
        sample.region = region;
        const auto pixels = picture(static_cast<std::uint8_t>(sent));
        sample.pixels = WindowStreamSample::Pixels{pixels->bytes().data(), static_cast<std::int64_t>(pixels->bytesPerRow()),
                                                   64, 64, pixels};
        self->onEvent_(sample);
      }
      co_await runtime::letOthersRun(self->env_);
    }
    self->pumpEnded_.fulfil(true);
  }

  runtime::Env& env_;
  const runtime::Executor queue_;
  std::mutex mutex_;
  Rect region_;
  const WindowStreamEventHandler onEvent_;
  std::atomic<bool> stopped_{false};
  std::atomic<int> stopCalls_{0};
  runtime::SharedResult<bool> pumpEnded_;
};

struct Streams {
  std::mutex mutex;
  std::vector<std::shared_ptr<PumpingStream>> opened;
};

SnapshotCapture::Dependencies dependencies(runtime::Env& env, std::shared_ptr<Streams> streams) {
  SnapshotCapture::Dependencies d;
  d.env = &env;
  d.hasPermission = [] { return true; };
  const AppWindow window(42, 501, std::nullopt, "Source", std::nullopt, Rect(0, 0, 400, 300), true);
  d.windowInfo = [window](std::uint32_t) { return std::optional<AppWindow>(window); };
  d.windowExists = [](std::uint32_t) { return true; };
  d.isFullyCovered = [](std::uint32_t, Rect) { return false; };
  d.captureImage = [](Rect, bool) -> runtime::Async<ImageRef> { co_return picture(0x80); };
  d.wallNow = [&env] { return env.wallNow(); };
  d.makeWindowStream = [&env, streams](Rect region,
                                       WindowStreamEventHandler onEvent) -> SnapshotCapture::Dependencies::StreamOpening {
    std::shared_ptr<PumpingStream> stream;
    {
      std::lock_guard lock(streams->mutex);
      const bool stopsItself = streams->opened.size() % 3 == 2;
      stream = std::make_shared<PumpingStream>(env, region, std::move(onEvent), stopsItself);
      streams->opened.push_back(stream);
    }
    co_return std::shared_ptr<WindowStreamHandle>(stream);
  };
  d.isSharingBadgeVisible = [] { return false; };
  return d;
}

TEST(SnapshotStageThreadedTest, StreamsSamplesClientsAndStageStaysAtOnce) {
  runtime::ThreadedEnv env(4);
  auto streams = std::make_shared<Streams>();
  auto scheduler = SnapshotScheduler::create(env, nullptr);
  const StageTiming timing{.firstFrameTimeout = 2s, .leaveTimeout = 500ms, .badgePollInterval = 20ms, .badgeLinger = 1s};
  auto engine = std::make_shared<SnapshotCapture>(42, scheduler, dependencies(env, streams), 3, true, timing, nullptr);

  // The streams send samples until they are stopped, so the test waits for its own work by flags and
  // ends the engine in the same task: then every task, the streams' included, comes to an end.
  std::atomic<int> clientsLeft{kClients};
  std::atomic<bool> staysDone{false};
  runtime::TaskBody run = [&]() -> runtime::Async<void> {
    // One subscriber stays until the end, so that the engine outlives every client.
    co_await engine->subscribe(Rect(0, 0, 50, 50));
    for (int client = 0; client < kClients; ++client) {
      runtime::TaskBody body = [&, client]() -> runtime::Async<void> {
        auto joined = co_await engine->subscribe(Rect(10.0 * client, 0, 100, 80));
        if (joined && *joined) {
          auto stream = *joined;
          for (int round = 0; round < kUpdates; ++round) {
            co_await stream->update(Rect(5.0 * round, 4.0 * client, 120, 90));
            co_await runtime::letOthersRun(env);
          }
          co_await stream->stop();
        }
        --clientsLeft;
      };
      runtime::spawn(env, env.concurrent(), "periodic client", std::move(body));
    }
    runtime::TaskBody stays = [&]() -> runtime::Async<void> {
      for (int stay = 0; stay < kStays; ++stay) {
        co_await runtime::letOthersRun(env);
        co_await engine->leaveStage();
        if (engine->enterStage()) {
          scheduler->syncKeepalive();
          co_await engine->driveStageStream();
        }
      }
      staysDone = true;
    };
    runtime::spawn(env, env.concurrent(), "stage stays", std::move(stays));
    while (clientsLeft.load() > 0 || !staysDone.load()) {
      scheduler->fire();
      co_await runtime::letOthersRun(env);
    }
    co_await engine->stop();
  };
  runtime::spawn(env, env.concurrent(), "driver", std::move(run));
  ASSERT_TRUE(env.waitForTasks(30s));

  EXPECT_TRUE(engine->isFinished());
  EXPECT_EQ(engine->stageState(), StageStreamState::off);
  EXPECT_EQ(scheduler->memberCount(), 0u);
  std::lock_guard lock(streams->mutex);
  EXPECT_GE(streams->opened.size(), 2u) << "the stays opened streams";
  for (const auto& stream : streams->opened) {
    EXPECT_GE(stream->stopCalls(), 1) << "every stream opened is stopped";
  }
}

}  // namespace
}  // namespace zelvora
