#include <gtest/gtest.h>

#include "PinSystem/AX.hpp"
#include "PinSystem/AXWindowNumber.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"

namespace zelvora {
namespace {

using desktop::AXError;
using desktop::AXValue;
using desktop::ElementRef;

constexpr std::int32_t kApp = 10;

class AXTest : public ::testing::Test {
 protected:
  AXTest() {
    sim.addApp({.pid = kApp, .bundleID = "com.example.editor", .name = "Editor"});
    window = sim.openWindow({.owner = kApp, .bounds = {100, 100, 400, 300}, .title = "Draft"});
    windowElement = sim.windowElement(window).value();
  }

  ElementRef add(const std::string& role, std::vector<std::pair<std::string, AXValue>> attributes) {
    return sim.addElement(windowElement, {.role = role, .attributes = std::move(attributes)});
  }

  AppWindow appWindow(std::optional<std::string> title, Rect frame) const {
    return AppWindow(window, kApp, "com.example.editor", "Editor", std::move(title), frame, true);
  }

  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  desktop::WindowNumber window = 0;
  ElementRef windowElement;
};

TEST_F(AXTest, LabelComesFromTitleThenDescription) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, AXValue>> attributes;
    bool titleFails;
    std::optional<std::string> label;
  };
  const std::vector<Case> cases = {
      {"title wins", {{"AXTitle", std::string("Open")}, {"AXDescription", std::string("Save")}}, false, "Open"},
      {"title error entry", {{"AXTitle", std::string("Open")}, {"AXDescription", std::string("Save")}}, true, "Save"},
      {"empty title, no description", {{"AXTitle", std::string("")}}, false, std::nullopt},
      {"empty title, empty description", {{"AXTitle", std::string("")}, {"AXDescription", std::string("")}}, false, ""},
      {"title not text", {{"AXTitle", 3.0}, {"AXDescription", std::string("Save")}}, false, "Save"},
  };
  for (const auto& c : cases) {
    const auto element = add("AXButton", c.attributes);
    if (c.titleFails) faults.failAttribute(element, "AXTitle", AXError::cannotComplete);
    EXPECT_EQ(AX::fingerprintAttributes(sim, element, std::nullopt).label, c.label) << c.name;
  }
}

TEST_F(AXTest, KnownRoleWinsAndAnUnreadableRoleIsUnknown) {
  const auto group = add("AXGroup", {{"AXSubrole", std::string("AXTabPanel")},
                                     {"AXDOMClassList", std::vector<std::string>{"panel", "open"}}});
  const auto known = AX::fingerprintAttributes(sim, group, "AXButton");
  EXPECT_EQ(known.role, "AXButton");
  EXPECT_EQ(known.subrole, "AXTabPanel");
  EXPECT_EQ(known.domClasses, (std::vector<std::string>{"panel", "open"}));
  EXPECT_EQ(faults.batchedReads(group), 1u);

  faults.failAttribute(group, "AXRole", AXError::cannotComplete);
  EXPECT_EQ(AX::fingerprintAttributes(sim, group, std::nullopt).role, "AXUnknown");
}

TEST_F(AXTest, FailedBatchesFallBackToSingleReads) {
  const auto button = add("AXButton", {{"AXTitle", std::string("")}, {"AXDescription", std::string("Close")}});
  faults.failBatchedReads(button, AXError::cannotComplete);
  const auto attributes = AX::fingerprintAttributes(sim, button, "AXCheckBox");
  EXPECT_EQ(attributes, (AX::FingerprintAttributes{.role = "AXCheckBox", .label = "Close"}));
  // Both batches, then title, description, subrole, DOM identifier and classes; never the role.
  EXPECT_EQ(faults.batchedReads(button), 2u);
  EXPECT_EQ(faults.singleReads(button), 5u);

  sim.setElementAttribute(button, "AXPosition", zelvora::Point{1, 2});
  sim.setElementAttribute(button, "AXSize", Size{3, 4});
  EXPECT_EQ(AX::frame(sim, button), Rect(1, 2, 3, 4));
}

TEST_F(AXTest, FrameNeedsAreaAndAFailedSizeEntryEndsTheRead) {
  const auto line = add("AXSplitter", {{"AXPosition", zelvora::Point{10, 20}}, {"AXSize", Size{0, 50}}});
  EXPECT_EQ(AX::frame(sim, line), std::nullopt);
  EXPECT_EQ(AX::rawRect(sim, line), Rect(10, 20, 0, 50));

  const auto broken = add("AXButton", {{"AXPosition", zelvora::Point{10, 20}}, {"AXSize", Size{30, 40}}});
  faults.failAttribute(broken, "AXSize", AXError::cannotComplete);
  EXPECT_EQ(AX::frame(sim, broken), std::nullopt);
  EXPECT_EQ(faults.batchedReads(broken), 1u);
  EXPECT_EQ(faults.singleReads(broken), 0u);
}

