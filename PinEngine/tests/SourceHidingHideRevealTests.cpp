// Hiding a source window on the stage and revealing it on a real display.
#include <gtest/gtest.h>

#include "PinEngine/tests/SourceHidingTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Access = SourceHidingManagerTestAccess;
using testing::pinNamed;
using testing::sourceWindow;

using SourceHidingHideRevealTest = testing::SourceHidingTest;

TEST_F(SourceHidingHideRevealTest, TheRecordIsWrittenBeforeTheFirstMoveAndTheWindowIsAnnouncedOnceOnItsSlot) {
  auto recordsAtFirstMove = std::make_shared<std::optional<std::vector<HiddenWindowRecord>>>();
  const HiddenWindowStore records = store();
  manipulator->onMove.answerWith([records, recordsAtFirstMove](const AppWindow& window, const Point& to) -> std::optional<Rect> {
    if (!*recordsAtFirstMove) *recordsAtFirstMove = records.loadAll();
    return Rect(to, window.frame.size);
  });
  ASSERT_TRUE(bind(1, sourceWindow(7), true));

  ASSERT_TRUE(*recordsAtFirstMove);
  ASSERT_EQ((*recordsAtFirstMove)->size(), 1u);
  const HiddenWindowRecord& record = (*recordsAtFirstMove)->front();
  EXPECT_EQ(record.windowID, 7u);
  EXPECT_EQ(record.pid, 100);
  EXPECT_EQ(record.originalOrigin, (Point{100, 80}));
  EXPECT_EQ(record.originalSize, (Size{800, 600}));
  EXPECT_EQ(record.hiddenSlotFrame, Rect(1440, 40, 800, 600));
  EXPECT_EQ(record.hiddenOrigin, (Point{1440, 40}));

  const auto placed = placementOf(7);
  ASSERT_TRUE(placed && placed->hidden());
  EXPECT_EQ(placed->hidden()->originalOrigin, (Point{100, 80}));
  EXPECT_FALSE(placed->hidden()->takenOver);
  EXPECT_EQ(capture->onSourceDidEnterStage.callCount(), 1u);
  EXPECT_EQ(manipulator->onYieldFrontmost.callCount(), 1u);
  EXPECT_EQ(log.containing("已藏进虚拟屏").front(),
            "窗口 7 已藏进虚拟屏（接管=false）：原位 (100, 80) 原大小 800×600 → (1440, 40) 800×600");
}

TEST_F(SourceHidingHideRevealTest, AMoveCountsAsDoneWithinTwoPointsOnEachAxis) {
  ASSERT_TRUE(bind(1, sourceWindow(7), false));
  struct Case {
    Point off;
    bool accepted;
  };
  for (const Case c : {Case{{2, -2}, true}, Case{{2.5, 0}, false}, Case{{0, -2.5}, false}}) {
    manipulator->onMove.answerNext(Rect(Point{300 + c.off.x, 200 + c.off.y}, Size{800, 600}));
    const auto reached = runFor(Access::moveAndVerify(manager, sourceWindow(7), Point{300, 200}));
    ASSERT_TRUE(reached);
    EXPECT_EQ(reached->has_value(), c.accepted) << c.off.x << ", " << c.off.y;
  }
}

