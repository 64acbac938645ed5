// Acting on all windows at once: recovery at launch, the restore-all command, and restoring
// everything when the program ends.
#include <gtest/gtest.h>

#include <fstream>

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

HiddenWindowRecord recordOf(std::uint32_t windowID, std::int32_t pid, Point originalOrigin, Rect slot) {
  HiddenWindowRecord record;
  record.windowID = windowID;
  record.pid = pid;
  record.bundleID = "com.example.app";
  record.originalOrigin = originalOrigin;
  record.originalSize = Size{200, 150};
  record.hiddenSlotFrame = slot;
  record.hiddenOrigin = slot.origin;
  return record;
}

std::vector<std::uint32_t> idsOf(const std::vector<HiddenWindowRecord>& records) {
  std::vector<std::uint32_t> ids;
  for (const auto& record : records) ids.push_back(record.windowID);
  return ids;
}

class SourceHidingRecoveryTest : public testing::SourceHidingTest {
 protected:
  std::vector<std::uint32_t> movedWindows() const {
    std::vector<std::uint32_t> ids;
    for (const auto& [window, to] : manipulator->onMove.calls()) ids.push_back(window.id);
    return ids;
  }
};

TEST_F(SourceHidingRecoveryTest, NoRecordsCallsNoPort) {
  for (const bool emptyList : {false, true}) {
    SCOPED_TRACE(emptyList ? "an empty list" : "no file");
    if (emptyList) std::ofstream(store().fileURL()) << "[]";
    ASSERT_TRUE(run(manager->recoverFromCrash()));
    EXPECT_EQ(windows->onWindows.callCount(), 0u);
    EXPECT_EQ(stage->onArea.callCount(), 0u);
    EXPECT_EQ(manipulator->onRealDisplayBounds.callCount(), 0u);
    EXPECT_EQ(manipulator->onMove.callCount(), 0u);
  }
}

TEST_F(SourceHidingRecoveryTest, EachRecordIsKeptDroppedOrBroughtBackAsItsWindowStands) {
  const Rect slot(3000, 40, 200, 150);
  const HiddenWindowStore records = store();
  // 1: gone, its application still lists a window. 2: gone with its application.
  records.upsert(recordOf(1, 100, {100, 80}, slot));
  records.upsert(recordOf(2, 300, {100, 80}, slot));
  // 3: the id now names another application's window.
  records.upsert(recordOf(3, 100, {100, 80}, slot));
  // 4: at its slot with the stage gone; its original place is off every display.
  records.upsert(recordOf(4, 100, {2000, 500}, slot));
  // 5: already on a display, away from its slot.
  records.upsert(recordOf(5, 100, {100, 80}, slot));
  // 6: at its slot, back in its original place.
  records.upsert(recordOf(6, 100, {300, 200}, slot));
  windows->onWindows.answer({smallWindow(9, 100, {10, 10}), smallWindow(3, 400, {3005, 45}),
                             smallWindow(4, 100, {3010, 30}), smallWindow(5, 100, {400, 300}),
                             sourceWindow(6, 100, Rect(3000, 40, 180, 150))});
  stage->onArea.answer({});

  ASSERT_TRUE(run(manager->recoverFromCrash()));

  EXPECT_EQ(movedWindows(), (std::vector<std::uint32_t>{4, 6}));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls()[0]), (Point{1240, 500}));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls()[1]), (Point{300, 200}));
  ASSERT_EQ(manipulator->onResize.callCount(), 1u);
  EXPECT_EQ(std::get<1>(manipulator->onResize.calls().front()), (Size{200, 150}));
  EXPECT_EQ(idsOf(store().loadAll()), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(log.containing("崩溃兜底").size(), 3u);
  EXPECT_EQ(log.containing("都已不在").front(), "崩溃兜底：窗口 2 和应用 300 都已不在，删掉它的隐藏记录");
  EXPECT_EQ(log.containing("放回原位").front(), "崩溃兜底：将窗口 4 放回原位 (1240.0, 500.0)");
  EXPECT_FALSE(Access::isManaged(*manager, 4));
}

