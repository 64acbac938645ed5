// The element tree's candidates under a point, its handles and its structural paths, on the
// simulated desktop.
#include <gtest/gtest.h>

#include "PinSystem/tests/ElementTreeDesk.hpp"

namespace zelvora::testing {
namespace {

using desktop::ElementRef;

class ElementTreeTest : public ::testing::Test, protected ElementTreeDesk {
 protected:
  std::optional<Rect> frameOf(ElementHandle handle) { return runInTest(env, tree.frame(handle)).value(); }

  std::vector<std::string> roles(const std::vector<ElementCandidate>& candidates) {
    std::vector<std::string> found;
    for (const auto& candidate : candidates) found.push_back(candidate.fingerprint.role);
    return found;
  }
};

TEST_F(ElementTreeTest, DesktopWidgetWindowGivesNothingWithoutAnyAccessibilityRequest) {
  const auto [widget, element] = openWindow(kNotesPID, {100, 100, 300, 200}, true);
  add(element, "AXButton", {120, 120, 50, 30});

  EXPECT_TRUE(pick({130, 130}, widget).empty());
  EXPECT_EQ(picking.accessibilityReads(), 0u);
  EXPECT_TRUE(switchWrites(kNotesPID).empty());
}

TEST_F(ElementTreeTest, WhatTheHitTestAnswersDecidesTheChain) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 300, 200});
  add(windowElement, "AXButton", {120, 120, 50, 30});

  picking.answerHitTest(kNotesPID, sim.applicationElement(kNotesPID));
  EXPECT_TRUE(pick({130, 130}, window).empty()) << "the application element";

  picking.failHitTest(kNotesPID, desktop::AXError::cannotComplete);
  EXPECT_TRUE(pick({130, 130}, window).empty()) << "a failed hit test";

  picking.answerHitTest(kNotesPID, windowElement);
  const auto candidates = pick({130, 130}, window);
  ASSERT_EQ(candidates.size(), 1u) << "the window element";
  EXPECT_EQ(candidates[0].fingerprint.role, "AXWindow");
  EXPECT_TRUE(candidates[0].fingerprint.ancestorRoles.empty());
  EXPECT_EQ(candidates[0].frame, Rect(100, 100, 300, 200));
  EXPECT_EQ(candidates[0].fingerprint.path, std::nullopt);
}

TEST_F(ElementTreeTest, LeafGroupOverAButtonOffersTheButtonFirst) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
  const auto toolbar = add(windowElement, "AXToolbar", {100, 100, 400, 60});
  add(toolbar, "AXButton", {110, 110, 40, 40});
  add(toolbar, "AXGroup", {100, 100, 400, 60});  // a transparent overlay, in front

  const auto candidates = pick({130, 130}, window);

  EXPECT_EQ(roles(candidates), (std::vector<std::string>{"AXButton", "AXToolbar", "AXWindow"}));
  EXPECT_EQ(candidates[0].fingerprint.ancestorRoles, (std::vector<std::string>{"AXToolbar", "AXWindow"}));
}

TEST_F(ElementTreeTest, RefinementReadsAtMostTwoHundredSiblings) {
  const auto [window, windowElement] = openWindow(kNotesPID, {0, 30, 1400, 800});
  std::vector<ElementRef> siblings;
  for (int i = 0; i < 250; ++i) siblings.push_back(add(windowElement, "AXButton", {5.0 * i, 700, 4, 4}));
  const auto overlay = add(windowElement, "AXGroup", {0, 30, 1000, 600});
  picking.answerHitTest(kNotesPID, overlay);

  const auto candidates = pick({700, 300}, window);

  std::size_t siblingReads = 0;
  for (const auto sibling : siblings) siblingReads += faults.batchedReads(sibling) + faults.singleReads(sibling);
  EXPECT_EQ(siblingReads, 200u) << "one frame read for each sibling the budget allows";
  EXPECT_EQ(roles(candidates), (std::vector<std::string>{"AXGroup", "AXWindow"}));
}

