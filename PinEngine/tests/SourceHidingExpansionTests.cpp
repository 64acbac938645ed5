// Expanding a hidden source in place over its pin, and collapsing it again.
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

// The pinned region (50, 40) 100×60 of a 200×150 window, under a pin centred on (700, 400): the
// window goes to (600, 330).
const Rect targetRegion(50, 40, 100, 60);
const Rect pinFrame(650, 370, 100, 60);
const Point expandedAt{600, 330};

class SourceHidingExpansionTest : public testing::SourceHidingTest {
 protected:
  bool expand(int pin, const AppWindow& window) {
    return run(manager->expandInPlace(pinNamed(pin), window, targetRegion, pinFrame));
  }
  std::vector<std::set<PinID>> suppressedSent() const { return *suppressed_; }
  void watchSuppressedPins() {
    manager->observeSuppressedPins([sent = suppressed_](const std::set<PinID>& pins) { sent->push_back(pins); });
  }

 private:
  std::shared_ptr<std::vector<std::set<PinID>>> suppressed_ = std::make_shared<std::vector<std::set<PinID>>>();
};

TEST_F(SourceHidingExpansionTest, AnUnboundPinIsBoundWithoutAutoHideThenItsHiddenSourceExpands) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(isHidden(7));
  watchSuppressedPins();

  ASSERT_TRUE(expand(2, smallWindow(7, 100, {100, 80})));

  EXPECT_EQ(manager->pinCount(7), 2);
  EXPECT_EQ(manager->autoHidePinCount(7), 1);
  const auto placed = placementOf(7);
  ASSERT_TRUE(placed && placed->expanded());
  EXPECT_EQ(placed->expanded()->originalOrigin, (Point{100, 80}));
  EXPECT_EQ(placed->expanded()->expandedOrigin, expandedAt);
  EXPECT_TRUE(store().loadAll().empty());
  EXPECT_EQ(stage->onRelease.callCount(), 1u);
  EXPECT_TRUE(Access::hasEscape(*manager));
  ASSERT_EQ(manipulator->onActivate.callCount(), 1u);
  EXPECT_EQ(std::get<0>(manipulator->onActivate.calls().front()).frame.origin, expandedAt);
  ASSERT_FALSE(suppressedSent().empty());
  EXPECT_EQ(suppressedSent().back(), (std::set<PinID>{pinNamed(1), pinNamed(2)}));
  EXPECT_EQ(Access::expandedAt(*manager, 7), env.now());
}

TEST_F(SourceHidingExpansionTest, ExpandingAnotherSourceCollapsesTheExpandedOneFirstWithoutYieldingFocus) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  ASSERT_TRUE(bind(2, smallWindow(8, 200, {300, 90}), false));
  ASSERT_TRUE(expand(1, smallWindow(7, 100, {100, 80})));
  ASSERT_TRUE(placementOf(7)->expanded());

  ASSERT_TRUE(expand(2, smallWindow(8, 200, {300, 90})));

  EXPECT_TRUE(placementOf(7)->isVisible());
  EXPECT_TRUE(placementOf(8)->expanded());
  const auto moves = manipulator->onMove.calls();
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(std::get<0>(moves[1]).id, 7u);
  EXPECT_EQ(std::get<1>(moves[1]), (Point{100, 80}));
  EXPECT_EQ(manipulator->onYieldFrontmost.callCount(), 0u);
}

TEST_F(SourceHidingExpansionTest, StoppingDuringAnExpansionPutsTheWindowBackWhereItWas) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(isHidden(7));
  manipulator->onMove.hold();
  auto expanding = start(manager->expandInPlace(pinNamed(1), smallWindow(7, 100, {100, 80}), targetRegion, pinFrame));
  env.runUntilIdle();
  ASSERT_EQ(manipulator->onMove.pendingCount(), 1u);

  auto stopped = start(manager->restoreAllAndStop());
  env.runUntilIdle();
  EXPECT_FALSE(*stopped) << "it waits for the running expansion";
  manipulator->onMove.hold(false);
  ASSERT_TRUE(manipulator->onMove.complete(Rect(expandedAt, Size{200, 150})));
  env.runUntilIdle();

  EXPECT_TRUE(*expanding && *stopped);
  EXPECT_FALSE(Access::isManaged(*manager, 7));
  EXPECT_FALSE(Access::hasEscape(*manager));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
  EXPECT_TRUE(store().loadAll().empty());
}