TEST_F(AXTest, ParentIsNeverTheElementItself) {
  const auto button = add("AXButton", {});
  EXPECT_EQ(AX::parent(sim, button), windowElement);
  const auto loop = add("AXGroup", {});
  sim.setElementAttribute(loop, "AXParent", loop);
  EXPECT_EQ(AX::parent(sim, loop), std::nullopt);
  EXPECT_EQ(AX::children(sim, windowElement), (std::vector<ElementRef>{button, loop}));
  EXPECT_TRUE(AX::children(sim, button).empty());
}

TEST_F(AXTest, FingerprintIsPlacedInItsWindow) {
  const AX::FingerprintAttributes attributes{.role = "AXButton", .label = "Save"};
  const auto fingerprint =
      AX::assembleFingerprint(attributes, {"AXGroup", "AXWindow"}, Rect(150, 130, 40, 20), appWindow("Draft", {100, 100, 400, 300}));
  EXPECT_EQ(fingerprint.frameInWindow, Rect(50, 30, 40, 20));
  EXPECT_EQ(fingerprint.ancestorRoles, (std::vector<std::string>{"AXGroup", "AXWindow"}));
  EXPECT_FALSE(fingerprint.web.has_value());
}

TEST_F(AXTest, ManualAccessibilityIsOnlyATrueTruthValue) {
  const auto app = sim.applicationElement(kApp);
  EXPECT_FALSE(AX::isManualAccessibilityEnabled(sim, app));
  sim.setElementAttribute(app, "AXManualAccessibility", 1.0);
  EXPECT_FALSE(AX::isManualAccessibilityEnabled(sim, app));
  sim.setElementAttribute(app, "AXManualAccessibility", true);
  EXPECT_TRUE(AX::isManualAccessibilityEnabled(sim, app));
}

TEST_F(AXTest, WindowMatchingScoresTitleAndRectangle) {
  // Same rectangle but another title (10000) loses to the right title 50 points wider (50).
  sim.setTitle(window, "Other");
  const auto wider = sim.openWindow({.owner = kApp, .bounds = {100, 100, 450, 300}, .title = "Draft"});
  EXPECT_EQ(AX::window(sim, appWindow("Draft", {100, 100, 400, 300})), sim.windowElement(wider));

  // Without a title the nearest rectangle wins; of equal scores the first listed.
  const auto twin = sim.openWindow({.owner = kApp, .bounds = {100, 100, 450, 300}, .title = "Twin"});
  EXPECT_EQ(AX::window(sim, appWindow(std::nullopt, {100, 100, 450, 300})), sim.windowElement(twin));
  EXPECT_EQ(AX::window(sim, appWindow(std::nullopt, {100, 100, 425, 300})), sim.windowElement(twin));

  // An exact match ends the visit: later windows are not read.
  EXPECT_EQ(faults.batchedReads(windowElement), 2u);
  EXPECT_EQ(AX::window(sim, appWindow("Twin", {100, 100, 450, 300})), sim.windowElement(twin));
  EXPECT_EQ(faults.batchedReads(windowElement), 2u);
}

// A title written with a combining accent is the same title as the precomposed one: the window
// with the exact frame wins over one whose title has the same bytes but whose frame is off.
TEST_F(AXTest, WindowMatchingComparesTitlesByCanonicalEquivalence) {
  sim.setTitle(window, "Caf\u00E9");
  sim.openWindow({.owner = kApp, .bounds = {100, 100, 420, 300}, .title = "Cafe\u0301"});
  EXPECT_EQ(AX::window(sim, appWindow("Cafe\u0301", {100, 100, 400, 300})), windowElement);
}

TEST_F(AXTest, WindowMatchingGivesNothingWithoutReadableWindows) {
  faults.failAttribute(sim.applicationElement(kApp), "AXWindows", AXError::cannotComplete);
  EXPECT_EQ(AX::window(sim, appWindow("Draft", {100, 100, 400, 300})), std::nullopt);
}

TEST_F(AXTest, WindowNumberNeedsTheLookupAndANonZeroAnswer) {
  EXPECT_EQ(AXWindowNumber(sim).read(windowElement), window);
  faults.answerWindowNumber(windowElement, AXError::success, 0);
  EXPECT_EQ(AXWindowNumber(sim).read(windowElement), std::nullopt);

  faults.answerWindowNumber(windowElement, AXError::success, window);
  faults.setWindowNumberLookupAvailable(false);
  const AXWindowNumber withoutLookup(sim);
  faults.setWindowNumberLookupAvailable(true);  // settled when the reader was made
  EXPECT_EQ(withoutLookup.read(windowElement), std::nullopt);
}

}  // namespace
}  // namespace zelvora
