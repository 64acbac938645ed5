#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

TEST(Task, SpawnNeverRunsTheBodyInline) {
  TestEnv env;
  Actor actor(env, "actor");
  std::vector<std::string> events;
  auto child = [&]() -> Async<void> {
    events.push_back("child");
    co_return;
  };
  auto parent = [&]() -> Async<void> {
    events.push_back("parent starts");
    // Spawning onto the very executor the parent runs on still only queues the child.
    actor.enter("child", std::move(child));
    events.push_back("parent after spawn");
    co_return;
  };
  actor.enter("parent", std::move(parent));
  EXPECT_TRUE(events.empty());
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"parent starts", "parent after spawn", "child"}));
}

TEST(Task, TwoTasksOnOneActorInterleaveAtASuspensionPoint) {
  TestEnv env;
  Actor actor(env, "actor");
  std::vector<std::string> events;
  auto first = [&]() -> Async<void> {
    events.push_back("first before");
    (void)co_await sleep(env, 1s);
    events.push_back("first after");
  };
  auto second = [&]() -> Async<void> {
    events.push_back("second before");
    (void)co_await sleep(env, 1s);
    events.push_back("second after");
  };
  actor.enter("first", std::move(first));
  actor.enter("second", std::move(second));
  env.advance(1s);
  EXPECT_EQ(events,
            (std::vector<std::string>{"first before", "second before", "first after", "second after"}));
}

TEST(Task, CancelWakesASleepAtOnceAndStaysCancelled) {
  TestEnv env;
  std::vector<SleepResult> results;
  bool cancelledSeen = false;
  auto body = [&]() -> Async<void> {
    results.push_back(co_await sleep(env, 1h));
    // Sticky: the next sleep does not wait at all.
    results.push_back(co_await sleep(env, 1h));
    cancelledSeen = co_await isCancelled();
  };
  auto handle = spawn(env, env.mainActor(), "sleeper", std::move(body));
  env.runUntilIdle();
  handle.cancel();
  env.runUntilIdle();
  EXPECT_EQ(results, (std::vector<SleepResult>{SleepResult::cancelled, SleepResult::cancelled}));
  EXPECT_TRUE(cancelledSeen);
  EXPECT_TRUE(handle.isFinished());
}

TEST(Task, CancelBeforeTheTaskStartsIsSeenByItsFirstWait) {
  TestEnv env;
  std::optional<SleepResult> result;
  auto body = [&]() -> Async<void> { result = co_await sleep(env, 1s); };
  auto handle = spawn(env, env.makeSerial("queue"), "sleeper", std::move(body));
  handle.cancel();
  env.runUntilIdle();
  EXPECT_EQ(result, SleepResult::cancelled);
}

TEST(Task, UncancelledSleepElapsesAtItsDeadlineNotBefore) {
  TestEnv env;
  std::optional<SleepResult> result;
  auto body = [&]() -> Async<void> { result = co_await sleep(env, 2s); };
  spawn(env, env.concurrent(), "sleeper", std::move(body));
  env.advance(1999ms);
  EXPECT_FALSE(result);
  env.advance(1ms);
  EXPECT_EQ(result, SleepResult::elapsed);
}

TEST(Task, ScopedTaskCancelsWhenItGoesAway) {
  TestEnv env;
  std::optional<SleepResult> result;
  auto body = [&]() -> Async<void> { result = co_await sleep(env, 1h); };
  {
    ScopedTask task = spawn(env, env.mainActor(), "owned", std::move(body));
    env.runUntilIdle();
  }
  env.runUntilIdle();
  EXPECT_EQ(result, SleepResult::cancelled);
}

TEST(Task, CancelAfterTheTaskFinishedIsHarmless) {
  TestEnv env;
  auto body = []() -> Async<void> { co_return; };
  auto handle = spawn(env, env.mainActor(), "quick", std::move(body));
  env.runUntilIdle();
  handle.cancel();
  handle.cancel();
  env.runUntilIdle();
  EXPECT_TRUE(handle.isFinished());
}

TEST(Task, CodeCanCheckItRunsOnItsActor) {
  TestEnv env;
  Actor actor(env, "owner");
  Actor other(env, "other");
  std::vector<bool> checks;
  auto body = [&]() -> Async<void> {
    checks = {actor.isCurrent(), other.isCurrent(), isCurrent(env.mainActor())};
    co_return;
  };
  actor.enter("check", std::move(body));
  env.runUntilIdle();
  EXPECT_EQ(checks, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(actor.isCurrent());
}

}  // namespace
}  // namespace zelvora::runtime