TEST_F(SourceHidingExpansionTest, TwoFailedMovesAQuarterSecondApartLeaveTheBookkeepingAlone) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  const auto recordsBefore = store().loadAll();
  const auto placementBefore = placementOf(7);
  const std::size_t enters = capture->onSourceDidEnterStage.callCount();
  const std::size_t moves = manipulator->onMove.callCount();
  manipulator->onMove.answer(std::nullopt);

  auto expanding = start(manager->expandInPlace(pinNamed(1), smallWindow(7, 100, {100, 80}), targetRegion, pinFrame));
  env.runUntilIdle();
  EXPECT_EQ(manipulator->onMove.callCount(), moves + 1);
  env.advance(249ms);
  env.runUntilIdle();
  EXPECT_EQ(manipulator->onMove.callCount(), moves + 1);
  env.advance(1ms);
  env.runUntilIdle();
  EXPECT_EQ(manipulator->onMove.callCount(), moves + 2);
  EXPECT_TRUE(*expanding);

  EXPECT_EQ(placementOf(7), placementBefore);
  EXPECT_EQ(store().loadAll(), recordsBefore);
  EXPECT_EQ(stage->onRelease.callCount(), 0u);
  EXPECT_FALSE(Access::hasEscape(*manager));
  EXPECT_FALSE(Access::isBusy(*manager, 7));
  EXPECT_EQ(capture->onSourceDidEnterStage.callCount(), enters + 1);
}

TEST_F(SourceHidingExpansionTest, CollapsingPutsTheWindowBackOrHidesItWhileAnAutoHidePinRemains) {
  struct Case {
    const char* what;
    bool autoHide;
  };
  for (const Case c : {Case{"no auto-hide pin", false}, Case{"an auto-hide pin", true}}) {
    SCOPED_TRACE(c.what);
    stage = std::make_shared<testing::FakeOffscreenStage>(env);
    manager = makeManager(SourceHidingTiming::defaults());
    ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), c.autoHide));
    ASSERT_TRUE(expand(1, smallWindow(7, 100, {100, 80})));
    ASSERT_TRUE(placementOf(7)->expanded());

    ASSERT_TRUE(run(manager->collapseExpanded(7, false)));

    EXPECT_EQ(isHidden(7), c.autoHide);
    EXPECT_EQ(placementOf(7)->isVisible(), !c.autoHide);
    if (!c.autoHide) {
      EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
    }
    EXPECT_FALSE(Access::hasEscape(*manager));
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  }
}

TEST_F(SourceHidingExpansionTest, EscapeCollapsesTheWindowThenYieldsTheFront) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  ASSERT_TRUE(expand(1, smallWindow(7, 100, {100, 80})));
  const std::size_t yields = manipulator->onYieldFrontmost.callCount();

  hotkeys->press(Hotkey::escapeKey);
  env.runUntilIdle();

  EXPECT_TRUE(placementOf(7)->isVisible());
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
  ASSERT_EQ(manipulator->onYieldFrontmost.callCount(), yields + 1);
  EXPECT_EQ(std::get<0>(manipulator->onYieldFrontmost.calls().back()), 100);
  EXPECT_FALSE(Access::hasEscape(*manager));
}

TEST_F(SourceHidingExpansionTest, AHiddenOrMinimisedApplicationIsBroughtBackBeforeTheMove) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), false));
  manipulator->onState.answer(WindowSystemState{Rect(100, 80, 200, 150), true, true, false});
  ASSERT_TRUE(expand(1, smallWindow(7, 100, {100, 80})));
  EXPECT_EQ(manipulator->onUnhideApp.callCount(), 1u);
  EXPECT_EQ(manipulator->onUnminimize.callCount(), 1u);
  EXPECT_TRUE(placementOf(7)->expanded());
}

}  // namespace
}  // namespace zelvora