TEST_F(ElementTreeTest, ThirtyNestedLevelsGiveTwentyFourCandidatesWithoutTheWindow) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 400});
  ElementRef level = windowElement;
  for (int i = 1; i <= 30; ++i) {
    level = add(level, "AXGroup", {100.0 + 3 * i, 100.0 + 3 * i, 400.0 - 6 * i, 400.0 - 6 * i});
  }

  const auto candidates = pick({300, 300}, window);

  ASSERT_EQ(candidates.size(), 24u);
  EXPECT_EQ(candidates.front().frame, Rect(190, 190, 220, 220));
  EXPECT_EQ(candidates.back().frame, Rect(121, 121, 358, 358));
  EXPECT_EQ(candidates.front().fingerprint.ancestorRoles.size(), 23u);
  for (const auto& candidate : candidates) {
    EXPECT_NE(candidate.fingerprint.role, "AXWindow");
    EXPECT_EQ(candidate.fingerprint.path, std::nullopt) << "no web area and no window: no root";
  }
}

TEST_F(ElementTreeTest, SmallElementsAndAncestorsOfTheSameFrameAreLeftOut) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
  const auto panel = add(windowElement, "AXGroup", {150, 150, 200, 100});
  const auto wrapper = add(panel, "AXGroup", {199, 159, 63, 43});
  add(wrapper, "AXButton", {200, 160, 60, 41});
  add(panel, "AXButton", {300, 160, 10, 40});

  const auto wrapped = pick({210, 170}, window);
  EXPECT_EQ(roles(wrapped), (std::vector<std::string>{"AXButton", "AXGroup", "AXWindow"}));
  EXPECT_EQ(wrapped[0].frame, Rect(200, 160, 60, 41));
  EXPECT_EQ(wrapped[1].frame, Rect(150, 150, 200, 100)) << "the panel; the wrapper is within 2 points of the button";
  EXPECT_EQ(wrapped[2].fingerprint.ancestorRoles, std::vector<std::string>{});
  EXPECT_EQ(wrapped[0].fingerprint.ancestorRoles, (std::vector<std::string>{"AXGroup", "AXGroup", "AXWindow"}))
      << "ancestor roles list every element of the chain, offered or not";

  const auto thin = pick({305, 170}, window);
  EXPECT_EQ(roles(thin), (std::vector<std::string>{"AXGroup", "AXWindow"})) << "the 10 x 40 button is too narrow";
  EXPECT_EQ(thin[0].frame, Rect(150, 150, 200, 100));
}

TEST(ElementTreeClipping, ElementPartlyOutsideTheVisibleAreaIsOfferedClippedAndRememberedWhole) {
  struct Case {
    const char* name;
    bool displaysReadable;
    Rect expectedFrame;
  };
  const Case cases[] = {
      {"clipped to the window and to the display that holds its centre", true, Rect(1400, 150, 40, 51)},
      {"without a display list, clipped to the window only", false, Rect(1400, 150, 100, 51)},
  };
  for (const auto& testCase : cases) {
    ElementTreeDesk desk;
    desk.faults.failActiveDisplays(!testCase.displaysReadable);
    const auto [window, windowElement] = desk.openWindow(kNotesPID, {1100, 100, 400, 300});
    desk.add(windowElement, "AXImage", {1400.5, 150.25, 150, 50.5});

    const auto candidates = desk.pick({1420, 170}, window);

    ASSERT_FALSE(candidates.empty()) << testCase.name;
    EXPECT_EQ(candidates[0].frame, testCase.expectedFrame) << testCase.name;
    EXPECT_EQ(candidates[0].fingerprint.frameInWindow, Rect(300.5, 50.25, 150, 50.5)) << testCase.name;
  }
}

TEST_F(ElementTreeTest, ChainEndsAtAParentThatIsNoOtherElement) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
  const auto group = add(windowElement, "AXGroup", {110, 110, 200, 200});
  const auto button = add(group, "AXButton", {120, 120, 50, 50});

  sim.setElementAttribute(button, "AXParent", button);
  EXPECT_EQ(roles(pick({130, 130}, window)), std::vector<std::string>{"AXButton"}) << "the element itself";

  sim.setElementAttribute(button, "AXParent", std::string("group"));
  EXPECT_EQ(roles(pick({130, 130}, window)), std::vector<std::string>{"AXButton"}) << "not an element";

  sim.removeElementAttribute(button, "AXParent");
  faults.failAttribute(button, "AXParent", desktop::AXError::cannotComplete);
  EXPECT_EQ(roles(pick({130, 130}, window)), std::vector<std::string>{"AXButton"}) << "a failed read";
  static_cast<void>(group);
}

