// The take-over of system hiding: hidden applications, minimised and put-away windows are parked
// on the stage instead.
#include <gtest/gtest.h>

#include "PinEngine/tests/SourceHidingTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Access = SourceHidingManagerTestAccess;
using testing::pinNamed;
using testing::sourceWindow;

AppWindow smallWindow(std::uint32_t id, std::int32_t pid, Point origin) {
  return sourceWindow(id, pid, Rect(origin, Size{200, 150}));
}

WindowSystemState stateOf(Rect frame, bool appHidden, bool minimized, bool orderedOut) {
  return WindowSystemState{frame, appHidden, minimized, orderedOut};
}

const WorkspaceEvent appHidden{WorkspaceEvent::AppHidden{100}};

class SourceHidingTakeOverTest : public testing::SourceHidingTest {
 protected:
  bool handle(WorkspaceEvent event) { return run(manager->handle(std::move(event))); }
  bool isTakenOver(std::uint32_t id) {
    const auto placed = placementOf(id);
    return placed && placed->hidden() && placed->hidden()->takenOver;
  }
  // Reports the application hidden until it is unhidden.
  void hideApplication() {
    auto unhidden = unhidden_;
    *unhidden = false;
    manipulator->onUnhideApp.answerWith([unhidden](std::int32_t) {
      *unhidden = true;
      return testing::Done{};
    });
    manipulator->onState.answerWith([unhidden](const AppWindow& window) -> std::optional<WindowSystemState> {
      return stateOf(window.frame, !*unhidden, false, false);
    });
  }

  // Reports the window minimised until it is brought out of the Dock.
  void minimiseUntilBroughtOut() {
    auto out = std::make_shared<bool>(false);
    manipulator->onUnminimize.answerWith([out](const AppWindow&) {
      *out = true;
      return testing::Done{};
    });
    manipulator->onState.answerWith([out](const AppWindow& window) -> std::optional<WindowSystemState> {
      return stateOf(window.frame, false, !*out, false);
    });
  }

 private:
  std::shared_ptr<bool> unhidden_ = std::make_shared<bool>(false);
};

TEST_F(SourceHidingTakeOverTest, AnApplicationWithAnUnpinnedOrdinaryWindowIsNotTakenOver) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  hideApplication();
  manipulator->onHasUnmanagedOrdinaryWindow.answer(true);

  ASSERT_TRUE(handle(appHidden));

  EXPECT_FALSE(isHidden(7));
  EXPECT_EQ(manipulator->onUnhideApp.callCount(), 0u);
  EXPECT_EQ(log.containing("不接管 ⌘H").front(), "不接管 ⌘H：pid=100 还有未钉住的普通窗口");
  ASSERT_EQ(manipulator->onHasUnmanagedOrdinaryWindow.callCount(), 1u);
  EXPECT_EQ(std::get<1>(manipulator->onHasUnmanagedOrdinaryWindow.calls().front()), (std::set<std::uint32_t>{7}));
}

TEST_F(SourceHidingTakeOverTest, AnApplicationWhoseOnlyPinnedWindowIsOnTheStageHasNoCandidate) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(handle(appHidden));
  EXPECT_EQ(log.containing("不接管 ⌘H").front(), "不接管 ⌘H：pid=100 没有可接管的窗口 [\"7:已在虚拟屏\"]");
}

TEST_F(SourceHidingTakeOverTest, TwoPinnedWindowsAreParkedTheApplicationUnhiddenOnceAndTheFrontYieldedOnce) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  ASSERT_TRUE(bind(2, smallWindow(8, 100, {300, 90}), false));
  hideApplication();

  auto done = start(manager->handle(appHidden));
  env.runUntilIdle();
  EXPECT_EQ(manipulator->onUnhideApp.callCount(), 1u);
  EXPECT_FALSE(*done);  // waiting for the application to settle after unhiding
  env.advance(400ms);
  env.runUntilIdle();

  EXPECT_TRUE(*done);
  EXPECT_TRUE(isTakenOver(7));
  EXPECT_TRUE(isTakenOver(8));
  EXPECT_EQ(manipulator->onUnhideApp.callCount(), 1u);
  EXPECT_EQ(manipulator->onYieldFrontmost.callCount(), 1u);
  EXPECT_FALSE(Access::isBusy(*manager, 7));
  EXPECT_FALSE(Access::isBusy(*manager, 8));
}

TEST_F(SourceHidingTakeOverTest, TheFrontIsNotYieldedWhenTheUserSwitchedBackMeanwhile) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  ASSERT_TRUE(bind(2, smallWindow(8, 100, {300, 90}), false));
  hideApplication();
  auto done = start(manager->handle(appHidden));
  env.runUntilIdle();

  manager->receive(WorkspaceEvent{WorkspaceEvent::AppActivated{100, false}});
  EXPECT_EQ(Access::pendingActivation(*manager, 7), "reveal");
  env.advance(400ms);
  env.runUntilIdle();

  EXPECT_TRUE(*done);
  EXPECT_EQ(manipulator->onYieldFrontmost.callCount(), 0u);
}