TEST_F(SourceHidingRecoveryTest, AMoveLandingMoreThanTwoPointsOffKeepsTheRecord) {
  struct Case {
    Point off;
    bool kept;
  };
  for (const Case c : {Case{{2, -2}, false}, Case{{3, 0}, true}, Case{{0, -3}, true}}) {
    SCOPED_TRACE(::testing::Message() << c.off.x << ", " << c.off.y);
    store().upsert(recordOf(7, 100, {100, 80}, Rect(3000, 40, 200, 150)));
    windows->onWindows.answer({smallWindow(7, 100, {3000, 40})});
    manipulator->onMove.answerNext(Rect(Point{100 + c.off.x, 80 + c.off.y}, Size{200, 150}));
    ASSERT_TRUE(run(manager->recoverFromCrash()));
    EXPECT_EQ(store().loadAll().size(), c.kept ? 1u : 0u);
    store().clear();
  }
}

TEST_F(SourceHidingRecoveryTest, WithoutARealDisplayEveryRecordOfAnExistingWindowIsKept) {
  store().upsert(recordOf(7, 100, {100, 80}, Rect(3000, 40, 200, 150)));
  windows->onWindows.answer({smallWindow(7, 100, {400, 300})});
  manipulator->onRealDisplayBounds.answer({});
  ASSERT_TRUE(run(manager->recoverFromCrash()));
  EXPECT_EQ(manipulator->onMove.callCount(), 0u);
  EXPECT_EQ(store().loadAll().size(), 1u);
}

TEST_F(SourceHidingRecoveryTest, RestoreAllRevealsTheIdleHiddenWindowsAndAnswersTheirAutoHidePins) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(bind(2, smallWindow(7, 100, {100, 80}), false));
  ASSERT_TRUE(bind(3, smallWindow(8, 100, {300, 90}), true));
  const int busy = *Access::beginOperation(*manager, 8);

  const auto switchedOff = runFor(manager->restoreAllHidden());

  ASSERT_TRUE(switchedOff);
  EXPECT_EQ(*switchedOff, (std::set<PinID>{pinNamed(1)}));
  EXPECT_FALSE(isHidden(7));
  EXPECT_EQ(manager->autoHidePinCount(7), 0);
  EXPECT_TRUE(isHidden(8));
  EXPECT_EQ(manager->autoHidePinCount(8), 1);
  Access::endOperation(*manager, busy, 8);
  env.runUntilIdle();
}

TEST_F(SourceHidingRecoveryTest, StoppingWaitsForARunningHideDropsLaterEventsAndPutsEverythingBack) {
  manager->start();
  ASSERT_TRUE(bind(1, smallWindow(8, 200, {300, 90}), false));
  Access::markExpanded(*manager, 8, Point{50, 60}, env.now());
  Access::registerEscape(*manager, 8);
  auto suppressed = std::make_shared<std::vector<std::set<PinID>>>();
  manager->observeSuppressedPins([suppressed](const std::set<PinID>& pins) { suppressed->push_back(pins); });
  manipulator->onMove.hold();
  auto hiding = start(manager->bindPin(pinNamed(2), smallWindow(7, 100, {100, 80}), true));
  env.runUntilIdle();
  ASSERT_EQ(manipulator->onMove.pendingCount(), 1u);

  auto stopped = start(manager->restoreAllAndStop());
  env.runUntilIdle();
  EXPECT_FALSE(*stopped);
  workspace->emit(WorkspaceEvent{WorkspaceEvent::AppActivated{100, false}});
  manipulator->onMove.hold(false);
  ASSERT_TRUE(manipulator->onMove.complete(Rect(1440, 40, 200, 150)));
  env.runUntilIdle();

  EXPECT_TRUE(*hiding);
  EXPECT_TRUE(*stopped);
  EXPECT_FALSE(Access::isManaged(*manager, 7));
  EXPECT_FALSE(Access::isManaged(*manager, 8));
  EXPECT_TRUE(store().loadAll().empty());
  EXPECT_FALSE(Access::hasEscape(*manager));
  ASSERT_FALSE(suppressed->empty());
  EXPECT_TRUE(suppressed->front().empty());
  // The window hidden meanwhile came back to its place, the expanded one to its original place.
  const auto moves = manipulator->onMove.calls();
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(std::get<1>(moves[moves.size() - 2]), (Point{100, 80}));
  EXPECT_EQ(std::get<1>(moves.back()), (Point{50, 60}));
  EXPECT_EQ(log.containing("切到前台").size(), 0u);
  ASSERT_GE(workspace->onSetTrackedPIDs.callCount(), 1u);
  EXPECT_TRUE(std::get<0>(workspace->onSetTrackedPIDs.calls().back()).empty());
  EXPECT_EQ(workspace->onStop.callCount(), 1u);

  EXPECT_TRUE(runFor(manager->restoreAllHidden()).value_or(std::set<PinID>{pinNamed(9)}).empty());
}

}  // namespace
}  // namespace zelvora