TEST_F(ElementTreeTest, UnreadableRoleIsUnknownAndTheApplicationElementEndsTheWalk) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
  const auto group = add(windowElement, "AXGroup", {110, 110, 200, 200});
  const auto button = add(group, "AXButton", {120, 120, 50, 50});
  faults.failAttribute(button, "AXRole", desktop::AXError::cannotComplete);
  sim.setElementAttribute(group, "AXParent", sim.applicationElement(kNotesPID));

  const auto candidates = pick({130, 130}, window);

  EXPECT_EQ(roles(candidates), (std::vector<std::string>{"AXUnknown", "AXGroup"}));
  EXPECT_EQ(candidates[0].fingerprint.ancestorRoles, std::vector<std::string>{"AXGroup"});
}

TEST_F(ElementTreeTest, ElementThatVanishesDuringThePickIsLeftOut) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
  const auto group = add(windowElement, "AXGroup", {110, 110, 200, 200});
  const auto button = add(group, "AXButton", {120, 120, 50, 50});
  // The reads before the offers: the switch, the hit test, the hit's role and children, three
  // chain steps (role, and parent below the window) and one "AXChildren" read for each of the two
  // levels below the window. The button's frame is read next.
  const std::size_t readsBeforeOffers = 1 + 1 + 1 + 5 + 2;
  picking.onRead(readsBeforeOffers + 1, [&] { sim.removeElement(button); });

  const auto candidates = pick({130, 130}, window);

  EXPECT_EQ(roles(candidates), (std::vector<std::string>{"AXGroup", "AXWindow"}));
  EXPECT_EQ(tree.heldHandleCount(), 2u);
  static_cast<void>(group);
}

TEST_F(ElementTreeTest, HandlesCountUpAndAreNeverReused) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
  const auto group = add(windowElement, "AXGroup", {110, 110, 200, 200});
  const auto button = add(group, "AXButton", {120, 120, 50, 50});

  const auto first = pick({130, 130}, window);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].handle, ElementHandle{1});
  EXPECT_EQ(first[1].handle, ElementHandle{2});
  EXPECT_EQ(first[2].handle, ElementHandle{3});
  EXPECT_EQ(frameOf(first[0].handle), Rect(120, 120, 50, 50));

  releaseAll(first);
  EXPECT_EQ(tree.heldHandleCount(), 0u);
  EXPECT_EQ(frameOf(first[0].handle), std::nullopt);
  runInTest(env, tree.release(ElementHandle{77}));

  const auto second = pick({130, 130}, window);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].handle, ElementHandle{4});
  EXPECT_EQ(second[2].handle, ElementHandle{6});

  sim.setElementAttribute(button, "AXSize", Size{0, 0});
  EXPECT_EQ(frameOf(second[0].handle), Rect(120, 120, 0, 0))
      << "a collapsed element reports its zero size";
  sim.removeElement(group);
  EXPECT_EQ(frameOf(second[1].handle), std::nullopt)
      << "a vanished element has no frame";
  EXPECT_EQ(tree.heldHandleCount(), 3u) << "the tree drops no handle by itself";
}

