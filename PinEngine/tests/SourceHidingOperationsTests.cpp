// Operations on managed windows: generations, busy marks and idle waiters, pending activations
// applied when an operation ends, and the verified move onto a stage slot.
#include <gtest/gtest.h>

#include "PinEngine/tests/SourceHidingTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Access = SourceHidingManagerTestAccess;
using Placement = SourceHidingManager::Placement;
using testing::pinNamed;
using testing::sourceWindow;

using SourceHidingOperationsTest = testing::SourceHidingTest;

TEST_F(SourceHidingOperationsTest, GenerationsAreHandedOutManagerWide) {
  ASSERT_TRUE(bind(1, sourceWindow(9), true));  // its hide takes generation 1
  ASSERT_TRUE(bind(2, sourceWindow(7), false));
  ASSERT_TRUE(bind(3, sourceWindow(8), false));
  EXPECT_EQ(Access::beginOperation(*manager, 7), 2);
  EXPECT_EQ(Access::beginOperation(*manager, 8), 3);
  EXPECT_EQ(Access::beginOperation(*manager, 99), std::nullopt);
  Access::endOperation(*manager, 2, 7);
  Access::endOperation(*manager, 3, 8);
}

TEST_F(SourceHidingOperationsTest, AWindowStaysBusyUntilItsNewestOperationEndsThenWaitersResumeInOrder) {
  ASSERT_TRUE(bind(1, sourceWindow(7), false));
  const int first = *Access::beginOperation(*manager, 7);
  const int second = *Access::beginOperation(*manager, 7);
  EXPECT_FALSE(Access::isCurrentOperation(*manager, first, 7));
  EXPECT_TRUE(Access::isCurrentOperation(*manager, second, 7));

  auto resumed = std::make_shared<std::vector<int>>();
  for (int waiter : {1, 2}) {
    spawnOnManager([this, resumed, waiter]() -> runtime::Async<void> {
      co_await Access::waitUntilIdle(manager, 7);
      resumed->push_back(waiter);
    });
  }
  env.runUntilIdle();
  Access::endOperation(*manager, first, 7);
  env.runUntilIdle();
  EXPECT_TRUE(Access::isBusy(*manager, 7));
  EXPECT_TRUE(resumed->empty());

  Access::endOperation(*manager, second, 7);
  env.runUntilIdle();
  EXPECT_FALSE(Access::isBusy(*manager, 7));
  EXPECT_EQ(*resumed, (std::vector<int>{1, 2}));
  // Waiting on an idle or unknown window returns at once.
  EXPECT_TRUE(run(Access::waitUntilIdle(manager, 7)));
  EXPECT_TRUE(run(Access::waitUntilIdle(manager, 99)));
}

TEST_F(SourceHidingOperationsTest, ACancelledWaiterStopsWaitingForABusyWindow) {
  ASSERT_TRUE(bind(1, sourceWindow(7), false));
  const int generation = *Access::beginOperation(*manager, 7);
  auto stopped = std::make_shared<bool>(false);
  runtime::TaskBody body = [this, stopped]() -> runtime::Async<void> {
    co_await Access::waitUntilIdle(manager, 7);
    *stopped = true;
  };
  runtime::TaskHandle waiter = runtime::spawn(env, manager->executor(), "cancelled waiter", std::move(body));
  env.runUntilIdle();
  EXPECT_FALSE(*stopped);
  waiter.cancel();
  env.runUntilIdle();
  EXPECT_TRUE(*stopped);
  EXPECT_TRUE(Access::isBusy(*manager, 7));
  Access::endOperation(*manager, generation, 7);
}

TEST_F(SourceHidingOperationsTest, EndingAnOperationForgetsAVisibleWindowWithoutPinsOnly) {
  ASSERT_TRUE(bind(1, sourceWindow(7), false));
  ASSERT_TRUE(bind(2, sourceWindow(8), false));
  ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  ASSERT_FALSE(Access::isManaged(*manager, 7));  // forgotten with its last pin

  const int generation = *Access::beginOperation(*manager, 8);
  Access::setPlacement(*manager, 8, Placement{Placement::RevealedForUse{{10, 10}}});
  Access::endOperation(*manager, generation, 8);
  EXPECT_TRUE(Access::isManaged(*manager, 8));
}

