#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

using Outcome = Result<std::string, WaitError>;

struct ContinuationTest : ::testing::Test {
  TestEnv env;
  std::optional<Continuation<std::string>> stored;
  std::optional<Result<std::string, WaitError>> outcome;

  TaskHandle startWaiter() {
    auto body = [this]() -> Async<void> {
      auto store = [this](Continuation<std::string> continuation) { stored.emplace(std::move(continuation)); };
      outcome = co_await suspend<std::string>(std::move(store));
    };
    auto handle = spawn(env, env.mainActor(), "waiter", std::move(body));
    env.runUntilIdle();
    return handle;
  }
};

TEST_F(ContinuationTest, ResumesTheWaiterOnceWithTheValue) {
  startWaiter();
  ASSERT_TRUE(stored);
  EXPECT_FALSE(outcome);
  EXPECT_TRUE(stored->resume("first"));
  EXPECT_FALSE(stored->resume("second"));
  env.runUntilIdle();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, Outcome("first"));
}

TEST_F(ContinuationTest, DestroyedUnresumedCompletesAsBroken) {
  startWaiter();
  stored.reset();
  env.runUntilIdle();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, Outcome(make_unexpected(WaitError::broken)));
}

TEST_F(ContinuationTest, CancellingTheWaiterWakesItAndALaterResumeIsRefused) {
  auto handle = startWaiter();
  handle.cancel();
  env.runUntilIdle();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, Outcome(make_unexpected(WaitError::cancelled)));
  std::string kept = "kept";
  EXPECT_FALSE(stored->tryResume(kept));
  EXPECT_EQ(kept, "kept");
}

TEST_F(ContinuationTest, AnAlreadyCancelledTaskDoesNotWait) {
  bool registrarCalled = false;
  std::optional<Result<void, WaitError>> result;
  auto body = [&]() -> Async<void> {
    (void)co_await sleep(env, 1s);  // cancelled here
    auto store = [&](Continuation<void>) { registrarCalled = true; };
    result = co_await suspend<void>(std::move(store));
  };
  auto handle = spawn(env, env.mainActor(), "waiter", std::move(body));
  env.runUntilIdle();
  handle.cancel();
  env.runUntilIdle();
  EXPECT_FALSE(registrarCalled);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error(), WaitError::cancelled);
}

TEST(WaiterList, WakesWaitersFirstComeFirstServedAndSkipsCancelledOnes) {
  TestEnv env;
  WaiterList list;
  std::vector<std::string> woken;
  std::vector<TaskHandle> handles;
  for (std::string name : {"a", "b", "c"}) {
    auto body = [&, name]() -> Async<void> {
      if (co_await list.wait()) woken.push_back(name);
    };
    handles.push_back(spawn(env, env.mainActor(), name, std::move(body)));
  }
  env.runUntilIdle();
  EXPECT_EQ(list.count(), 3u);
  handles[0].cancel();
  env.runUntilIdle();
  EXPECT_TRUE(list.resumeFirst());
  env.runUntilIdle();
  EXPECT_EQ(woken, (std::vector<std::string>{"b"}));
  EXPECT_EQ(list.resumeAll(), 1u);
  env.runUntilIdle();
  EXPECT_EQ(woken, (std::vector<std::string>{"b", "c"}));
  EXPECT_FALSE(list.resumeFirst());
}

TEST(Generation, OnlyTheLatestTokenIsCurrent) {
  Generation generation;
  const auto first = generation.current();
  const auto second = generation.advance();
  EXPECT_FALSE(generation.isCurrent(first));
  EXPECT_TRUE(generation.isCurrent(second));
}

}  // namespace
}  // namespace zelvora::runtime
