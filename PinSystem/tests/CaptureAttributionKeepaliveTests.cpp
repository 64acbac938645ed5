// The capture keepalive on the manual clock, with a stand-in stream factory: when streams open and
// close as demand comes and goes, the retry schedule, stale completions and the keepalive's release.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PinSystem/CaptureAttributionKeepalive.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Phase = CaptureAttributionKeepalive::Phase;

// A stream that records when it was stopped.
class FakeKeepaliveStream final : public KeepaliveStreamHandle {
 public:
  explicit FakeKeepaliveStream(runtime::Env& env) : env_(env) {}
  runtime::Async<void> stop() override {
    stopTimes.push_back(env_.now());
    co_return;
  }
  std::vector<runtime::Instant> stopTimes;

 private:
  runtime::Env& env_;
};

// Opens stand-in streams: while `openGate` is set, an open waits until the test finishes it
// (finishOpens(), at the instant of the manual clock the test chooses); then it fails while
// `failing` is set (or for the first `failuresLeft` opens) and succeeds otherwise.
struct FakeStreamFactory {
  explicit FakeStreamFactory(runtime::TestEnv& environment) : env(environment) {}

  CaptureAttributionKeepalive::StreamFactory factory() {
    return [this](CaptureAttributionKeepalive::UnexpectedStop onStop) { return open(this, std::move(onStop)); };
  }

  static runtime::Async<CaptureAttributionKeepalive::OpenResult> open(FakeStreamFactory* self,
                                                                     CaptureAttributionKeepalive::UnexpectedStop onStop) {
    self->openTimes.push_back(self->env.now());
    if (self->openGate) {
      auto gate = *self->openGate;
      co_await gate.value();
    }
    if (self->failing || self->failuresLeft > 0) {
      if (self->failuresLeft > 0) --self->failuresLeft;
      co_return make_unexpected(KeepaliveStreamFailure(desktop::ScreenCaptureError::failed));
    }
    auto stream = std::make_shared<FakeKeepaliveStream>(self->env);
    self->streams.push_back(stream);
    self->stopReports.push_back(std::move(onStop));
    co_return std::shared_ptr<KeepaliveStreamHandle>(stream);
  }

  // The opens under way finish now; later ones do not wait.
  void finishOpens() {
    if (!openGate) return;
    auto gate = *openGate;
    openGate.reset();
    gate.fulfil(true);
  }

  // Streams opened and never stopped through stop().
  std::size_t openStreams() const {
    std::size_t count = 0;
    for (const auto& stream : streams) count += stream->stopTimes.empty() ? 1 : 0;
    return count;
  }

  runtime::TestEnv& env;
  std::optional<runtime::SharedResult<bool>> openGate;
  bool failing = false;
  int failuresLeft = 0;
  std::vector<runtime::Instant> openTimes;
  std::vector<std::shared_ptr<FakeKeepaliveStream>> streams;
  // The unexpected-stop callback handed to each successful open, in order.
  std::vector<CaptureAttributionKeepalive::UnexpectedStop> stopReports;
};

class CaptureAttributionKeepaliveTest : public ::testing::Test {
 protected:
  static CaptureAttributionKeepalive::Timing providerTiming() {
    return {.stopDelay = 3s, .retryDelay = 10s, .maxRetryDelay = 60s, .maxConsecutiveRetries = 5};
  }

  std::shared_ptr<CaptureAttributionKeepalive> makeKeepalive(CaptureAttributionKeepalive::Timing timing = providerTiming()) {
    return CaptureAttributionKeepalive::create(env, log.logger("capture"), timing, streams.factory());
  }

  // Seconds since `origin` (the start of the test unless given).
  std::vector<double> seconds(const std::vector<runtime::Instant>& instants) const { return seconds(instants, start); }
  static std::vector<double> seconds(const std::vector<runtime::Instant>& instants, runtime::Instant origin) {
    std::vector<double> result;
    for (auto instant : instants) result.push_back(std::chrono::duration<double>(instant - origin).count());
    return result;
  }

  std::vector<std::string> lines() {
    std::lock_guard lock(linesMutex);
    return loggedLines;
  }

  runtime::TestEnv env;
  const runtime::Instant start = env.now();
  std::mutex linesMutex;
  std::vector<std::string> loggedLines;
  foundation::SystemLog log{true, [this](std::string_view line) {
                              std::lock_guard lock(linesMutex);
                              loggedLines.emplace_back(line);
                            }};
  FakeStreamFactory streams{env};
};