TEST_F(SourceHidingOperationsTest, MoveOntoStageAcceptsTwoPointsOffAndRetriesAtThree) {
  ASSERT_TRUE(bind(1, sourceWindow(7), false));
  const StageSlot slot{5, Rect(1440, 40, 800, 600)};
  struct Case {
    double offset;
    bool accepted;
  };
  for (const Case c : {Case{2, true}, Case{-2, true}, Case{3, false}, Case{-3, false}}) {
    SCOPED_TRACE(c.offset);
    manipulator->onMove.answerWith([c](const AppWindow& window, const Point& to) -> std::optional<Rect> {
      return Rect(Point{to.x + c.offset, to.y}, window.frame.size);
    });
    const std::size_t movesBefore = manipulator->onMove.callCount();
    auto answer = std::make_shared<std::optional<std::optional<Rect>>>();
    auto call = [this, slot, answer]() -> runtime::Async<void> {
      answer->emplace(co_await Access::moveOntoStage(manager, sourceWindow(7), slot));
    };
    start(call());
    env.runUntilIdle();
    if (c.accepted) {
      ASSERT_TRUE(answer->has_value());
      EXPECT_EQ(**answer, Rect(1440 + c.offset, 40, 800, 600));
      EXPECT_EQ(manipulator->onMove.callCount() - movesBefore, 1u);
      continue;
    }
    EXPECT_EQ(manipulator->onMove.callCount() - movesBefore, 1u);
    env.advance(249ms);
    EXPECT_EQ(manipulator->onMove.callCount() - movesBefore, 1u);
    env.advance(1ms);
    EXPECT_EQ(manipulator->onMove.callCount() - movesBefore, 2u);
    env.advance(250ms);
    EXPECT_EQ(manipulator->onMove.callCount() - movesBefore, 3u);
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE(answer->value().has_value());
  }
}

TEST_F(SourceHidingOperationsTest, MoveOntoStageAimsAtTheSlotsNewOriginAfterTheStageMovedIt) {
  ASSERT_TRUE(bind(1, sourceWindow(7), false));
  const StageSlot leased{5, Rect(1440, 40, 800, 600)};
  const StageSlot moved{5, Rect(-1920, 40, 800, 600)};
  stage->onSlots.answer({StageSlot{4, Rect(0, 0, 10, 10)}, moved});
  const auto reached = runFor(Access::moveOntoStage(manager, sourceWindow(7), leased));
  ASSERT_TRUE(reached && *reached);
  EXPECT_EQ(**reached, Rect(-1920, 40, 800, 600));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{-1920, 40}));
}

TEST_F(SourceHidingOperationsTest, DeferredActivationsAreAppliedWhenTheOperationEnds) {
  struct Case {
    const char* what;
    bool startHidden;
    bool frontmost;
    WorkspaceEvent event;
    bool hiddenAfter;
  };
  const Case cases[] = {
      {"left while revealed: hidden again", false, false, WorkspaceEvent{WorkspaceEvent::AppActivated{200, false}}, true},
      {"left, but frontmost again at the end: stays", false, true, WorkspaceEvent{WorkspaceEvent::AppActivated{200, false}}, false},
      {"came back while hidden: revealed", true, true, WorkspaceEvent{WorkspaceEvent::AppActivated{100, false}}, false},
      {"came back, but no longer frontmost: stays hidden", true, false, WorkspaceEvent{WorkspaceEvent::DockIconClicked{100}}, true},
  };
  // Small windows: the fake stage leases every slot afresh.
  const AppWindow window = sourceWindow(7, 100, Rect(100, 80, 200, 150));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(bind(1, window, true));
    ASSERT_TRUE(isHidden(7));
    if (!c.startHidden) {
      ASSERT_TRUE(runFor(Access::reveal(manager, 7, true)).value_or(false));
      ASSERT_FALSE(isHidden(7));
    }
    manipulator->onIsAppFrontmost.answer(c.frontmost);
    const int generation = *Access::beginOperation(*manager, 7);
    workspace->emit(c.event);
    env.runUntilIdle();
    Access::endOperation(*manager, generation, 7);
    env.runUntilIdle();
    EXPECT_EQ(isHidden(7), c.hiddenAfter);
    EXPECT_EQ(Access::pendingActivation(*manager, 7), std::nullopt);
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
    ASSERT_FALSE(Access::isManaged(*manager, 7));
  }
}

}  // namespace
}  // namespace zelvora
