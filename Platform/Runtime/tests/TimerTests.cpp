#include <gtest/gtest.h>

#include <vector>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

TEST(DelayedWork, ReschedulingReplacesThePendingWork) {
  TestEnv env;
  const auto start = env.now();
  std::vector<std::pair<int, Duration>> ran;
  DelayedWork work(env, env.mainActor());
  work.schedule(2s, [&] { ran.emplace_back(1, env.now() - start); });
  env.advance(1s);
  work.schedule(2s, [&] { ran.emplace_back(2, env.now() - start); });
  EXPECT_TRUE(work.isPending());
  env.advance(5s);
  EXPECT_EQ(ran, (std::vector<std::pair<int, Duration>>{{2, 3s}}));
  EXPECT_FALSE(work.isPending());
}

TEST(DelayedWork, CancelAndDestructionDropTheWork) {
  TestEnv env;
  int runs = 0;
  DelayedWork cancelled(env, env.mainActor());
  cancelled.schedule(1s, [&] { ++runs; });
  cancelled.cancel();
  {
    DelayedWork destroyed(env, env.mainActor());
    destroyed.schedule(1s, [&] { ++runs; });
  }
  env.advance(2s);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(env.pendingTimerCount(), 0u);
}

TEST(RepeatingTimer, TicksOnScheduleOnItsQueueUntilStopped) {
  TestEnv env;
  const auto start = env.now();
  auto queue = env.makeSerial("ticks");
  std::vector<Duration> ticks;
  bool alwaysOnQueue = true;
  RepeatingTimer timer(env, queue, 2s, 100ms, [&] {
    ticks.push_back(env.now() - start);
    alwaysOnQueue = alwaysOnQueue && isCurrent(queue);
  });
  timer.start();
  env.advance(7s);
  timer.stop();
  env.advance(10s);
  EXPECT_EQ(ticks, (std::vector<Duration>{2s, 4s, 6s}));
  EXPECT_TRUE(alwaysOnQueue);
  EXPECT_EQ(env.pendingTimerCount(), 0u);
}

TEST(RepeatingTimer, RestartsAfterStop) {
  TestEnv env;
  int ticks = 0;
  RepeatingTimer timer(env, env.mainActor(), 1s, 0s, [&] { ++ticks; });
  timer.start();
  env.advance(1s);
  timer.stop();
  env.advance(5s);
  timer.start();
  env.advance(2s);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace zelvora::runtime
