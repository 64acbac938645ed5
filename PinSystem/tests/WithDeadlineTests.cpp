// Waiting with a deadline: the real tasks on the manual clock, and every order of the race's steps.
#include "PinSystem/WithDeadline.hpp"
#include "PinSystem/tests/SnapshotFakes.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

class WithDeadlineTest : public testing::ManualClockTest {
 protected:
  // Starts a wait for an operation that answers 7 once `gate` is fulfilled; its answer lands in
  // `answer`, and `operationEnded` tells whether the operation ran to its end.
  void startWait(runtime::Instant deadline) {
    auto operation = [gate = gate, ended = operationEnded]() -> runtime::Async<int> {
      co_await gate.value();
      *ended = true;
      co_return 7;
    };
    runtime::TaskBody body = [this, deadline, operation]() -> runtime::Async<void> {
      runtime::UniqueFunction<runtime::Async<int>()> work = operation;
      answer = co_await withDeadline<int>(env, deadline, std::move(work));
      answered = true;
    };
    runtime::spawn(env, env.mainActor(), "wait", std::move(body));
    env.runUntilIdle();
  }

  runtime::SharedResult<bool> gate;
  std::shared_ptr<bool> operationEnded = std::make_shared<bool>(false);
  std::optional<int> answer;
  bool answered = false;
};

TEST_F(WithDeadlineTest, APastDeadlineAnswersNothingAtOnceAndTheOperationRunsOn) {
  startWait(env.now() - 1s);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(answer);
  gate.fulfil(true);
  env.runUntilIdle();
  EXPECT_TRUE(*operationEnded) << "the operation is not cancelled";
  EXPECT_FALSE(answer) << "its late value is dropped";
}

TEST_F(WithDeadlineTest, AnOperationThatEndsFirstAnswersItsValue) {
  startWait(env.now() + 2s);
  env.advance(1s);
  EXPECT_FALSE(answered);
  gate.fulfil(true);
  env.runUntilIdle();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answer, 7);
  env.advance(5s);
  EXPECT_EQ(answer, 7) << "the timer's later wake has no effect";
}

TEST_F(WithDeadlineTest, TheDeadlineEndsTheWait) {
  startWait(env.now() + 2s);
  env.advance(1999ms);
  EXPECT_FALSE(answered);
  env.advance(1ms);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(answer);
  gate.fulfil(true);
  env.runUntilIdle();
  EXPECT_TRUE(*operationEnded);
}

// The steps of one race, run in a chosen order: the operation's end, the cancellation of the timer
// and the timer's wake. Cancelling may wake the timer at once (another thread runs it) or later.
TEST_F(WithDeadlineTest, AFinishedOperationWinsUnderEveryOrderOfTheTwoTasks) {
  enum class TimerWake { duringCancel, afterCancel, beforeOperationEnds };
  struct Case {
    const char* name;
    TimerWake wake;
    std::optional<int> expected;
  };
  const std::vector<Case> cases = {
      {"the cancelled timer wakes at once", TimerWake::duringCancel, 7},
      {"the cancelled timer wakes later", TimerWake::afterCancel, 7},
      {"the deadline came first", TimerWake::beforeOperationEnds, std::nullopt},
  };
  for (const auto& c : cases) {
    auto race = std::make_shared<std::shared_ptr<DeadlineRace<int>>>();
    std::optional<std::optional<int>> received;
    runtime::UniqueFunction<void(runtime::Continuation<std::optional<int>>)> registrar =
        [race](runtime::Continuation<std::optional<int>> continuation) {
          *race = std::make_shared<DeadlineRace<int>>(std::move(continuation));
        };
    runtime::TaskBody waiter = [&received, registrar = std::move(registrar)]() mutable -> runtime::Async<void> {
      auto woken = co_await runtime::suspend<std::optional<int>>(std::move(registrar));
      if (woken) received = *woken;
    };
    runtime::spawn(env, env.mainActor(), "waiter", std::move(waiter));
    env.runUntilIdle();
    ASSERT_TRUE(*race) << c.name;

    auto& steps = **race;
    bool cancelled = false;
    const std::function<void()> cancelTimer = [&] {
      cancelled = true;
      if (c.wake == TimerWake::duringCancel) steps.timerWoke();
    };
    if (c.wake == TimerWake::beforeOperationEnds) steps.timerWoke();
    steps.operationFinished(7, cancelTimer);
    if (c.wake == TimerWake::afterCancel) steps.timerWoke();
    env.runUntilIdle();

    EXPECT_TRUE(cancelled) << c.name;
    ASSERT_TRUE(received) << c.name;
    EXPECT_EQ(*received, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zelvora
