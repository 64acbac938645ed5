// Binding pins to their source windows, switching auto-hide, detaching pins and the watched
// applications.
#include <gtest/gtest.h>

#include "PinEngine/tests/SourceHidingTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Access = SourceHidingManagerTestAccess;
using Placement = SourceHidingManager::Placement;
using testing::pinNamed;
using testing::sourceWindow;

using SourceHidingBindingTest = testing::SourceHidingTest;

// Small windows: the fake stage leases every slot afresh.
AppWindow small(std::uint32_t id, std::int32_t pid = 100, Point origin = {100, 80}) {
  return sourceWindow(id, pid, Rect(origin, Size{200, 150}));
}

TEST_F(SourceHidingBindingTest, RebindingToTheSameWindowUpdatesTheSwitchAndHidesWhenItIsNowOn) {
  ASSERT_TRUE(bind(1, small(7), false));
  EXPECT_FALSE(isHidden(7));
  EXPECT_EQ(stage->onReserve.callCount(), 0u);

  ASSERT_TRUE(bind(1, small(7), true));
  EXPECT_TRUE(isHidden(7));
  EXPECT_EQ(manager->pinCount(7), 1);
  EXPECT_EQ(manager->autoHidePinCount(7), 1);

  ASSERT_TRUE(bind(1, small(7), false));  // only the switch changes: switching off is setAutoHide's
  EXPECT_TRUE(isHidden(7));
  EXPECT_EQ(manager->autoHidePinCount(7), 0);
}

TEST_F(SourceHidingBindingTest, APinMovedToAnotherWindowLeavesTheFirstAndPutsItBackBeforeTheSecondIsTouched) {
  ASSERT_TRUE(bind(1, small(7, 100, {10, 30}), true));
  ASSERT_TRUE(isHidden(7));
  const std::size_t movesBefore = manipulator->onMove.callCount();
  const std::size_t reservesBefore = stage->onReserve.callCount();

  ASSERT_TRUE(bind(1, small(8, 200, {300, 300}), true));
  EXPECT_FALSE(Access::isManaged(*manager, 7));
  EXPECT_TRUE(isHidden(8));
  const auto moves = manipulator->onMove.calls();
  ASSERT_EQ(moves.size() - movesBefore, 2u);
  EXPECT_EQ(std::get<0>(moves[movesBefore]).id, 7u);
  EXPECT_EQ(std::get<1>(moves[movesBefore]), (Point{10, 30}));  // A back in place first
  EXPECT_EQ(std::get<0>(moves[movesBefore + 1]).id, 8u);
  EXPECT_EQ(stage->onReserve.callCount() - reservesBefore, 1u);
}

