#include "PinSystem/CursorFence.hpp"

#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Desktop/testing/SimWorkspaceFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using Points = std::vector<Point>;

class CursorFenceTest : public ::testing::Test {
 protected:
  // The user moves the pointer there.
  void movePointer(Point point) {
    sim.movePointer(point);
    sim.postInputEvent({.type = desktop::InputEventType::mouseMoved, .location = point});
    env.runUntilIdle();
  }

  runtime::TestEnv env;
  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  desktop::SimWorkspaceFaults workspaceFaults{sim};
  std::unique_ptr<CursorFence> fence = std::make_unique<CursorFence>(env, CursorFence::Desktop{sim, sim, sim});
};

TEST_F(CursorFenceTest, APointerOnTheStageGoesToTheNearestPointOfTheRealDisplay) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  sim.addDisplay({.bounds = {2000, 0, 1920, 1080}});  // the stage's display, fenced
  fence->fence({Rect(2000, 0, 1920, 1080)});
  movePointer({2100, 300});
  movePointer({2100, 950});
  EXPECT_EQ(workspaceFaults.warps(), (Points{{1438, 300}, {1438, 898}}));
  EXPECT_EQ(workspaceFaults.associations(), (std::vector<bool>{true, true}));
  EXPECT_EQ(sim.pointerLocation(), Point(1438, 898));
}

TEST_F(CursorFenceTest, APointerOutsideTheFenceNeverMoves) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  fence->fence({Rect(2000, 0, 1920, 1080)});
  movePointer({700, 400});
  movePointer({1999, 400});
  sim.postInputEvent({.type = desktop::InputEventType::leftMouseDragged, .location = {700, 400}});
  env.runUntilIdle();
  EXPECT_TRUE(workspaceFaults.warps().empty());
}

TEST_F(CursorFenceTest, TheNearerDisplayWinsAndTheFirstListedOnATie) {
  sim.addDisplay({.bounds = {0, 0, 1000, 800}});
  sim.addDisplay({.bounds = {0, 1200, 1000, 800}});
  const Rect gap(0, 800, 1000, 400);
  fence->fence({gap});
  movePointer({500, 900});   // 100 below the first display, 300 above the second
  movePointer({500, 1150});  // 50 above the second
  movePointer({500, 1000});  // halfway: both 202 away
  EXPECT_EQ(workspaceFaults.warps(), (Points{{500, 798}, {500, 1202}, {500, 798}}));
}

TEST_F(CursorFenceTest, ADisplayTouchingTheFenceIsNeverATarget) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  sim.addDisplay({.bounds = {1440, 0, 1000, 900}});
  fence->fence({Rect(1400, 0, 1040, 900)});  // covers the second display and a strip of the first
  movePointer({1420, 400});
  EXPECT_EQ(workspaceFaults.warps(), Points{}) << "the only display outside the fence overlaps it";
  fence->fence({Rect(1440, 0, 1000, 900)});
  movePointer({1500, 400});
  EXPECT_EQ(workspaceFaults.warps(), (Points{{1438, 400}}));
}

TEST_F(CursorFenceTest, AnEmptyListRemovesTheMonitorAndARefusedInstallIsRetried) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  workspaceFaults.refuseMonitors(true);
  fence->fence({Rect(2000, 0, 100, 100)});
  EXPECT_FALSE(fence->isMonitoring());
  workspaceFaults.refuseMonitors(false);
  fence->fence({Rect(2000, 0, 100, 100)});
  fence->fence({Rect(2000, 0, 200, 200)});
  EXPECT_TRUE(fence->isMonitoring());
  EXPECT_EQ(workspaceFaults.liveMonitors(), std::vector<std::uint64_t>{0xE0});
  EXPECT_EQ(workspaceFaults.monitorRequests().size(), 2u) << "a second list only replaces the rectangles";
  fence->fence({});
  EXPECT_FALSE(fence->isMonitoring());
  EXPECT_TRUE(workspaceFaults.liveMonitors().empty());
  fence->fence({Rect(2000, 0, 100, 100)});
  EXPECT_EQ(workspaceFaults.liveMonitors(), std::vector<std::uint64_t>{0xE0});
}

TEST_F(CursorFenceTest, NothingHappensWithoutAPointerOrDisplaysOrAfterTheFenceIsGone) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  fence->fence({Rect(2000, 0, 1920, 1080)});
  workspaceFaults.setPointerUnreadable(true);
  movePointer({2100, 300});
  workspaceFaults.setPointerUnreadable(false);
  faults.failActiveDisplays(true);
  movePointer({2100, 300});
  faults.failActiveDisplays(false);
  EXPECT_TRUE(workspaceFaults.warps().empty());

  sim.movePointer({2100, 300});
  sim.postInputEvent({.type = desktop::InputEventType::mouseMoved, .location = {2100, 300}});
  fence.reset();
  env.runUntilIdle();
  EXPECT_TRUE(workspaceFaults.warps().empty());
  EXPECT_TRUE(workspaceFaults.liveMonitors().empty());
}

}  // namespace
}  // namespace zelvora
