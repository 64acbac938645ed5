#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop {
namespace {

using namespace std::chrono_literals;

class SimAccessibilityTest : public ::testing::Test {
 protected:
  SimAccessibilityTest() {
    sim.addApp({.pid = 10, .bundleID = "com.example.notes", .name = "Notes"});
    window = sim.openWindow({.owner = 10, .bounds = {100, 100, 300, 200}, .title = "Draft"});
    element = sim.windowElement(window).value();
  }

  Sim sim{1};
  SimFaults faults{sim};
  WindowNumber window = 0;
  ElementRef element;
};

TEST_F(SimAccessibilityTest, WindowElementFollowsItsWindow) {
  const auto app = sim.applicationElement(10);
  EXPECT_EQ(sim.copyAttributeValue(app, "AXWindows").value(), AXValue(std::vector<ElementRef>{element}));
  EXPECT_EQ(sim.copyAttributeValue(element, "AXParent").value(), AXValue(app));

  sim.setBounds(window, {5, 6, 70, 80});
  EXPECT_EQ(sim.copyAttributeValue(element, "AXPosition").value(), AXValue(Point{5, 6}));

  EXPECT_EQ(sim.setAttributeValue(element, "AXPosition", Point{40, 50}), AXError::success);
  EXPECT_EQ(sim.setAttributeValue(element, "AXSize", Size{400, 300}), AXError::success);
  EXPECT_EQ(sim.bounds(window), Rect(40, 50, 400, 300));
  EXPECT_EQ(sim.setAttributeValue(element, "AXPosition", std::string("left")), AXError::illegalArgument);

  std::uint32_t number = 0;
  EXPECT_EQ(sim.windowNumber(element, number), AXError::success);
  EXPECT_EQ(number, window);

  sim.closeWindow(window);
  EXPECT_EQ(sim.copyAttributeValue(element, "AXTitle").error(), AXError::invalidUIElement);
  EXPECT_EQ(sim.copyAttributeValue(app, "AXWindows").value(), AXValue(std::vector<ElementRef>{}));
}

TEST_F(SimAccessibilityTest, MovesLandWhereTheWindowTakesThem) {
  faults.landMovesOff(window, {2.5, 0});
  sim.setAttributeValue(element, "AXPosition", Point{10, 10});
  EXPECT_EQ(sim.bounds(window)->origin, (Point{12.5, 10}));
  faults.ignoreMoves(window);
  sim.setAttributeValue(element, "AXPosition", Point{500, 500});
  EXPECT_EQ(sim.bounds(window)->origin, (Point{12.5, 10}));
  EXPECT_EQ(faults.writes(element, "AXPosition"), 2u);
}

TEST_F(SimAccessibilityTest, BatchedReadGivesErrorEntriesAndCanFailAsAWhole) {
  faults.failAttribute(element, "AXSize", AXError::cannotComplete);
  const std::string_view names[] = {"AXPosition", "AXSize", "AXNothing"};
  const auto values = sim.copyMultipleAttributeValues(element, names).value();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], AXValue(Point{100, 100}));
  EXPECT_EQ(values[1], AXValue(AXErrorEntry{AXError::cannotComplete}));
  EXPECT_EQ(values[2], AXValue(AXErrorEntry{AXError::noValue}));

  faults.failBatchedReads(element, AXError::failure);
  EXPECT_EQ(sim.copyMultipleAttributeValues(element, names).error(), AXError::failure);
  EXPECT_EQ(faults.batchedReads(element), 2u);
  EXPECT_EQ(faults.singleReads(element), 0u);
}

TEST_F(SimAccessibilityTest, SlowAndHungApplicationsChargeTimeInsteadOfBlocking) {
  faults.makeSlow(10, 300ms);
  EXPECT_TRUE(sim.copyAttributeValue(element, "AXTitle").has_value());
  EXPECT_EQ(faults.timeSpentAnswering(), 300ms);
  faults.makeHung(10);
  EXPECT_EQ(sim.copyAttributeValue(element, "AXTitle").error(), AXError::cannotComplete);
  EXPECT_EQ(faults.timeSpentAnswering(), 6300ms);
}

TEST_F(SimAccessibilityTest, UntrustedProgramAndMissingProcessesAreRefused) {
  EXPECT_EQ(sim.copyAttributeValue(sim.applicationElement(777), "AXWindows").error(), AXError::cannotComplete);
  faults.setTrusted(false);
  EXPECT_FALSE(sim.isProcessTrusted());
  EXPECT_EQ(sim.copyAttributeValue(element, "AXTitle").error(), AXError::apiDisabled);
}

