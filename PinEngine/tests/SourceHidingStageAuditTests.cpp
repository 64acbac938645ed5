// The stage audit: scheduling while something is hidden, moving foreign windows off the stage and
// re-slotting hidden windows that strayed.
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

AppWindow foreignWindow(std::uint32_t id, Rect frame, bool isOnScreen = true, bool isDesktopWidget = false) {
  return AppWindow(id, 900, std::string("com.example.other"), "Other", std::string("Other"), frame, isOnScreen,
                   isDesktopWidget);
}

// Window 7 hides in the first slot, (1440, 40) 200×150.
const Rect firstSlot(1440, 40, 200, 150);

class SourceHidingStageAuditTest : public testing::SourceHidingTest {
 protected:
  // Hides window 7 and lets its settling time pass.
  void hideSettled() {
    ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
    ASSERT_TRUE(isHidden(7));
    env.advance(1600ms);
    env.runUntilIdle();
  }
  std::vector<std::uint32_t> movedSince(std::size_t skipped) const {
    std::vector<std::uint32_t> ids;
    const auto calls = manipulator->onMove.calls();
    for (std::size_t i = skipped; i < calls.size(); ++i) ids.push_back(std::get<0>(calls[i]).id);
    return ids;
  }
};

TEST_F(SourceHidingStageAuditTest, TheAuditRunsEveryIntervalOnlyWhileSomethingIsHidden) {
  EXPECT_FALSE(manager->isStageAuditScheduled());
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  EXPECT_TRUE(manager->isStageAuditScheduled());

  env.advance(2900ms);
  env.runUntilIdle();
  EXPECT_EQ(windows->onWindows.callCount(), 0u);
  env.advance(100ms);
  env.runUntilIdle();
  EXPECT_EQ(windows->onWindows.callCount(), 1u);
  env.advance(3s);
  env.runUntilIdle();
  EXPECT_EQ(windows->onWindows.callCount(), 2u);

  ASSERT_TRUE(runFor(Access::reveal(manager, 7, false)).value_or(false));
  EXPECT_FALSE(manager->isStageAuditScheduled());
  env.advance(6s);
  env.runUntilIdle();
  EXPECT_EQ(windows->onWindows.callCount(), 2u);
}

TEST_F(SourceHidingStageAuditTest, WithoutAnIntervalTheAuditIsNeverScheduled) {
  manager = makeManager(SourceHidingTiming::immediate());
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(isHidden(7));
  EXPECT_FALSE(manager->isStageAuditScheduled());
}

TEST_F(SourceHidingStageAuditTest, OnlyForeignWindowsOnScreenOverTheStageGoToTheFirstRealDisplay) {
  hideSettled();
  windows->onWindows.answer({
      smallWindow(7, 100, firstSlot.origin),
      foreignWindow(20, Rect(1700, 100, 200, 150)),
      foreignWindow(21, Rect(2000, 300, 300, 200)),
      foreignWindow(22, Rect(2400, 300, 300, 200), false),
      foreignWindow(23, Rect(2800, 300, 300, 200), true, true),
      foreignWindow(24, Rect(300, 300, 300, 200)),
  });
  manipulator->onRealDisplayBounds.answer({Rect(0, 0, 1440, 900), Rect(-1280, 0, 1280, 800)});
  const std::size_t moves = manipulator->onMove.callCount();

  ASSERT_TRUE(run(manager->auditStage()));

  EXPECT_EQ(movedSince(moves), (std::vector<std::uint32_t>{20, 21}));
  for (std::size_t i = moves; i < manipulator->onMove.callCount(); ++i) {
    EXPECT_EQ(std::get<1>(manipulator->onMove.calls()[i]), (Point{40, 60}));
  }
  EXPECT_EQ(log.containing("闯入舞台").front(), "外来窗口 20（com.example.other）闯入舞台，已挪回真实屏 (40.0, 60.0)");
  EXPECT_TRUE(isHidden(7));
}

TEST_F(SourceHidingStageAuditTest, AForeignWindowThatCannotBeMovedIsLogged) {
  hideSettled();
  windows->onWindows.answer({smallWindow(7, 100, firstSlot.origin), foreignWindow(20, Rect(1700, 100, 200, 150))});
  manipulator->onMove.answer(std::nullopt);
  ASSERT_TRUE(run(manager->auditStage()));
  EXPECT_EQ(log.containing("挪不动").front(), "外来窗口 20 闯入舞台，挪不动");
}

