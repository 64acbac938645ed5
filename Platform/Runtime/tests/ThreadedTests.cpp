#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

constexpr Duration kPatience = 10s;

TEST(Threaded, WorkOnOneActorNeverOverlaps) {
  ThreadedEnv env;
  Actor actor(env, "counter");
  int counter = 0;  // plain on purpose: ThreadSanitizer reports any overlap
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  for (int task = 0; task < 8; ++task) {
    auto body = [&]() -> Async<void> {
      for (int step = 0; step < 50; ++step) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        ++counter;
        inside.fetch_sub(1);
        auto elsewhere = [] { return 0; };
        (void)co_await callOn(env.concurrent(), std::move(elsewhere));  // suspends, frees the actor
      }
    };
    actor.enter("increment", std::move(body));
  }
  ASSERT_TRUE(env.waitForTasks(kPatience));
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(counter, 8 * 50);
}

TEST(Threaded, CancelFromAnotherThreadIsClean) {
  ThreadedEnv env;
  constexpr int kTasks = 16;
  std::atomic<int> cancelledSleeps{0};
  auto channel = Channel<int>::unbounded();
  std::vector<TaskHandle> handles;
  for (int task = 0; task < kTasks; ++task) {
    auto body = [&, task]() -> Async<void> {
      if (task % 2 == 0) {
        if (co_await sleep(env, 1h) == SleepResult::cancelled) ++cancelledSleeps;
      } else {
        while (co_await channel.next()) {
        }
      }
    };
    handles.push_back(spawn(env, env.makeSerial("worker"), "worker", std::move(body)));
  }
  // Values arrive from this thread while cancellations come from another one.
  std::thread canceller([&] {
    for (auto& handle : handles) handle.cancel();
  });
  for (int value = 0; value < 100; ++value) channel.send(value);
  canceller.join();
  ASSERT_TRUE(env.waitForTasks(kPatience));
  EXPECT_EQ(cancelledSleeps, kTasks / 2);
}

// A synchronous dispatch runs on the queue, never beside the queue's other work, and the caller
// sees its effects when it returns.
TEST(Threaded, RunSynchronouslyRunsOnTheQueueAndReturnsWhenDone) {
  ThreadedEnv env;
  const Executor queue = env.makeSerial("queue");
  int shared = 0;  // plain on purpose: ThreadSanitizer reports any access off the queue's order
  std::atomic<bool> overlapped{false};
  std::atomic<int> inside{0};
  for (int round = 0; round < 50; ++round) {
    auto busy = [&]() -> Async<void> {
      if (inside.fetch_add(1) != 0) overlapped = true;
      ++shared;
      inside.fetch_sub(1);
      co_return;
    };
    spawn(env, queue, "busy", std::move(busy));
    bool ranOnQueue = false;
    int seen = -1;
    auto work = [&] {
      if (inside.fetch_add(1) != 0) overlapped = true;
      ranOnQueue = isCurrent(queue);
      seen = ++shared;
      inside.fetch_sub(1);
    };
    env.runSynchronously(queue, std::move(work));
    EXPECT_TRUE(ranOnQueue);
    EXPECT_GT(seen, 0);
  }
  ASSERT_TRUE(env.waitForTasks(kPatience));
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(shared, 100);
}

TEST(Threaded, ProductionEnvShutsDownInOrderOnRealThreads) {
  std::vector<std::string> steps;  // written by the main actor, then by this thread after the loop
  ProductionEnv env(2);
  auto shutdownWork = [&]() -> Async<void> {
    steps.push_back(isCurrent(env.mainActor()) ? "shutdown on main actor" : "shutdown elsewhere");
    co_return;
  };
  ShutdownSequence sequence(env, env, 5s, std::move(shutdownWork));
  auto quitSoon = [&]() -> Async<void> {
    (void)co_await sleep(env, 10ms);
    sequence.requestQuit();
  };
  spawn(env, env.concurrent(), "quit", std::move(quitSoon));
  env.runMainLoop();
  steps.push_back("main loop left");
  sequence.finish();
  EXPECT_EQ(steps, (std::vector<std::string>{"shutdown on main actor", "main loop left"}));
  EXPECT_FALSE(sequence.watchdogFired());
}

}  // namespace
}  // namespace zelvora::runtime