TEST_F(CaptureAttributionKeepaliveTest, DemandOffAndOnWithinTheStopDelayKeepsTheOneStream) {
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  keepalive->setActive(true);
  env.runUntilIdle();
  ASSERT_EQ(streams.openTimes.size(), 1u) << "a second setActive(true) opens nothing";
  EXPECT_EQ(keepalive->phase(), Phase::running);

  keepalive->setActive(false);
  env.advance(2900ms);
  keepalive->setActive(true);
  EXPECT_FALSE(keepalive->hasPendingClose());
  env.advance(60s);
  EXPECT_EQ(streams.openTimes.size(), 1u);
  EXPECT_EQ(streams.openStreams(), 1u);

  // Switched off for good: closed when the delay has passed, not before.
  keepalive->setActive(false);
  env.advance(2900ms);
  EXPECT_EQ(streams.openStreams(), 1u);
  env.advance(100ms);
  EXPECT_EQ(keepalive->phase(), Phase::stopped);
  EXPECT_EQ(seconds(streams.streams[0]->stopTimes), std::vector<double>{65.9});
  env.runUntilIdle();
  EXPECT_EQ(keepalive->pendingStopCount(), 0u) << "a finished stop removes its entry";
}

TEST_F(CaptureAttributionKeepaliveTest, ASecondSwitchOffKeepsTheFirstCloseTime) {
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  env.runUntilIdle();
  keepalive->setActive(false);
  env.advance(2s);
  keepalive->setActive(false);
  env.advance(1s);
  ASSERT_EQ(streams.streams.size(), 1u);
  EXPECT_EQ(seconds(streams.streams[0]->stopTimes), std::vector<double>{3});
}