TEST_F(SimAccessibilityTest, ElementsUnderAWindowHaveTheirOwnAttributes) {
  const auto button = sim.addElement(element, {.role = "AXButton", .attributes = {{"AXTitle", std::string("Save")}}});
  EXPECT_EQ(sim.copyAttributeValue(element, "AXChildren").value(), AXValue(std::vector<ElementRef>{button}));
  EXPECT_EQ(sim.copyAttributeValue(button, "AXParent").value(), AXValue(element));
  EXPECT_EQ(sim.copyAttributeValue(button, "AXTitle").value(), AXValue(std::string("Save")));
  EXPECT_EQ(sim.performAction(button, "AXPress"), AXError::success);
  EXPECT_EQ(faults.actions(button), std::vector<std::string>{"AXPress"});
  std::uint32_t number = 0;
  EXPECT_NE(sim.windowNumber(button, number), AXError::success);
  faults.setWindowNumberLookupAvailable(false);
  EXPECT_FALSE(sim.hasWindowNumberLookup());
}

TEST_F(SimAccessibilityTest, ElementsOfAClosedWindowAnswerAsInvalidElements) {
  const auto group = sim.addElement(element, {.role = "AXGroup", .attributes = {}});
  const auto button = sim.addElement(group, {.role = "AXButton", .attributes = {{"AXTitle", std::string("Save")}}});
  sim.closeWindow(window);

  for (const auto gone : {element, group, button}) {
    EXPECT_EQ(sim.copyAttributeValue(gone, "AXRole").error(), AXError::invalidUIElement);
    const std::string_view names[] = {"AXRole"};
    EXPECT_EQ(sim.copyMultipleAttributeValues(gone, names).error(), AXError::invalidUIElement);
    EXPECT_EQ(sim.setAttributeValue(gone, "AXValue", std::string("x")), AXError::invalidUIElement);
    EXPECT_EQ(sim.performAction(gone, "AXPress"), AXError::invalidUIElement);
    std::uint32_t number = 0;
    EXPECT_EQ(sim.windowNumber(gone, number), AXError::invalidUIElement);
  }
}

// Moving the window by the window server or through its element moves the elements inside it
// by the same distance; resizing alone moves nothing.
TEST_F(SimAccessibilityTest, ChildElementsMoveWithTheirWindow) {
  const auto group = sim.addElement(element, {.role = "AXGroup", .attributes = {{"AXPosition", Point{110, 120}}}});
  const auto button = sim.addElement(group, {.role = "AXButton", .attributes = {{"AXPosition", Point{130, 140}}}});
  const auto positionOf = [&](ElementRef ref) { return std::get<Point>(sim.copyAttributeValue(ref, "AXPosition").value()); };

  sim.setBounds(window, {150, 90, 300, 200});
  EXPECT_EQ(positionOf(group), (Point{160, 110}));
  EXPECT_EQ(positionOf(button), (Point{180, 130}));

  ASSERT_EQ(sim.setAttributeValue(element, "AXPosition", Point{100, 100}), AXError::success);
  EXPECT_EQ(positionOf(group), (Point{110, 120}));
  EXPECT_EQ(positionOf(button), (Point{130, 140}));

  sim.setBounds(window, {100, 100, 500, 500});
  EXPECT_EQ(positionOf(button), (Point{130, 140}));
}

// With the time spent on a test clock, a search that gives up after 2 s on the project clock
// gives up after a known number of reads, and its time-out fires once the search has returned.
TEST_F(SimAccessibilityTest, ReadCostsAndSlowApplicationsConsumeTestClockTime) {
  runtime::TestEnv env;
  faults.spendTimeOn(env);
  faults.setReadCost(250ms);
  const auto start = env.now();
  int reads = 0;
  bool timeoutFired = false;
  int readsWhenTimeoutFired = -1;
  auto timeout = [&]() -> runtime::Async<void> {
    (void)co_await runtime::sleep(env, 2s);
    timeoutFired = true;
    readsWhenTimeoutFired = reads;
  };
  auto search = [&]() -> runtime::Async<void> {
    const auto deadline = env.now() + 2s;
    while (env.now() < deadline) {
      (void)sim.copyAttributeValue(element, "AXChildren");
      ++reads;
    }
    co_return;
  };
  runtime::spawn(env, env.mainActor(), "time-out", std::move(timeout));
  env.runUntilIdle();
  runtime::spawn(env, env.mainActor(), "search", std::move(search));
  env.runUntilIdle();
  EXPECT_EQ(reads, 8);
  EXPECT_TRUE(timeoutFired);
  EXPECT_EQ(readsWhenTimeoutFired, 8);
  EXPECT_EQ(env.now() - start, 2s);

  faults.makeSlow(10, 300ms);
  const std::string_view names[] = {"AXTitle"};
  (void)sim.copyMultipleAttributeValues(element, names);
  EXPECT_EQ(env.now() - start, 2550ms);
  faults.makeHung(10);
  EXPECT_EQ(sim.copyAttributeValue(element, "AXTitle").error(), AXError::cannotComplete);
  EXPECT_EQ(env.now() - start, 8800ms);
  EXPECT_EQ(faults.timeSpentAnswering(), 8800ms);
}

}  // namespace
}  // namespace zelvora::desktop
