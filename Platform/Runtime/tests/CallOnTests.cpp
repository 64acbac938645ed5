#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {
namespace {

using namespace std::chrono_literals;

struct CallOnTest : ::testing::Test {
  TestEnv env;
  Actor caller{env, "caller"};
  Actor callee{env, "callee"};
};

TEST_F(CallOnTest, RunsTheWorkOnTheOtherExecutorAndComesBack) {
  std::vector<bool> where;
  int answer = 0;
  auto body = [&]() -> Async<void> {
    auto work = [&] {
      where.push_back(callee.isCurrent());
      return 42;
    };
    answer = co_await callOn(callee.executor(), std::move(work));
    where.push_back(caller.isCurrent());
  };
  caller.enter("caller", std::move(body));
  env.runUntilIdle();
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(where, (std::vector<bool>{true, true}));
}

TEST_F(CallOnTest, RunsACoroutineThereAndReturnsItsValue) {
  std::string text;
  auto body = [&]() -> Async<void> {
    auto work = [&]() -> Async<std::string> {
      (void)co_await sleep(env, 2s);
      co_return std::string(callee.isCurrent() ? "on callee" : "elsewhere");
    };
    text = co_await callOn(callee.executor(), std::move(work));
  };
  caller.enter("caller", std::move(body));
  env.advance(2s);
  EXPECT_EQ(text, "on callee");
}

TEST_F(CallOnTest, PassesTheWorksExceptionToTheCaller) {
  std::string caught;
  auto body = [&]() -> Async<void> {
    auto work = []() -> int { throw std::runtime_error("refused"); };
    try {
      (void)co_await callOn(callee.executor(), std::move(work));
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
  };
  caller.enter("caller", std::move(body));
  env.runUntilIdle();
  EXPECT_EQ(caught, "refused");
}

TEST_F(CallOnTest, ACancelledCallerHopsWithoutThrowingAndTheWorkRunsToItsEnd) {
  bool workFinished = false;
  bool callerResumed = false;
  auto body = [&]() -> Async<void> {
    auto work = [&]() -> Async<void> {
      const auto slept = co_await sleep(env, 5s);
      workFinished = slept == SleepResult::elapsed;
    };
    co_await callOn(callee.executor(), std::move(work));
    callerResumed = true;
  };
  auto handle = caller.enter("caller", std::move(body));
  env.runUntilIdle();
  handle.cancel();
  env.advance(5s);
  EXPECT_TRUE(workFinished);
  EXPECT_TRUE(callerResumed);
}

}  // namespace
}  // namespace zelvora::runtime