TEST_F(SourceHidingBindingTest, ADesktopWidgetIsRefusedSilently) {
  AppWindow widget = small(7);
  widget.isDesktopWidget = true;
  ASSERT_TRUE(bind(1, widget, true));
  ASSERT_TRUE(run(manager->setAutoHide(true, pinNamed(2), widget)));
  EXPECT_FALSE(Access::isManaged(*manager, 7));
  EXPECT_EQ(env.aliveTaskCount(), 0u);  // not even the workspace reader started
  EXPECT_EQ(workspace->onSetTrackedPIDs.callCount(), 0u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SourceHidingBindingTest, TrackedApplicationsAreThoseOfWindowsWithPinsOrHidden) {
  ASSERT_TRUE(bind(1, small(7, 100), false));
  ASSERT_TRUE(bind(2, small(8, 200), false));
  EXPECT_EQ(std::get<0>(workspace->onSetTrackedPIDs.calls().back()), (std::set<std::int32_t>{100, 200}));
  ASSERT_TRUE(run(manager->unbindPin(pinNamed(2))));
  EXPECT_EQ(std::get<0>(workspace->onSetTrackedPIDs.calls().back()), (std::set<std::int32_t>{100}));
  ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  EXPECT_EQ(std::get<0>(workspace->onSetTrackedPIDs.calls().back()), (std::set<std::int32_t>{}));

  // A hidden window that could not be put back when its last pin left stays watched.
  ASSERT_TRUE(bind(3, small(9, 300), true));
  ASSERT_TRUE(isHidden(9));
  manipulator->onMove.answer(std::nullopt);
  ASSERT_TRUE(run(manager->unbindPin(pinNamed(3))));
  EXPECT_TRUE(isHidden(9));
  EXPECT_EQ(manager->pinCount(9), 0);
  EXPECT_EQ(std::get<0>(workspace->onSetTrackedPIDs.calls().back()), (std::set<std::int32_t>{300}));
}

TEST_F(SourceHidingBindingTest, SwitchingTheLastAutoHidePinOffRevealsTheWindow) {
  ASSERT_TRUE(bind(1, small(7), true));   // P
  ASSERT_TRUE(bind(2, small(7), false));  // Q
  ASSERT_TRUE(isHidden(7));
  EXPECT_EQ(manager->autoHidePinCount(7), 1);
  EXPECT_EQ(manager->pinCount(7), 2);

  ASSERT_TRUE(run(manager->setAutoHide(false, pinNamed(2), std::nullopt)));  // Q off again: nothing
  EXPECT_TRUE(isHidden(7));
  ASSERT_TRUE(run(manager->setAutoHide(false, pinNamed(1), std::nullopt)));
  ASSERT_TRUE(placementOf(7));
  EXPECT_TRUE(placementOf(7)->isVisible());
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
}

TEST_F(SourceHidingBindingTest, SettingAutoHideOfAnUnboundPinBindsItOnlyWithAFallbackWindow) {
  ASSERT_TRUE(run(manager->setAutoHide(true, pinNamed(1), std::nullopt)));
  EXPECT_EQ(env.aliveTaskCount(), 0u);
  ASSERT_TRUE(run(manager->setAutoHide(true, pinNamed(1), small(7))));
  EXPECT_TRUE(isHidden(7));
  EXPECT_EQ(manager->autoHidePinCount(7), 1);
  EXPECT_EQ(manager->autoHidePinCount(99), 0);
}

TEST_F(SourceHidingBindingTest, DetachingTheLastAutoHidingPinRevealsOnlyWhatAutoHideHid) {
  struct Case {
    const char* what;
    bool takenOver;
    bool hiddenAfter;
  };
  for (const Case c : {Case{"hidden for auto-hide", false, false}, Case{"hidden by a take-over", true, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(bind(1, small(7), true));
    ASSERT_TRUE(bind(2, small(7), false));
    const auto hidden = *placementOf(7)->hidden();
    Access::setPlacement(*manager, 7, Placement{Placement::Hidden{hidden.slot, hidden.originalOrigin, c.takenOver}});
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
    EXPECT_EQ(isHidden(7), c.hiddenAfter);
    EXPECT_EQ(manager->pinCount(7), 1);
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(2))));
    EXPECT_FALSE(Access::isManaged(*manager, 7));
  }
}

TEST_F(SourceHidingBindingTest, DetachingTheLastAutoHidingPinBringsBackAnUnconfirmedHide) {
  manipulator->onMove.answer(std::nullopt);
  auto bound = start(manager->bindPin(pinNamed(1), small(7), true));
  env.advance(500ms);
  ASSERT_TRUE(*bound);
  ASSERT_TRUE(bind(2, small(7), false));
  ASSERT_TRUE(Access::hasUnconfirmedHide(*manager, 7));
  ASSERT_TRUE(placementOf(7)->isVisible());

  manipulator->onMove.answerWith([](const AppWindow& window, const Point& to) -> std::optional<Rect> {
    return Rect(to, window.frame.size);
  });
  ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  EXPECT_FALSE(Access::hasUnconfirmedHide(*manager, 7));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{100, 80}));
  EXPECT_TRUE(store().loadAll().empty());
  EXPECT_EQ(stage->onRelease.callCount(), 1u);
  EXPECT_EQ(manager->hiddenSources(), HiddenSourcesSnapshot::empty());
}

TEST_F(SourceHidingBindingTest, DetachingTheLastPinOfAnExpandedWindowPutsItBackAndForgetsIt) {
  ASSERT_TRUE(bind(1, small(7), false));
  Access::setPlacement(*manager, 7, Placement{Placement::Expanded{{10, 30}, {500, 400}}});
  std::vector<std::set<PinID>> suppressed;
  manager->observeSuppressedPins([&](const std::set<PinID>& pins) { suppressed.push_back(pins); });
  ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  EXPECT_EQ(std::get<1>(manipulator->onMove.calls().back()), (Point{10, 30}));
  EXPECT_FALSE(Access::isManaged(*manager, 7));
  ASSERT_FALSE(suppressed.empty());
  EXPECT_TRUE(suppressed.back().empty());
}

TEST_F(SourceHidingBindingTest, APinReportingItsSourceHiddenChangesNothingWithoutTheTakeOver) {
  ASSERT_TRUE(bind(1, small(7), false));
  manager->setTakeOverSystemHiding(false);
  const std::size_t statesBefore = manipulator->onState.callCount();
  ASSERT_TRUE(run(manager->handlePinReportedHidden(pinNamed(1))));
  EXPECT_EQ(manipulator->onState.callCount(), statesBefore);
  EXPECT_TRUE(placementOf(7)->isVisible());
}

}  // namespace
}  // namespace zelvora
