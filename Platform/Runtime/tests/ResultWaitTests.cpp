#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

Async<int> valueAfter(Env& env, Duration delay, int value, bool* finished) {
  (void)co_await sleep(env, delay);
  *finished = true;
  co_return value;
}

struct TimeoutCase {
  const char* name;
  Duration workTakes;
  Result<int, WaitError> expected;
  Duration answeredAt;
};

TEST(WaitWithTimeout, ReturnsTheValueOrTheTimeOutAndLetsTheWorkFinish) {
  const std::vector<TimeoutCase> cases = {
      {"value first", 2s, 42, 2s},
      {"time-out first", 10s, make_unexpected(WaitError::timedOut), 5s},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    TestEnv env;
    bool workFinished = false;
    std::optional<Result<int, WaitError>> answer;
    Duration answeredAt{};
    const auto start = env.now();
    auto body = [&]() -> Async<void> {
      UniqueFunction<Async<int>()> work = [&] { return valueAfter(env, testCase.workTakes, 42, &workFinished); };
      answer = co_await waitWithTimeout<int>(env, 5s, "slow work", std::move(work));
      answeredAt = env.now() - start;
    };
    spawn(env, env.mainActor(), "waiter", std::move(body));
    env.advance(testCase.workTakes);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, testCase.expected);
    EXPECT_EQ(answeredAt, testCase.answeredAt);
    EXPECT_TRUE(workFinished);
    EXPECT_EQ(env.pendingTimerCount(), 0u);
  }
}

TEST(SharedResult, EveryWaiterGetsTheValueAndLateComersGetItAtOnce) {
  TestEnv env;
  SharedResult<std::string> shared;
  std::vector<std::string> got;
  auto waiter = [&]() -> Async<void> {
    auto value = co_await shared.value();
    got.push_back(value ? *value : "error");
  };
  spawn(env, env.makeSerial("a"), "first", waiter());
  spawn(env, env.makeSerial("b"), "second", waiter());
  env.runUntilIdle();
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(shared.fulfil("ready"));
  EXPECT_FALSE(shared.fulfil("again"));
  env.runUntilIdle();
  spawn(env, env.mainActor(), "late", waiter());
  env.runUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{"ready", "ready", "ready"}));
}

TEST(SharedResult, AbandonedUnfulfilledWakesWaitersAsBroken) {
  TestEnv env;
  std::optional<SharedResult<int>> producer{std::in_place};
  std::optional<Result<int, WaitError>> got;
  auto waiter = [&]() -> Async<void> {
    auto value = producer->value();
    got = co_await std::move(value);
  };
  spawn(env, env.mainActor(), "waiter", std::move(waiter));
  env.runUntilIdle();
  producer.reset();
  env.runUntilIdle();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->error(), WaitError::broken);
}

TEST(WhenAll, ReturnsEveryValueInOrderOnceAllHaveFinished) {
  TestEnv env;
  std::optional<Result<std::vector<int>, WaitError>> got;
  bool a = false, b = false, c = false;
  auto body = [&]() -> Async<void> {
    std::vector<UniqueFunction<Async<int>()>> works;
    works.emplace_back([&] { return valueAfter(env, 3s, 1, &a); });
    works.emplace_back([&] { return valueAfter(env, 1s, 2, &b); });
    works.emplace_back([&] { return valueAfter(env, 2s, 3, &c); });
    got = co_await whenAll<int>(env, "part", std::move(works));
  };
  spawn(env, env.mainActor(), "gather", std::move(body));
  env.advance(2s);
  EXPECT_FALSE(got);
  env.advance(1s);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (Result<std::vector<int>, WaitError>(std::vector<int>{1, 2, 3})));
}

TEST(WhenAll, RethrowsTheFirstFailureAfterAllFinished) {
  TestEnv env;
  std::string caught;
  bool slowFinished = false;
  auto body = [&]() -> Async<void> {
    std::vector<UniqueFunction<Async<int>()>> works;
    works.emplace_back([]() -> Async<int> { throw std::runtime_error("part failed"); });
    works.emplace_back([&] { return valueAfter(env, 1s, 2, &slowFinished); });
    try {
      (void)co_await whenAll<int>(env, "part", std::move(works));
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
  };
  spawn(env, env.mainActor(), "gather", std::move(body));
  env.advance(1s);
  EXPECT_EQ(caught, "part failed");
  EXPECT_TRUE(slowFinished);
}

TEST(Drain, WaitsForEverythingQueuedBefore) {
  TestEnv env;
  auto queue = env.makeSerial("writer");
  std::vector<std::string> events;
  for (std::string name : {"write 1", "write 2"}) {
    auto write = [&, name]() -> Async<void> {
      events.push_back(name);
      co_return;
    };
    spawn(env, queue, name, std::move(write));
  }
  auto flusher = [&]() -> Async<void> {
    co_await drain(queue);
    events.push_back("drained");
  };
  spawn(env, env.mainActor(), "flush", std::move(flusher));
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"write 1", "write 2", "drained"}));
}

TEST(Drain, OfTheCallersOwnQueueWaitsToo) {
  TestEnv env;
  auto queue = env.makeSerial("writer");
  std::vector<std::string> events;
  auto later = [&]() -> Async<void> {
    events.push_back("queued work");
    co_return;
  };
  auto flusher = [&]() -> Async<void> {
    spawn(env, queue, "queued", std::move(later));
    co_await drain(queue);
    events.push_back("drained");
  };
  spawn(env, queue, "flush", std::move(flusher));
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"queued work", "drained"}));
}

}  // namespace
}  // namespace zelvora::runtime