TEST_F(SourceHidingTakeOverTest, AWindowReportedWithinItsSettlingTimeIsLeftAloneOnlyWhenSettlingIsRespected) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  Access::setSettlingUntil(*manager, 7, env.now() + 1s);
  minimiseUntilBroughtOut();

  ASSERT_TRUE(run(manager->handlePinReportedHidden(pinNamed(1))));
  EXPECT_FALSE(isHidden(7));
  EXPECT_EQ(log.containing("不检查窗口").front(), "不检查窗口 7 是否被藏：受管=true 已在虚拟屏=false 忙=false 刚挪过=true");

  manager = makeManager(SourceHidingTiming::immediate());
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  Access::setSettlingUntil(*manager, 7, env.now() + 1s);
  minimiseUntilBroughtOut();
  ASSERT_TRUE(handle(WorkspaceEvent{WorkspaceEvent::WindowMinimized{100, 7u}}));
  EXPECT_TRUE(isTakenOver(7));
}

TEST_F(SourceHidingTakeOverTest, AMinimisedWindowGoesToItsSlotThenOutOfTheDockThenFinishesAfterTheSettle) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  auto movesAtUnminimize = std::make_shared<std::optional<std::size_t>>();
  auto out = std::make_shared<bool>(false);
  auto moveCalls = [this] { return manipulator->onMove.callCount(); };
  manipulator->onUnminimize.answerWith([out, movesAtUnminimize, moveCalls](const AppWindow&) {
    *movesAtUnminimize = moveCalls();
    *out = true;
    return testing::Done{};
  });
  manipulator->onState.answerWith([out](const AppWindow& window) -> std::optional<WindowSystemState> {
    return stateOf(window.frame, false, !*out, false);
  });

  auto done = start(manager->handle(WorkspaceEvent{WorkspaceEvent::WindowMinimized{100, std::nullopt}}));
  env.runUntilIdle();
  ASSERT_EQ(manipulator->onMove.callCount(), 1u);
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().front()), (Point{1440, 40}));
  EXPECT_EQ(*movesAtUnminimize, 1u);
  env.advance(599ms);
  env.runUntilIdle();
  EXPECT_FALSE(isHidden(7));
  env.advance(1ms);
  env.runUntilIdle();

  EXPECT_TRUE(*done);
  EXPECT_TRUE(isTakenOver(7));
  EXPECT_EQ(manipulator->onYieldFrontmost.callCount(), 1u);
}

TEST_F(SourceHidingTakeOverTest, APutAwayWindowIsParkedOnlyWhenReopeningBringsItBack) {
  struct Case {
    const char* what;
    bool comesBack;
  };
  for (const Case c : {Case{"stays put away", false}, Case{"comes back", true}}) {
    SCOPED_TRACE(c.what);
    stage = std::make_shared<testing::FakeOffscreenStage>(env);
    manager = makeManager(SourceHidingTiming::defaults());
    ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
    const Rect frame(100, 80, 200, 150);
    // Put away, still put away on the second look, then as the reopen left it.
    manipulator->onState.answerNext(stateOf(frame, false, false, true));
    manipulator->onState.answerNext(stateOf(frame, false, false, true));
    manipulator->onState.answerNext(stateOf(frame, false, false, !c.comesBack));
    manipulator->onState.answer(stateOf(frame, false, false, false));
    const std::size_t reopens = manipulator->onReopenInBackground.callCount();

    auto done = start(manager->handlePinReportedHidden(pinNamed(1)));
    env.runUntilIdle();
    env.advance(600ms);
    env.runUntilIdle();
    EXPECT_EQ(manipulator->onReopenInBackground.callCount(), reopens + 1);
    env.advance(400ms);
    env.runUntilIdle();
    env.advance(600ms);  // after the move onto the stage
    env.runUntilIdle();

    EXPECT_TRUE(*done);
    EXPECT_EQ(isTakenOver(7), c.comesBack);
    EXPECT_EQ(log.containing("后台重新打开后仍没回来").size(), 1u);
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  }
}

TEST_F(SourceHidingTakeOverTest, WithImmediateTimingNoStepWaits) {
  manager = makeManager(SourceHidingTiming::immediate());
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  ASSERT_TRUE(bind(2, smallWindow(8, 100, {300, 90}), false));
  hideApplication();
  ASSERT_TRUE(handle(appHidden));
  EXPECT_TRUE(isTakenOver(7));
  EXPECT_TRUE(isTakenOver(8));
}

}  // namespace
}  // namespace zelvora