TEST_F(SourceHidingHideRevealTest, RevealRestoresTheRecordedSizeOnlyWhenItIsMoreThanTwoPointsOff) {
  struct Case {
    const char* what;
    Size landed;
    std::optional<std::optional<Rect>> resizeAnswer;  // none: the default resize
    std::size_t resizes;
    std::string logLine;
  };
  const Case cases[] = {
      {"two points off on both sides", {202, 148}, std::nullopt, 0, ""},
      {"changed back", {150, 100}, std::nullopt, 1, "窗口 7 放回时大小变成了 150×100，已改回 200×150"},
      {"resize falls short", {150, 100}, std::optional<Rect>(Rect(100, 80, 150.5, 100)), 1,
       "窗口 7 放回后改不回原来的大小：要 200.0×150.0，实际 150.5×100.0"},
      {"resize answers nothing", {150, 100}, std::optional<Rect>(), 1,
       "窗口 7 放回后改不回原来的大小：要 200.0×150.0，实际 -1.0×-1.0"},
  };
  // Small windows: the fake stage leases every slot afresh.
  const AppWindow window = sourceWindow(7, 100, Rect(100, 80, 200, 150));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(bind(1, window, true));
    ASSERT_TRUE(isHidden(7));
    manipulator->onMove.answerNext(Rect(Point{100, 80}, c.landed));
    if (c.resizeAnswer) manipulator->onResize.answerNext(*c.resizeAnswer);
    const std::size_t resizesBefore = manipulator->onResize.callCount();
    const std::size_t linesBefore = log.lines().size();
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
    EXPECT_FALSE(Access::isManaged(*manager, 7));
    EXPECT_EQ(manipulator->onResize.callCount() - resizesBefore, c.resizes);
    std::vector<std::string> sizeLines;
    const auto lines = log.lines();
    for (std::size_t i = linesBefore; i < lines.size(); ++i) {
      if (lines[i].message.find("放回") != std::string::npos && lines[i].message.find("大小") != std::string::npos) {
        sizeLines.push_back(lines[i].message);
      }
    }
    if (c.logLine.empty()) {
      EXPECT_TRUE(sizeLines.empty());
    } else {
      ASSERT_EQ(sizeLines.size(), 1u);
      EXPECT_EQ(sizeLines[0], c.logLine);
    }
  }
}

TEST_F(SourceHidingHideRevealTest, AWindowWhoseOriginalCentreIsOnNoRealDisplayComesBackOnTheFirstOne) {
  const AppWindow window = sourceWindow(7, 100, Rect(-2000, -900, 800, 600));
  manipulator->onRealDisplayBounds.answer({Rect(0, 0, 1440, 900), Rect(1440, 0, 1920, 1080)});
  ASSERT_TRUE(bind(1, window, true));
  ASSERT_TRUE(isHidden(7));

  const auto revealed = runFor(Access::reveal(manager, 7, true));
  ASSERT_TRUE(revealed && *revealed);
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{0, 25}));
  const auto placed = placementOf(7);
  ASSERT_TRUE(placed && placed->revealedForUse());
  EXPECT_EQ(placed->revealedForUse()->originalOrigin, (Point{0, 25}));
  EXPECT_TRUE(store().loadAll().empty());
  EXPECT_EQ(stage->onRelease.callCount(), 1u);
  EXPECT_EQ(capture->onSourceWillLeaveStage.callCount(), 1u);
  EXPECT_EQ(log.containing("已放回真实屏").front(), "窗口 7 已放回真实屏 (0, 25) 800×600，继续自动隐藏=true");

  // Hidden again, it records the clamped place it was put back to.
  ASSERT_TRUE(run(manager->setAutoHide(true, pinNamed(1), std::nullopt)));
  ASSERT_TRUE(isHidden(7));
  EXPECT_EQ(store().loadAll().front().originalOrigin, (Point{0, 25}));
}

TEST_F(SourceHidingHideRevealTest, AHideThatFailsIsUndoneWithRecordAndSlotGivenBack) {
  // The move lands beside the slot every time; the move back works.
  manipulator->onMove.answerWith([](const AppWindow& window, const Point& to) -> std::optional<Rect> {
    if (to.x >= testing::FakeOffscreenStage::displayFrame.origin.x) return Rect(Point{to.x + 50, to.y}, window.frame.size);
    return Rect(to, window.frame.size);
  });
  auto bound = start(manager->bindPin(pinNamed(1), sourceWindow(7), true));
  env.advance(500ms);
  ASSERT_TRUE(*bound);
  EXPECT_FALSE(isHidden(7));
  EXPECT_TRUE(placementOf(7)->isVisible());
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
  EXPECT_TRUE(store().loadAll().empty());
  EXPECT_EQ(stage->onRelease.callCount(), 1u);
  EXPECT_EQ(capture->onSourceDidEnterStage.callCount(), 0u);
  EXPECT_EQ(manipulator->onYieldFrontmost.callCount(), 0u);
  EXPECT_EQ(log.containing("藏起失败").front(), "窗口 7 藏起失败（接管=false），已退回 (100, 80) 800×600");
}

