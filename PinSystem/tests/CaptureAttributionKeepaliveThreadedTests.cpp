// The capture keepalive on real threads: demand switched from many tasks at once while opens
// succeed or fail and streams are stopped by the "system". Runs under ThreadSanitizer (label
// "threaded"); in the end every stream that opened was closed, by the keepalive (once) or by the
// system, and none is left open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "PinSystem/CaptureAttributionKeepalive.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr int kTogglers = 8;
constexpr int kToggles = 200;

// A stream closed either by stop() or by the system, whichever comes first (as the real one).
class RacingStream final : public KeepaliveStreamHandle {
 public:
  explicit RacingStream(CaptureAttributionKeepalive::UnexpectedStop onStop) : onStop_(std::move(onStop)) {}

  runtime::Async<void> stop() override {
    std::lock_guard lock(mutex_);
    ++stopCalls_;
    if (!closed_) closed_ = true;
    co_return;
  }

  void stopBySystem() {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      closed_ = true;
      stoppedBySystem_ = true;
    }
    onStop_();
  }

  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  int stopCalls() const {
    std::lock_guard lock(mutex_);
    return stopCalls_;
  }
  bool stoppedBySystem() const {
    std::lock_guard lock(mutex_);
    return stoppedBySystem_;
  }

 private:
  const CaptureAttributionKeepalive::UnexpectedStop onStop_;
  mutable std::mutex mutex_;
  bool closed_ = false;
  bool stoppedBySystem_ = false;
  int stopCalls_ = 0;
};

struct RacingFactory {
  CaptureAttributionKeepalive::StreamFactory factory() {
    return [this](CaptureAttributionKeepalive::UnexpectedStop onStop) { return open(this, std::move(onStop)); };
  }

  static runtime::Async<CaptureAttributionKeepalive::OpenResult> open(RacingFactory* self,
                                                                     CaptureAttributionKeepalive::UnexpectedStop onStop) {
    std::lock_guard lock(self->mutex);
    if (++self->opens % 3 == 0) co_return make_unexpected(KeepaliveStreamFailure(desktop::ScreenCaptureError::failed));
    auto stream = std::make_shared<RacingStream>(std::move(onStop));
    self->streams.push_back(stream);
    co_return std::shared_ptr<KeepaliveStreamHandle>(stream);
  }

  std::shared_ptr<RacingStream> newest() {
    std::lock_guard lock(mutex);
    return streams.empty() ? nullptr : streams.back();
  }

  std::mutex mutex;
  int opens = 0;
  std::vector<std::shared_ptr<RacingStream>> streams;
};

TEST(CaptureAttributionKeepaliveThreadedTest, DemandFromManyThreadsNeverLeavesAStreamOpen) {
  runtime::ThreadedEnv env(4);
  RacingFactory streams;
  const CaptureAttributionKeepalive::Timing timing{
      .stopDelay = 2ms, .retryDelay = 1ms, .maxRetryDelay = 4ms, .maxConsecutiveRetries = 3};
  auto keepalive = CaptureAttributionKeepalive::create(env, {}, timing, streams.factory());

  for (int toggler = 0; toggler < kTogglers; ++toggler) {
    runtime::TaskBody body = [&, toggler]() -> runtime::Async<void> {
      for (int step = 0; step < kToggles; ++step) {
        keepalive->setActive((step + toggler) % 2 == 0);
        if (step % 17 == toggler) {
          if (auto stream = streams.newest()) stream->stopBySystem();
        }
      }
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "toggler", std::move(body));
  }
  ASSERT_TRUE(env.waitForTasks(20s));
  keepalive->setActive(false);
  ASSERT_TRUE(env.waitForTasks(20s)) << "the delayed close and its stop";
  EXPECT_EQ(keepalive->phase(), CaptureAttributionKeepalive::Phase::stopped);
  EXPECT_EQ(keepalive->pendingStopCount(), 0u);

  std::lock_guard lock(streams.mutex);
  EXPECT_FALSE(streams.streams.empty());
  for (const auto& stream : streams.streams) {
    EXPECT_TRUE(stream->closed());
    EXPECT_LE(stream->stopCalls(), 1) << "the keepalive stops a stream once at most";
    if (!stream->stoppedBySystem()) {
      EXPECT_EQ(stream->stopCalls(), 1);
    }
  }
}

}  // namespace
}  // namespace zelvora
