#include "PinEngine/StageCaptureTransitions.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinEngine/tests/HidingTestLog.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::Done;

class StageCaptureTransitionsTest : public ::testing::Test {
 protected:
  runtime::TestEnv env;
  testing::RecordingLog log;
  std::shared_ptr<testing::FakeOffstageCaptureControl> control =
      std::make_shared<testing::FakeOffstageCaptureControl>(env);
  StageCaptureTransitions transitions{env, control, 1s, log.engineLog()};

  std::size_t enters() const { return control->onSourceDidEnterStage.callCount(); }
  std::size_t leaves() const { return control->onSourceWillLeaveStage.callCount(); }

  // Awaits what leave() gave in a task of its own; the flag turns true when it has finished.
  std::shared_ptr<bool> awaitInTask(StageCaptureTransitions::Pending pending) {
    auto finished = std::make_shared<bool>(false);
    runtime::TaskBody body = [pending, finished]() -> runtime::Async<void> {
      co_await pending.finished();
      *finished = true;
    };
    runtime::spawn(env, env.mainActor(), "await leave", std::move(body));
    return finished;
  }
};

TEST_F(StageCaptureTransitionsTest, AnnouncesAWindowOncePerStay) {
  transitions.enter(7);
  transitions.enter(7);
  env.runUntilIdle();
  EXPECT_EQ(enters(), 1u);

  auto leave = transitions.leave(7);
  ASSERT_TRUE(leave.has_value());
  env.runUntilIdle();
  transitions.enter(7);
  env.runUntilIdle();
  EXPECT_EQ(enters(), 2u);
  EXPECT_EQ(leaves(), 1u);
}

TEST_F(StageCaptureTransitionsTest, LeaveOfAWindowNeverAnnouncedWithNothingInFlightGivesNothing) {
  EXPECT_FALSE(transitions.leave(7).has_value());
  env.runUntilIdle();
  EXPECT_EQ(leaves(), 0u);
  EXPECT_EQ(env.aliveTaskCount(), 0u);
}

TEST_F(StageCaptureTransitionsTest, LeaveWaitsForAnEnterThatAnswersInTime) {
  control->onSourceDidEnterStage.hold();
  transitions.enter(7);
  env.runUntilIdle();
  auto finished = awaitInTask(*transitions.leave(7));
  env.advance(900ms);
  EXPECT_EQ(leaves(), 0u);
  EXPECT_FALSE(*finished);

  control->onSourceDidEnterStage.complete(Done{});
  env.runUntilIdle();
  EXPECT_EQ(leaves(), 1u);
  EXPECT_TRUE(*finished);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StageCaptureTransitionsTest, SilentEnterIsOvertakenAfterTheLimitAndRepairedWhenItReturns) {
  control->onSourceDidEnterStage.hold();
  transitions.enter(7);
  env.runUntilIdle();
  auto finished = awaitInTask(*transitions.leave(7));
  env.advance(999ms);
  EXPECT_EQ(leaves(), 0u);
  env.advance(1ms);
  EXPECT_EQ(leaves(), 1u);
  EXPECT_TRUE(*finished);
  const auto errors = log.containing("的上一条进出通知");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "窗口 7 的上一条进出通知 1.0 seconds 内没返回，不再等它，先通知离开");
  EXPECT_EQ(log.lines()[0].level, foundation::LogLevel::error);

  control->onSourceDidEnterStage.complete(Done{});
  env.runUntilIdle();
  EXPECT_EQ(leaves(), 2u);
  const auto repairs = log.containing("迟到的进入通知");
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0], "窗口 7 迟到的进入通知返回时已离开虚拟屏，补发离开");
}

TEST_F(StageCaptureTransitionsTest, OvertakenEnterOfAWindowAnnouncedAgainIsNotRepaired) {
  control->onSourceDidEnterStage.hold();
  transitions.enter(7);
  env.runUntilIdle();
  (void)transitions.leave(7);
  env.advance(1s);
  transitions.enter(7);  // queued behind the leave, held like the first
  env.runUntilIdle();

  ASSERT_TRUE(control->onSourceDidEnterStage.complete(Done{}));
  env.runUntilIdle();
  ASSERT_TRUE(control->onSourceDidEnterStage.complete(Done{}));
  env.runUntilIdle();
  EXPECT_EQ(leaves(), 1u);
  EXPECT_TRUE(log.containing("迟到的进入通知").empty());
}

TEST_F(StageCaptureTransitionsTest, NoticesOfDifferentWindowsNeverWaitForEachOther) {
  control->onSourceDidEnterStage.hold();
  transitions.enter(1);
  env.runUntilIdle();
  control->onSourceDidEnterStage.hold(false);
  transitions.enter(2);
  env.runUntilIdle();
  auto finished = awaitInTask(*transitions.leave(2));
  env.runUntilIdle();
  EXPECT_TRUE(*finished);
  ASSERT_EQ(leaves(), 1u);
  EXPECT_EQ(std::get<0>(control->onSourceWillLeaveStage.calls()[0]), 2u);

  control->onSourceDidEnterStage.complete(Done{});
  env.runUntilIdle();
}

TEST_F(StageCaptureTransitionsTest, SecondLeaveWaitsForTheFirstAtMostTheLimit) {
  transitions.enter(7);
  env.runUntilIdle();
  control->onSourceWillLeaveStage.hold();
  (void)transitions.leave(7);
  env.runUntilIdle();
  auto second = transitions.leave(7);
  ASSERT_TRUE(second.has_value());
  auto finished = awaitInTask(*second);
  env.advance(999ms);
  EXPECT_FALSE(*finished);
  env.advance(1ms);
  EXPECT_TRUE(*finished);
  EXPECT_EQ(leaves(), 1u);  // the second one sends nothing

  control->onSourceWillLeaveStage.complete(Done{});
  env.runUntilIdle();
}

TEST_F(StageCaptureTransitionsTest, WithoutACaptureControlNothingHappens) {
  StageCaptureTransitions inert(env, nullptr, 1s, log.engineLog());
  inert.enter(7);
  EXPECT_FALSE(inert.leave(7).has_value());
  env.runUntilIdle();
  EXPECT_EQ(env.aliveTaskCount(), 0u);
}

}  // namespace
}  // namespace zelvora