TEST_F(SourceHidingHideRevealTest, AHideThatCanBeNeitherConfirmedNorUndoneKeepsItsSlotUntilALaterReveal) {
  manipulator->onMove.answer(std::nullopt);
  std::vector<HiddenSourcesSnapshot> snapshots;
  manager->observeHiddenSources([&](const HiddenSourcesSnapshot& snapshot) { snapshots.push_back(snapshot); });
  auto bound = start(manager->bindPin(pinNamed(1), sourceWindow(7), true));
  env.advance(500ms);
  ASSERT_TRUE(*bound);

  EXPECT_TRUE(Access::hasUnconfirmedHide(*manager, 7));
  EXPECT_TRUE(placementOf(7)->isVisible());
  ASSERT_EQ(store().loadAll().size(), 1u);
  EXPECT_EQ(stage->onRelease.callCount(), 0u);
  EXPECT_EQ(snapshots.back(), (HiddenSourcesSnapshot{1, {pinNamed(1)}}));
  const auto errors = log.containing("也退不回");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "窗口 7 藏起失败，也退不回 (100, 80)，保留格子等待重试");

  manipulator->onMove.answerWith([](const AppWindow& window, const Point& to) -> std::optional<Rect> {
    return Rect(to, window.frame.size);
  });
  const StageSlot slot = *Access::unconfirmedSlot(*manager, 7);
  const auto revealed = runFor(Access::reveal(manager, 7, false));
  ASSERT_TRUE(revealed && *revealed);
  EXPECT_FALSE(Access::hasUnconfirmedHide(*manager, 7));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
  EXPECT_TRUE(store().loadAll().empty());
  ASSERT_EQ(stage->onRelease.callCount(), 1u);
  EXPECT_EQ(std::get<0>(stage->onRelease.calls()[0]), slot);
  EXPECT_EQ(snapshots.back(), HiddenSourcesSnapshot::empty());
}

TEST_F(SourceHidingHideRevealTest, NothingIsHiddenWithoutTheAccessibilityPermission) {
  manipulator->accessibilityPermitted = false;
  ASSERT_TRUE(bind(1, sourceWindow(7), true));
  EXPECT_FALSE(isHidden(7));
  EXPECT_EQ(stage->onReserve.callCount(), 0u);
  EXPECT_EQ(manipulator->onMove.callCount(), 0u);
}

TEST_F(SourceHidingHideRevealTest, AWindowTooLargeForTheStageStaysWhereItIs) {
  ASSERT_TRUE(bind(1, sourceWindow(7, 100, Rect(0, 0, 3000, 2000)), true));
  EXPECT_FALSE(isHidden(7));
  EXPECT_FALSE(Access::isBusy(*manager, 7));
  EXPECT_EQ(manipulator->onMove.callCount(), 0u);
  EXPECT_TRUE(store().loadAll().empty());
}

TEST_F(SourceHidingHideRevealTest, AnExistingRecordOfTheSameWindowKeepsItsOriginalPlaceAndSize) {
  HiddenWindowRecord earlier{7, 100, std::string("com.example.app"), Point{5, 30}, Size{640, 480},
                             Rect(1440, 40, 800, 600), Point{1440, 40}, Date{}};
  ASSERT_TRUE(store().upsert(earlier));
  ASSERT_TRUE(bind(1, sourceWindow(7), true));
  ASSERT_TRUE(isHidden(7));
  const auto records = store().loadAll();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].originalOrigin, (Point{5, 30}));
  EXPECT_EQ(records[0].originalSize, (Size{640, 480}));
  EXPECT_EQ(placementOf(7)->hidden()->originalOrigin, (Point{5, 30}));
}

TEST_F(SourceHidingHideRevealTest, AUserWhoSwitchedBackDuringTheHideKeepsTheFrontmostPosition) {
  manipulator->onMove.hold();
  auto finished = start(manager->bindPin(pinNamed(1), sourceWindow(7, 100), true));
  env.runUntilIdle();
  ASSERT_EQ(manipulator->onMove.pendingCount(), 1u);
  workspace->emit(WorkspaceEvent{WorkspaceEvent::AppActivated{100, false}});
  env.runUntilIdle();
  manipulator->onMove.hold(false);
  manipulator->onMove.complete(Rect(1440, 40, 800, 600));
  env.runUntilIdle();
  ASSERT_TRUE(*finished);
  EXPECT_TRUE(isHidden(7));
  EXPECT_EQ(manipulator->onYieldFrontmost.callCount(), 0u);
}

}  // namespace
}  // namespace zelvora
