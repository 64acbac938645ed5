// Workspace events: switching applications, Dock clicks, minimising and quitting move the managed
// source windows.
#include <gtest/gtest.h>

#include "PinEngine/tests/SourceHidingTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Access = SourceHidingManagerTestAccess;
using testing::pinNamed;
using testing::sourceWindow;

// Small windows: the fake stage leases a fresh slot for each.
AppWindow smallWindow(std::uint32_t id, std::int32_t pid, Point origin) {
  return sourceWindow(id, pid, Rect(origin, Size{200, 150}));
}

WorkspaceEvent activated(std::int32_t pid, bool isOwnApp = false) {
  return WorkspaceEvent{WorkspaceEvent::AppActivated{pid, isOwnApp}};
}

class SourceHidingWorkspaceTest : public testing::SourceHidingTest {
 protected:
  bool handle(WorkspaceEvent event) { return run(manager->handle(std::move(event))); }
  // The targets of the moves after the first `skipped`.
  std::vector<Point> moveTargets(std::size_t skipped) const {
    std::vector<Point> targets;
    const auto calls = manipulator->onMove.calls();
    for (std::size_t i = skipped; i < calls.size(); ++i) targets.push_back(std::get<1>(calls[i]));
    return targets;
  }
};

TEST_F(SourceHidingWorkspaceTest, ActivatingThisProgramChangesNothing) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  const std::size_t moves = manipulator->onMove.callCount();
  ASSERT_TRUE(handle(activated(100, true)));
  EXPECT_EQ(manipulator->onMove.callCount(), moves);
  EXPECT_TRUE(isHidden(7));
}

TEST_F(SourceHidingWorkspaceTest, ActivatingAnApplicationRevealsItsHiddenWindowsInOrderAndDefersABusyOne) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(bind(2, smallWindow(8, 100, {300, 90}), true));
  ASSERT_TRUE(bind(3, smallWindow(9, 100, {500, 95}), true));
  ASSERT_TRUE(bind(4, smallWindow(10, 200, {50, 50}), true));
  const int busy = *Access::beginOperation(*manager, 9);
  const std::size_t movesBefore = manipulator->onMove.callCount();

  ASSERT_TRUE(handle(activated(100)));

  EXPECT_EQ(moveTargets(movesBefore), (std::vector<Point>{{100, 80}, {300, 90}}));
  EXPECT_FALSE(isHidden(7));
  EXPECT_FALSE(isHidden(8));
  EXPECT_TRUE(isHidden(9));
  EXPECT_TRUE(isHidden(10));
  EXPECT_EQ(Access::pendingActivation(*manager, 9), "reveal");
  EXPECT_EQ(log.containing("正忙").size(), 1u);
  EXPECT_EQ(log.containing("正忙").front(), "源应用 100 切到前台，窗口 9 正忙，操作结束后放回");
  EXPECT_EQ(log.containing("切到前台，放回窗口 7").size(), 1u);
  Access::endOperation(*manager, busy, 9);
  env.runUntilIdle();
}

TEST_F(SourceHidingWorkspaceTest, SwitchingAwayRehidesARevealedWindowOnlyWhenAPinWantsAutoHide) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(bind(2, smallWindow(8, 100, {300, 90}), false));
  ASSERT_TRUE(handle(activated(100)));
  ASSERT_FALSE(isHidden(7));

  ASSERT_TRUE(handle(activated(200)));
  EXPECT_TRUE(isHidden(7));
  EXPECT_FALSE(isHidden(8));
}

TEST_F(SourceHidingWorkspaceTest, AnotherApplicationActivatedDuringTheExpansionGraceKeepsTheExpansion) {
  struct Case {
    const char* what;
    std::optional<runtime::Duration> expandedAgo;
    bool collapses;
  };
  const Case cases[] = {
      {"within the grace", 240ms, false},
      {"at the grace", 250ms, true},
      {"no time of expansion", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(bind(1, smallWindow(7, 100, {600, 400}), false));
    std::optional<runtime::Instant> at;
    if (c.expandedAgo) at = env.now();
    Access::markExpanded(*manager, 7, Point{100, 80}, at);
    if (c.expandedAgo) env.advance(*c.expandedAgo);

    ASSERT_TRUE(handle(activated(200)));
    const auto placed = placementOf(7);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->expanded() == nullptr, c.collapses);
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
    ASSERT_FALSE(Access::isManaged(*manager, 7));
  }
}

