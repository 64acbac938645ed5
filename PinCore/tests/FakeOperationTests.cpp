#include "PinCore/testing/FakeOperation.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;

struct FakeOperationTests : ::testing::Test {
  runtime::TestEnv env;
  std::vector<int> answers;

  // Calls the operation from a task on the main actor and keeps its answer.
  void callFromTask(FakeAsyncOperation<int, std::string>& operation, std::string argument) {
    runtime::TaskBody body = [this, &operation, argument]() -> runtime::Async<void> {
      const int answer = co_await operation(argument);
      answers.push_back(answer);
    };
    runtime::spawn(env, env.mainActor(), "caller", std::move(body));
  }
};

TEST_F(FakeOperationTests, queuedAnswersComeFirstThenTheCalculatedOne) {
  FakeAsyncOperation<int, std::string> operation(env, "lookup", 0);
  operation.answerWith([](const std::string& key) { return static_cast<int>(key.size()); });
  operation.answerNext(100);
  for (const char* key : {"a", "bb", "ccc"}) callFromTask(operation, key);
  env.runUntilIdle();
  EXPECT_EQ(answers, (std::vector<int>{100, 2, 3}));
  EXPECT_EQ(operation.calls(), (std::vector<std::tuple<std::string>>{{"a"}, {"bb"}, {"ccc"}}));
}

TEST_F(FakeOperationTests, aHeldCallWaitsUntilTheTestCompletesIt) {
  FakeAsyncOperation<int, std::string> operation(env, "lookup", 7);
  operation.hold();
  callFromTask(operation, "a");
  env.runUntilIdle();
  EXPECT_EQ(operation.callCount(), 1u) << "a held call is recorded when it is made";
  EXPECT_EQ(operation.pendingCount(), 1u);
  EXPECT_TRUE(answers.empty());

  EXPECT_TRUE(operation.complete(42));
  EXPECT_TRUE(answers.empty()) << "completing posts to the caller";
  env.runUntilIdle();
  EXPECT_EQ(answers, (std::vector<int>{42}));
  EXPECT_FALSE(operation.complete(1));
}

TEST_F(FakeOperationTests, aCallTakesItsTimeOnTheManualClock) {
  FakeAsyncOperation<int, std::string> operation(env, "slow", 5);
  operation.takeTime(2s);
  callFromTask(operation, "a");
  env.advance(1999ms);
  EXPECT_TRUE(answers.empty());
  env.advance(1ms);
  EXPECT_EQ(answers, (std::vector<int>{5}));
}

TEST_F(FakeOperationTests, destroyingAFakeWithAHeldCallFailsTheTest) {
  auto forget = [this] {
    FakeAsyncOperation<int, std::string> operation(env, "forgotten", 0);
    operation.hold();
    callFromTask(operation, "a");
    env.runUntilIdle();
  };
  EXPECT_NONFATAL_FAILURE(forget(), "forgotten: destroyed with 1 call(s) still pending");
  // The caller is not left hanging: it goes on with the prepared answer.
  env.runUntilIdle();
  EXPECT_EQ(answers, (std::vector<int>{0}));
}

}  // namespace
}  // namespace zelvora::testing