TEST_F(SourceHidingStageAuditTest, AHiddenWindowMoreThanTwoPointsBeyondItsSlotGoesToAFreshSlot) {
  struct Case {
    const char* what;
    Rect reported;
    bool repaired;
  };
  const Case cases[] = {
      {"two points beyond on every side", firstSlot.insetBy(-2, -2), false},
      {"three points to the left", firstSlot.offsetBy(-3, 0), true},
      {"three points down", firstSlot.offsetBy(0, 3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage = std::make_shared<testing::FakeOffscreenStage>(env);
    manager = makeManager(SourceHidingTiming::defaults());
    hideSettled();
    windows->onWindows.answer({sourceWindow(7, 100, c.reported)});
    const std::size_t moves = manipulator->onMove.callCount();

    ASSERT_TRUE(run(manager->auditStage()));

    EXPECT_EQ(manipulator->onMove.callCount() > moves, c.repaired);
    const auto placed = placementOf(7);
    ASSERT_TRUE(placed && placed->hidden());
    EXPECT_EQ(placed->hidden()->slot.id, c.repaired ? 2u : 1u);
    if (c.repaired) {
      EXPECT_EQ(store().loadAll().front().hiddenSlotFrame, Rect(1640, 40, 200, 150));
      EXPECT_EQ(log.containing("已换到新格子").back(), "窗口 7 偏出舞台格子，已换到新格子 2");
    }
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  }
}

TEST_F(SourceHidingStageAuditTest, StrayedWindowsGoFirstAndOverlapsAreJudgedAgainstFramesAlreadyRepaired) {
  const Rect secondSlot = firstSlot.offsetBy(200, 0);
  struct Case {
    const char* what;
    Rect leaseOf8;  // where the stage says window 8's slot is
    Rect frameOf8;
    std::vector<std::uint32_t> moved;
  };
  const Case cases[] = {
      {"side by side, touching", secondSlot, secondSlot, {}},
      {"a slot two points over the other", firstSlot.offsetBy(198, 0), firstSlot.offsetBy(198, 0), {}},
      // The first of the two is moved; the second, judged against its new frame, stays.
      {"a slot three points over the other", firstSlot.offsetBy(197, 0), firstSlot.offsetBy(197, 0), {7}},
      // Window 8 strayed onto window 7: it goes first, and window 7 no longer lies under anything.
      {"strayed onto the other", secondSlot, firstSlot, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage = std::make_shared<testing::FakeOffscreenStage>(env);
    manager = makeManager(SourceHidingTiming::defaults());
    ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
    ASSERT_TRUE(bind(2, smallWindow(8, 101, {400, 80}), true));
    ASSERT_TRUE(isHidden(7) && isHidden(8));
    env.advance(1600ms);
    env.runUntilIdle();
    stage->onSlots.answer({StageSlot{1, firstSlot}, StageSlot{2, c.leaseOf8}});
    windows->onWindows.answer({sourceWindow(7, 100, firstSlot), sourceWindow(8, 101, c.frameOf8)});
    const std::size_t moves = manipulator->onMove.callCount();

    ASSERT_TRUE(run(manager->auditStage()));

    EXPECT_EQ(movedSince(moves), c.moved);
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(2))));
  }
}

TEST_F(SourceHidingStageAuditTest, StoppingDuringAPassPutsTheWindowBackAndThePassMovesNothingAfterIt) {
  hideSettled();
  windows->onWindows.answer({sourceWindow(7, 100, firstSlot.offsetBy(-50, 0))});
  windows->onWindows.hold();
  auto audit = start(manager->auditStage());
  env.runUntilIdle();
  ASSERT_EQ(windows->onWindows.pendingCount(), 1u);

  auto stopped = start(manager->restoreAllAndStop());
  env.runUntilIdle();
  windows->onWindows.hold(false);
  ASSERT_TRUE(windows->onWindows.complete({sourceWindow(7, 100, firstSlot.offsetBy(-50, 0))}));
  env.runUntilIdle();

  EXPECT_TRUE(*audit && *stopped);
  EXPECT_FALSE(Access::isManaged(*manager, 7));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
  EXPECT_TRUE(log.containing("已换到新格子").empty());
}

TEST_F(SourceHidingStageAuditTest, BusySettlingAndExpandedWindowsAreLeftAlone) {
  struct Case {
    const char* what;
    bool busy;
    bool settling;
    bool expanded;
  };
  const Case cases[] = {
      {"busy", true, false, false},
      {"settling", false, true, false},
      {"expanded", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage = std::make_shared<testing::FakeOffscreenStage>(env);
    manager = makeManager(SourceHidingTiming::defaults());
    ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
    if (!c.settling) env.advance(1600ms);
    std::optional<int> busy;
    if (c.busy) busy = Access::beginOperation(*manager, 7);
    if (c.expanded) Access::markExpanded(*manager, 7, Point{100, 80}, env.now());
    windows->onWindows.answer({sourceWindow(7, 100, firstSlot.offsetBy(-50, 0))});
    const std::size_t moves = manipulator->onMove.callCount();

    ASSERT_TRUE(run(manager->auditStage()));

    EXPECT_EQ(manipulator->onMove.callCount(), moves);
    EXPECT_TRUE(log.containing("不在自己的格子里").empty());
    if (busy) Access::endOperation(*manager, *busy, 7);
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  }
}

TEST_F(SourceHidingStageAuditTest, AStrayedWindowWithoutAFreeSlotIsRevealed) {
  hideSettled();
  windows->onWindows.answer({sourceWindow(7, 100, firstSlot.offsetBy(-50, 0))});
  stage->onReserve.answer(unexpected(StageError::creationFailed));

  ASSERT_TRUE(run(manager->auditStage()));

  EXPECT_FALSE(isHidden(7));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
  EXPECT_EQ(log.containing("不在自己的格子里").front(),
            "窗口 7 不在自己的格子里（偏出=true 压住别人=false）：实际 (1390, 40) 200×150，格子 (1440, 40) 200×150");
  EXPECT_EQ(log.containing("换不了新格子").front(), "隐藏失败：窗口 7 偏出舞台格子且换不了新格子，放回原位");
}

}  // namespace
}  // namespace zelvora