TEST_F(SourceHidingWorkspaceTest, ABusyWindowOfAnotherApplicationGetsARehideWithoutALogLine) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(handle(activated(100)));
  const int busy = *Access::beginOperation(*manager, 7);
  ASSERT_TRUE(handle(activated(200)));
  EXPECT_EQ(Access::pendingActivation(*manager, 7), "rehide");
  EXPECT_TRUE(log.containing("正忙").empty());
  Access::endOperation(*manager, busy, 7);
  env.runUntilIdle();
}

TEST_F(SourceHidingWorkspaceTest, ADockClickRevealsTheHiddenWindowActivatesItAndDefersTheBusyOne) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(bind(2, smallWindow(8, 100, {300, 90}), true));
  const int busy = *Access::beginOperation(*manager, 8);

  ASSERT_TRUE(handle(WorkspaceEvent{WorkspaceEvent::DockIconClicked{100}}));

  EXPECT_FALSE(isHidden(7));
  EXPECT_TRUE(isHidden(8));
  EXPECT_EQ(Access::pendingActivation(*manager, 8), "reveal");
  ASSERT_EQ(manipulator->onActivate.callCount(), 1u);
  EXPECT_EQ(std::get<0>(manipulator->onActivate.calls().front()).id, 7u);
  EXPECT_EQ(log.containing("程序坞图标").front(), "点了源应用 100 的程序坞图标");
  Access::endOperation(*manager, busy, 8);
  env.runUntilIdle();
}

TEST_F(SourceHidingWorkspaceTest, ADockClickWhoseRevealsFailActivatesNothing) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  manipulator->onMove.answer(std::nullopt);
  ASSERT_TRUE(handle(WorkspaceEvent{WorkspaceEvent::DockIconClicked{100}}));
  EXPECT_EQ(manipulator->onActivate.callCount(), 0u);
}

TEST_F(SourceHidingWorkspaceTest, AQuitApplicationGivesBackItsSlotsAndRecordsAndKeepsItsPins) {
  ASSERT_TRUE(bind(1, smallWindow(7, 100, {100, 80}), true));
  ASSERT_TRUE(bind(2, smallWindow(8, 100, {600, 400}), false));
  ASSERT_TRUE(bind(3, smallWindow(9, 200, {300, 90}), true));
  Access::markExpanded(*manager, 8, Point{300, 300}, env.now());
  Access::registerEscape(*manager, 8);
  ASSERT_TRUE(Access::hasEscape(*manager));
  auto suppressedSent = std::make_shared<int>(0);
  manager->observeSuppressedPins([suppressedSent](const std::set<PinID>&) { ++*suppressedSent; });
  auto stageSent = std::make_shared<int>(0);
  manager->observeStage([stageSent](const std::vector<Rect>&) { ++*stageSent; });
  const std::size_t moves = manipulator->onMove.callCount();

  ASSERT_TRUE(handle(WorkspaceEvent{WorkspaceEvent::AppTerminated{100}}));

  EXPECT_EQ(manipulator->onMove.callCount(), moves);
  ASSERT_EQ(stage->onRelease.callCount(), 1u);
  for (const std::uint32_t id : {7u, 8u}) {
    const auto placed = placementOf(id);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->isVisible()) << id;
    EXPECT_EQ(manager->pinCount(id), 1) << id;
    EXPECT_EQ(Access::expandedAt(*manager, id), std::nullopt);
  }
  const auto records = store().loadAll();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().windowID, 9u);
  EXPECT_TRUE(isHidden(9));
  EXPECT_FALSE(Access::hasEscape(*manager));
  EXPECT_EQ(*suppressedSent, 1);
  EXPECT_EQ(*stageSent, 1);
}

}  // namespace
}  // namespace zelvora
