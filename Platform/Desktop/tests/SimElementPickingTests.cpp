#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimElementPickingFaults.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"

namespace zelvora::desktop {
namespace {

class SimElementPickingTest : public ::testing::Test {
 protected:
  SimElementPickingTest() {
    sim.addDisplay({.bounds = {0, 0, 1440, 900}});
    sim.addApp({.pid = 10, .bundleID = "com.example.notes", .name = "Notes"});
    sim.addApp({.pid = 20, .bundleID = "com.example.mail", .name = "Mail"});
    window = sim.openWindow({.owner = 10, .bounds = {100, 100, 300, 200}, .title = "Draft"});
    const auto windowElement = sim.windowElement(window).value();
    group = sim.addElement(windowElement, {"AXGroup", {{"AXPosition", Point{110, 110}}, {"AXSize", Size{200, 100}}}});
    button = sim.addElement(group, {"AXButton", {{"AXPosition", Point{120, 120}}, {"AXSize", Size{50, 20}}}});
  }

  Sim sim{1};
  SimFaults faults{sim};
  SimElementPickingFaults picking{sim};
  WindowNumber window = 0;
  ElementRef group;
  ElementRef button;
};

TEST_F(SimElementPickingTest, ApplicationHitTestFindsItsOwnDeepestElementEvenUnderAnotherApplicationsWindow) {
  sim.openWindow({.owner = 20, .bounds = {0, 0, 800, 600}, .title = "Inbox"});
  const auto notes = sim.applicationElement(10);

  EXPECT_EQ(sim.applicationElementAtPosition(notes, 130, 125).value(), button);
  EXPECT_EQ(sim.applicationElementAtPosition(notes, 300, 200).value(), group);
  EXPECT_EQ(sim.applicationElementAtPosition(notes, 390, 290).value(), sim.windowElement(window).value());
  EXPECT_EQ(sim.applicationElementAtPosition(notes, 900, 700).error(), AXError::noValue);
  EXPECT_EQ(sim.applicationElementAtPosition(sim.applicationElement(99), 130, 125).error(), AXError::cannotComplete);

  picking.answerHitTest(10, group);
  EXPECT_EQ(sim.applicationElementAtPosition(notes, 130, 125).value(), group);
  picking.failHitTest(10, AXError::failure);
  EXPECT_EQ(sim.applicationElementAtPosition(notes, 130, 125).error(), AXError::failure);
  EXPECT_EQ(picking.accessibilityReads(), 7u);
}

TEST_F(SimElementPickingTest, WritesAreRecordedWithTheirValuesAndCanBeKeptFromTakingEffect) {
  const auto notes = sim.applicationElement(10);
  const auto mail = sim.applicationElement(20);
  picking.makeWritesIneffective(mail, "AXManualAccessibility", AXError::attributeUnsupported);

  EXPECT_EQ(sim.setAttributeValue(notes, "AXManualAccessibility", true), AXError::success);
  EXPECT_EQ(sim.setAttributeValue(notes, "AXManualAccessibility", false), AXError::success);
  EXPECT_EQ(sim.setAttributeValue(mail, "AXManualAccessibility", true), AXError::attributeUnsupported);

  EXPECT_EQ(picking.writtenValues(notes, "AXManualAccessibility"), (std::vector<AXValue>{true, false}));
  EXPECT_EQ(picking.writtenValues(mail, "AXManualAccessibility"), (std::vector<AXValue>{true}));
  EXPECT_EQ(sim.copyAttributeValue(notes, "AXManualAccessibility").value(), AXValue(false));
  EXPECT_EQ(sim.copyAttributeValue(mail, "AXManualAccessibility").error(), AXError::noValue);
}

TEST_F(SimElementPickingTest, HookRunsAtItsReadOutsideTheLockSoAnElementCanVanishBetweenTwoReads) {
  const std::size_t before = picking.accessibilityReads();
  picking.onRead(before + 2, [&] { sim.removeElement(group); });

  EXPECT_EQ(sim.copyAttributeValue(button, "AXRole").value(), AXValue(std::string("AXButton")));
  EXPECT_EQ(sim.copyAttributeValue(button, "AXRole").error(), AXError::invalidUIElement);
  EXPECT_EQ(sim.copyAttributeValue(group, "AXRole").error(), AXError::invalidUIElement);
  EXPECT_EQ(sim.copyAttributeValue(sim.windowElement(window).value(), "AXChildren").value(),
            AXValue(std::vector<ElementRef>{}));
  EXPECT_EQ(picking.accessibilityReads(), before + 4);
}

TEST_F(SimElementPickingTest, ParentAnswersCanBeTheElementItselfOrNoElement) {
  sim.setElementAttribute(button, "AXParent", button);
  EXPECT_EQ(sim.copyAttributeValue(button, "AXParent").value(), AXValue(button));
  sim.setElementAttribute(group, "AXParent", std::string("nobody"));
  EXPECT_EQ(sim.copyAttributeValue(group, "AXParent").value(), AXValue(std::string("nobody")));
  faults.failActiveDisplays(true);
  EXPECT_FALSE(sim.activeDisplays().has_value());
}

}  // namespace
}  // namespace zelvora::desktop