TEST_F(ElementTreeTest, StructuralPathsRunFromTheOutermostWebAreaOrTheWindow) {
  const auto [window, windowElement] = openWindow(kNotesPID, {0, 30, 1000, 800});
  const auto add0 = [&](ElementRef parent, const char* role) { return add(parent, role, {0, 30, 1000, 800}); };
  add0(windowElement, "AXToolbar");
  const auto scroll = add0(windowElement, "AXScrollArea");
  const auto outer = add0(scroll, "AXWebArea");
  add0(outer, "AXHeading");
  add0(outer, "AXHeading");
  const auto group = add0(outer, "AXGroup");
  const auto inner = add0(group, "AXWebArea");
  const auto button = add0(group, "AXButton");
  const auto link = add0(inner, "AXLink");
  const auto image = add0(windowElement, "AXImage");

  using Paths = std::map<std::size_t, StructuralPath>;
  const auto step = [](const char* role, std::int64_t index) { return StructuralPath::Step{role, index}; };
  struct Case {
    const char* name;
    std::vector<ElementRef> chain;
    std::vector<std::string> roles;
    Paths expected;
  };
  const std::vector<Case> cases = {
      {"the web area is the root",
       {button, group, outer, scroll, windowElement},
       {"AXButton", "AXGroup", "AXWebArea", "AXScrollArea", "AXWindow"},
       Paths{{0, {"AXWebArea", {step("AXGroup", 2), step("AXButton", 1)}}}, {1, {"AXWebArea", {step("AXGroup", 2)}}}}},
      {"of two web areas the outer one",
       {link, inner, group, outer, scroll, windowElement},
       {"AXLink", "AXWebArea", "AXGroup", "AXWebArea", "AXScrollArea", "AXWindow"},
       Paths{{0, {"AXWebArea", {step("AXGroup", 2), step("AXWebArea", 0), step("AXLink", 0)}}},
             {1, {"AXWebArea", {step("AXGroup", 2), step("AXWebArea", 0)}}},
             {2, {"AXWebArea", {step("AXGroup", 2)}}}}},
      {"without a web area the window",
       {image, windowElement},
       {"AXImage", "AXWindow"},
       Paths{{0, {"AXWindow", {step("AXImage", 2)}}}}},
      {"a chain cut short without a web area has no root", {button, group}, {"AXButton", "AXGroup"}, Paths{}},
      {"the root itself has no path", {windowElement}, {"AXWindow"}, Paths{}},
      {"an empty chain", {}, {}, Paths{}},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(AccessibilityElementTree::structuralPaths(sim, testCase.chain, testCase.roles), testCase.expected)
        << testCase.name;
  }

  // An element its parent does not list cuts the paths of everything below it.
  sim.setElementAttribute(outer, "AXChildren", std::vector<ElementRef>{button});
  EXPECT_EQ(AccessibilityElementTree::structuralPaths(sim, cases[0].chain, cases[0].roles), Paths{});
  sim.setElementAttribute(group, "AXChildren", std::vector<ElementRef>{});
  sim.removeElementAttribute(outer, "AXChildren");
  EXPECT_EQ(AccessibilityElementTree::structuralPaths(sim, cases[0].chain, cases[0].roles),
            (Paths{{1, {"AXWebArea", {step("AXGroup", 2)}}}}));
}

TEST_F(ElementTreeTest, CandidatesCarryTheirStructuralPaths) {
  const auto [window, windowElement] = openWindow(kNotesPID, {0, 30, 1000, 800});
  const auto scroll = add(windowElement, "AXScrollArea", {0, 30, 1000, 800});
  const auto page = add(scroll, "AXWebArea", {0, 60, 1000, 770});
  add(page, "AXHeading", {0, 60, 1000, 40});
  const auto group = add(page, "AXGroup", {0, 100, 500, 500});
  add(group, "AXButton", {10, 110, 100, 30});

  const auto candidates = pick({20, 120}, window);

  ASSERT_EQ(roles(candidates), (std::vector<std::string>{"AXButton", "AXGroup", "AXWebArea", "AXScrollArea"}))
      << "the window has the scroll area's frame";
  EXPECT_EQ(candidates[0].fingerprint.path,
            (StructuralPath{"AXWebArea", {{"AXGroup", 1}, {"AXButton", 0}}}));
  EXPECT_EQ(candidates[1].fingerprint.path, (StructuralPath{"AXWebArea", {{"AXGroup", 1}}}));
  EXPECT_EQ(candidates[2].fingerprint.path, std::nullopt);
  EXPECT_EQ(candidates[3].fingerprint.path, std::nullopt);
}

TEST(ElementTreeVisibleArea, IsTheWindowOnTheDisplayThatHoldsItsCentre) {
  const AppWindow window(1, 2, std::nullopt, "App", std::nullopt, {1300, 100, 400, 200}, true);
  const std::vector<Rect> displays{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
  EXPECT_EQ(AccessibilityElementTree::visibleArea(window, displays), Rect(1440, 100, 260, 200));
  EXPECT_EQ(AccessibilityElementTree::visibleArea(window, {displays[0]}), Rect(1300, 100, 400, 200));
  EXPECT_EQ(AccessibilityElementTree::visibleArea(window, {}), Rect(1300, 100, 400, 200));
}

}  // namespace
}  // namespace zelvora::testing