// Demand switched off 0.5 s after it came on, while the open is still under way.
TEST_F(CaptureAttributionKeepaliveTest, DemandOffWhileOpeningClosesTheStreamOnTime) {
  struct Case {
    const char* name;
    runtime::Duration openDuration;
    runtime::Duration stopDelay;
    Phase phaseRightAfterOff;
    double stoppedAt;  // seconds
  };
  const Case cases[] = {
      {"open ends within the delay: closed when the delay has passed", 1s, 3s, Phase::starting, 3.5},
      {"open ends after the delay: the late stream is stopped at once", 5s, 3s, Phase::starting, 5},
      {"no delay: stopped at once, the late stream as soon as it comes", 1s, 0s, Phase::stopped, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStreamFactory factory{env};
    factory.openGate.emplace();
    auto timing = providerTiming();
    timing.stopDelay = c.stopDelay;
    const auto began = env.now();
    auto keepalive = CaptureAttributionKeepalive::create(env, {}, timing, factory.factory());
    keepalive->setActive(true);
    env.advance(500ms);
    keepalive->setActive(false);
    EXPECT_EQ(keepalive->phase(), c.phaseRightAfterOff);
    env.advance(c.openDuration - 500ms);
    factory.finishOpens();
    env.advance(10s);
    EXPECT_EQ(keepalive->phase(), Phase::stopped);
    ASSERT_EQ(factory.streams.size(), 1u);
    EXPECT_EQ(seconds(factory.streams[0]->stopTimes, began), std::vector<double>{c.stoppedAt});
    EXPECT_EQ(factory.openTimes.size(), 1u);
  }
}

TEST_F(CaptureAttributionKeepaliveTest, FailedOpensAreRetriedWithAGrowingDelayUntilTheBudgetIsSpent) {
  streams.failing = true;
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  env.advance(600s);
  EXPECT_EQ(seconds(streams.openTimes), (std::vector<double>{0, 10, 30, 70, 130, 190}));
  EXPECT_EQ(keepalive->phase(), Phase::stopped);
  EXPECT_TRUE(keepalive->isDesired());
  EXPECT_FALSE(keepalive->hasPendingRetry());

  const auto logged = lines();
  ASSERT_EQ(logged.size(), 6u);
  for (const auto& line : logged) {
    EXPECT_EQ(line, "[com.zelvora.app:capture] error: 录屏归属保活流开启失败，定时快照继续运行：failed");
  }

  // Demand off and on again starts a fresh sequence.
  keepalive->setActive(false);
  keepalive->setActive(true);
  env.advance(15s);
  EXPECT_EQ(seconds(streams.openTimes), (std::vector<double>{0, 10, 30, 70, 130, 190, 600, 610}));
}

TEST_F(CaptureAttributionKeepaliveTest, DemandOffCancelsThePendingRetry) {
  streams.failing = true;
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  env.runUntilIdle();
  EXPECT_TRUE(keepalive->hasPendingRetry());
  keepalive->setActive(false);
  EXPECT_FALSE(keepalive->hasPendingRetry());
  env.advance(120s);
  EXPECT_EQ(streams.openTimes.size(), 1u);
}

TEST_F(CaptureAttributionKeepaliveTest, AGoodOpenResetsTheRetryCount) {
  streams.failuresLeft = 3;
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  env.advance(100s);
  EXPECT_EQ(seconds(streams.openTimes), (std::vector<double>{0, 10, 30, 70}));
  EXPECT_EQ(keepalive->phase(), Phase::running);
  EXPECT_EQ(keepalive->consecutiveRetries(), 0);

  // The system stops the stream: a first retry again, after 10 s.
  ASSERT_EQ(streams.stopReports.size(), 1u);
  streams.stopReports[0]();
  EXPECT_EQ(keepalive->phase(), Phase::stopped);
  env.advance(9s);
  EXPECT_EQ(streams.openTimes.size(), 4u);
  env.advance(1s);
  EXPECT_EQ(seconds(streams.openTimes), (std::vector<double>{0, 10, 30, 70, 110}));
  EXPECT_EQ(keepalive->phase(), Phase::running);
  EXPECT_TRUE(streams.streams[0]->stopTimes.empty()) << "a stream the system stopped is not stopped again";
}

TEST_F(CaptureAttributionKeepaliveTest, AnUnexpectedStopWithDemandOffCancelsTheCloseAndIsNotRetried) {
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  env.runUntilIdle();
  keepalive->setActive(false);
  EXPECT_TRUE(keepalive->hasPendingClose());
  streams.stopReports[0]();
  EXPECT_EQ(keepalive->phase(), Phase::stopped);
  EXPECT_FALSE(keepalive->hasPendingClose());
  EXPECT_FALSE(keepalive->hasPendingRetry());
  env.advance(120s);
  EXPECT_EQ(streams.openTimes.size(), 1u);
  EXPECT_TRUE(streams.streams[0]->stopTimes.empty());
}

TEST_F(CaptureAttributionKeepaliveTest, AStopReportOfAnOlderStreamChangesNothing) {
  auto timing = providerTiming();
  timing.stopDelay = 0s;
  auto keepalive = makeKeepalive(timing);
  keepalive->setActive(true);
  env.runUntilIdle();
  keepalive->setActive(false);
  keepalive->setActive(true);
  env.runUntilIdle();
  ASSERT_EQ(streams.stopReports.size(), 2u);
  EXPECT_EQ(streams.streams[0]->stopTimes.size(), 1u);

  streams.stopReports[0]();
  EXPECT_EQ(keepalive->phase(), Phase::running);
  EXPECT_FALSE(keepalive->hasPendingRetry());
  EXPECT_EQ(streams.openStreams(), 1u);
}

TEST_F(CaptureAttributionKeepaliveTest, WithoutARetryDelayNothingIsRetried) {
  auto timing = providerTiming();
  timing.retryDelay = std::nullopt;
  streams.failuresLeft = 1;
  auto keepalive = makeKeepalive(timing);
  keepalive->setActive(true);
  env.advance(300s);
  EXPECT_EQ(streams.openTimes.size(), 1u) << "a failed open";

  keepalive->setActive(false);
  keepalive->setActive(true);
  env.runUntilIdle();
  ASSERT_EQ(streams.stopReports.size(), 1u);
  streams.stopReports[0]();
  env.advance(300s);
  EXPECT_EQ(streams.openTimes.size(), 2u) << "a stop by the system";
}

TEST_F(CaptureAttributionKeepaliveTest, AReleasedKeepaliveStopsItsStreamAndHearsNothingAfter) {
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  env.runUntilIdle();
  keepalive->setActive(false);  // a close pending as well
  keepalive.reset();
  env.runUntilIdle();
  ASSERT_EQ(streams.streams.size(), 1u);
  EXPECT_EQ(seconds(streams.streams[0]->stopTimes), std::vector<double>{0});

  streams.stopReports[0]();
  env.advance(120s);
  EXPECT_EQ(streams.openTimes.size(), 1u);
  EXPECT_EQ(streams.streams[0]->stopTimes.size(), 1u);
}

TEST_F(CaptureAttributionKeepaliveTest, AStreamThatOpensAfterTheReleaseIsStopped) {
  streams.openGate.emplace();
  auto keepalive = makeKeepalive();
  keepalive->setActive(true);
  env.advance(1s);
  keepalive.reset();
  env.advance(1s);
  streams.finishOpens();
  env.advance(5s);
  ASSERT_EQ(streams.streams.size(), 1u);
  EXPECT_EQ(seconds(streams.streams[0]->stopTimes), std::vector<double>{2});
}

TEST_F(CaptureAttributionKeepaliveTest, RetryDelaysNeverExceedTheMaximum) {
  struct Case {
    const char* name;
    CaptureAttributionKeepalive::Timing timing;
    std::vector<double> opens;
  };
  const Case cases[] = {
      {"a base above the maximum", {.stopDelay = 3s, .retryDelay = 90s, .maxRetryDelay = 60s, .maxConsecutiveRetries = 3},
       {0, 60, 120, 180}},
      {"doubling stops at 2^10", {.stopDelay = 3s, .retryDelay = 1s, .maxRetryDelay = 10000s, .maxConsecutiveRetries = 12},
       {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 3071}},
      {"no retries allowed", {.stopDelay = 3s, .retryDelay = 1s, .maxRetryDelay = 10s, .maxConsecutiveRetries = 0}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStreamFactory factory{env};
    factory.failing = true;
    const auto began = env.now();
    auto keepalive = CaptureAttributionKeepalive::create(env, {}, c.timing, factory.factory());
    keepalive->setActive(true);
    env.advance(5000s);
    EXPECT_EQ(seconds(factory.openTimes, began), c.opens);
  }
}

}  // namespace
}  // namespace zelvora
