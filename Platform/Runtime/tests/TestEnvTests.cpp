#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

Async<void> sleepForever(Env& env) { (void)co_await sleep(env, 1000h); }

TEST(TestEnv, AdvanceMovesAllThreeClocksTogether) {
  TestEnv env;
  const auto start = env.now();
  const auto wallStart = env.wallNow();
  const auto hostStart = env.hostNow();
  env.advance(1500ms);
  EXPECT_EQ(env.now() - start, 1500ms);
  EXPECT_EQ(env.hostNow() - hostStart, 1500ms);
  EXPECT_DOUBLE_EQ((env.wallNow() - wallStart).count(), 1.5);
}

TEST(TestEnv, WallClockCountsSecondsSince2001AndCanBeSet) {
  TestEnv env;
  env.setWallTime(WallTime(WallTime::duration(86400.0)));  // 2001-01-02
  env.advance(2s);
  EXPECT_DOUBLE_EQ(env.wallNow().time_since_epoch().count(), 86402.0);
}

TEST(TestEnv, AdvanceStopsAtEachDeadlineSoChainedTimersFireOnTime) {
  TestEnv env;
  std::vector<Duration> firedAt;
  const auto start = env.now();
  auto chain = [&]() -> Async<void> {
    for (auto delay : {1s, 3s, 10s}) {
      (void)co_await sleep(env, delay);
      firedAt.push_back(env.now() - start);
    }
  };
  spawn(env, env.mainActor(), "retry loop", std::move(chain));
  env.advance(14s);
  EXPECT_EQ(firedAt, (std::vector<Duration>{1s, 4s, 14s}));
}

// A handler that does 2.5 s of simulated work in five steps: the clock moves with each step, the
// 1 s and 2 s deadlines wait until the handler has returned and then fire in their order, and a
// deadline beyond the work does not fire early.
TEST(TestEnv, ConsumedTimeMovesTheClockInsideAHandlerAndDueDeadlinesRunAfterIt) {
  TestEnv env;
  const auto start = env.now();
  std::vector<std::string> events;
  auto waitFor = [&](Duration delay, std::string name) -> Async<void> {
    (void)co_await sleep(env, delay);
    events.push_back(name + " at " + std::to_string((env.now() - start) / 1ms));
  };
  spawn(env, env.mainActor(), "one second", waitFor(1s, "1 s"));
  spawn(env, env.mainActor(), "two seconds", waitFor(2s, "2 s"));
  spawn(env, env.mainActor(), "three seconds", waitFor(3s, "3 s"));
  env.runUntilIdle();

  std::vector<Duration> seenInside;
  auto slowWork = [&]() -> Async<void> {
    for (int step = 0; step < 5; ++step) {
      env.consume(500ms);
      seenInside.push_back(env.now() - start);
    }
    events.push_back("work done");
    co_return;
  };
  spawn(env, env.mainActor(), "slow work", std::move(slowWork));
  env.runUntilIdle();

  EXPECT_EQ(seenInside, (std::vector<Duration>{500ms, 1000ms, 1500ms, 2000ms, 2500ms}));
  EXPECT_EQ(events, (std::vector<std::string>{"work done", "1 s at 2500", "2 s at 2500"}));
  EXPECT_EQ(env.now() - start, 2500ms);
  env.advance(500ms);
  EXPECT_EQ(events.back(), "3 s at 3000");
}

// advance() that finds the clock already past its target (work consumed more than the step)
// never moves the clock back.
TEST(TestEnv, AdvanceAfterConsumedTimeNeverMovesTheClockBack) {
  TestEnv env;
  const auto start = env.now();
  auto slowWork = [&]() -> Async<void> {
    env.consume(5s);
    co_return;
  };
  spawn(env, env.mainActor(), "slow work", std::move(slowWork));
  env.advance(1s);
  EXPECT_EQ(env.now() - start, 5s);
  env.consume(-1s);
  EXPECT_EQ(env.now() - start, 5s);
}

TEST(TestEnv, RunUntilIdleRunsReadyWorkWithoutMovingTime) {
  TestEnv env;
  int steps = 0;
  auto body = [&]() -> Async<void> {
    ++steps;
    (void)co_await sleep(env, 0s);
    ++steps;
  };
  spawn(env, env.concurrent(), "steps", std::move(body));
  const auto before = env.now();
  env.runUntilIdle();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(env.now(), before);
}

void leaveTaskAlive() {
  TestEnv env;
  spawn(env, env.mainActor(), "forgotten poller", sleepForever(env));
  env.runUntilIdle();
}

void throwFromTask() {
  TestEnv env;
  auto body = []() -> Async<void> {
    throw std::runtime_error("disk on fire");
    co_return;
  };
  spawn(env, env.mainActor(), "writer", std::move(body));
  env.runUntilIdle();
}

TEST(TestEnv, ATaskLeftAliveFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(leaveTaskAlive(), "tasks left alive at the end of the test: \"forgotten poller\"");
}

TEST(TestEnv, ATaskThatThrowsFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(throwFromTask(), "task \"writer\" failed: disk on fire");
}

TEST(TestEnv, ACancelledAndFinishedTaskIsNotLeftOver) {
  TestEnv env;
  auto handle = spawn(env, env.mainActor(), "poller", sleepForever(env));
  env.runUntilIdle();
  EXPECT_EQ(env.aliveTaskCount(), 1u);
  handle.cancel();
  env.runUntilIdle();
  EXPECT_TRUE(handle.isFinished());
  EXPECT_EQ(env.leftoverTaskReport(), "");
  EXPECT_EQ(env.pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace zelvora::runtime
