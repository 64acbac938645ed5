// Finding a remembered element again, and the web elements of a browser window, on the simulated
// desktop.
#include <gtest/gtest.h>

#include "PinSystem/tests/ElementTreeDesk.hpp"
#include "Platform/Desktop/sim/SimBrowser.hpp"

namespace zelvora::testing {
namespace {

using desktop::ElementRef;

class ElementFindTest : public ::testing::Test, protected ElementTreeDesk {
 protected:
  std::optional<ElementCandidate> find(const ElementFingerprint& fingerprint, const AppWindow& window) {
    return runInTest(env, tree.find(fingerprint, window)).value();
  }

  // A window holding a toolbar with two buttons; answers the window and the fingerprint of the
  // second button as a pick remembers it.
  std::pair<AppWindow, ElementFingerprint> pickedSave() {
    auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
    toolbar = add(windowElement, "AXToolbar", {100, 100, 400, 60});
    add(toolbar, "AXButton", {110, 110, 40, 40});
    save = add(toolbar, "AXButton", {160, 110, 40, 40});
    sim.setElementAttribute(save, "AXTitle", std::string("Save"));
    const auto picked = pick({180, 130}, window);
    EXPECT_FALSE(picked.empty());
    auto fingerprint = picked.front().fingerprint;
    releaseAll(picked);
    return {window, fingerprint};
  }

  ElementRef toolbar;
  ElementRef save;
};

TEST_F(ElementFindTest, ADesktopWidgetGivesNothingAtOnce) {
  const auto [widget, element] = openWindow(kNotesPID, {100, 100, 300, 200}, true);
  ElementFingerprint fingerprint;
  fingerprint.role = "AXButton";
  EXPECT_FALSE(find(fingerprint, widget));
  EXPECT_EQ(picking.accessibilityReads(), 0u);
}

TEST_F(ElementFindTest, TheRememberedElementIsFoundAndOnlyItsHandleStays) {
  const auto [window, fingerprint] = pickedSave();
  ASSERT_TRUE(fingerprint.path);
  const auto found = find(fingerprint, window);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fingerprint.label, "Save");
  EXPECT_EQ(tree.heldHandleCount(), 1u);
}

TEST_F(ElementFindTest, AMovedWindowIsSearchedAtTheElementsPlaceWithinIt) {
  auto [window, fingerprint] = pickedSave();
  fingerprint.path.reset();
  sim.setBounds(window.id, {500, 400, 400, 300});
  const AppWindow moved(window.id, kNotesPID, "com.example.app", "App", "Window", Rect(500, 400, 400, 300), true);
  const auto found = find(fingerprint, moved);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fingerprint.label, "Save");
  EXPECT_EQ(found->frame, Rect(560, 410, 40, 40));
}

TEST_F(ElementFindTest, WhenNeitherPathNorPointFitsTheWholeWindowIsSearched) {
  auto [window, fingerprint] = pickedSave();
  // The button moved into a new row; the remembered path and centre no longer lead to it.
  fingerprint.path = StructuralPath{.rootRole = "AXWindow", .steps = {{.role = "AXButton", .index = 7}}};
  sim.setElementAttribute(save, "AXPosition", Point{300, 300});
  const auto found = find(fingerprint, window);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fingerprint.label, "Save");
  EXPECT_EQ(tree.heldHandleCount(), 1u);
}

// g++ 12 takes asio's recycling allocator of the test's coroutine frame for a mismatched delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
TEST_F(ElementFindTest, ACancelledFindAnswersNothingAndKeepsNoHandle) {
  const auto [window, fingerprint] = pickedSave();
  auto answer = std::make_shared<std::optional<std::optional<ElementCandidate>>>();
  runtime::TaskBody body = [this, answer, fingerprint = fingerprint, window = window]() -> runtime::Async<void> {
    answer->emplace(co_await tree.find(fingerprint, window));
  };
  auto task = runtime::spawn(env, env.mainActor(), "find", std::move(body));
  task.cancel();
  env.runUntilIdle();
  ASSERT_TRUE(answer->has_value());
  EXPECT_FALSE(**answer);
  EXPECT_EQ(tree.heldHandleCount(), 0u);
}
#pragma GCC diagnostic pop

TEST_F(ElementFindTest, ARoleSearchForTheStartElementsRoleAnswersItAndPathsRespectRoles) {
  const auto [window, windowElement] = openWindow(kNotesPID, {100, 100, 400, 300});
  const auto group = add(windowElement, "AXGroup", {100, 100, 400, 300});
  add(group, "AXGroup", {100, 100, 10, 10});
  EXPECT_EQ(AccessibilityElementTree::firstElement(sim, env, "AXWindow", windowElement), windowElement);
  EXPECT_EQ(AccessibilityElementTree::firstElement(sim, env, "AXGroup", windowElement), group);
  const StructuralPath wrongRole{.rootRole = "AXWindow", .steps = {{.role = "AXButton", .index = 0}}};
  EXPECT_FALSE(AccessibilityElementTree::resolve(sim, env, wrongRole, windowElement));
  const StructuralPath beyond{.rootRole = "AXWindow", .steps = {{.role = "AXGroup", .index = 0}, {.role = "AXGroup", .index = 1}}};
  EXPECT_FALSE(AccessibilityElementTree::resolve(sim, env, beyond, windowElement));
  const StructuralPath fits{.rootRole = "AXGroup", .steps = {{.role = "AXGroup", .index = 0}}};
  EXPECT_TRUE(AccessibilityElementTree::resolve(sim, env, fits, windowElement));
}

// --- Web elements ---

class WebElementTest : public ElementFindTest {
 protected:
  // A browser window at (100, 100) whose page area starts 80 points lower.
  void openBrowser(Rect pageArea = {100, 180, 800, 600}) {
    std::tie(browser, browserElement) = openWindow(kMailPID, {100, 100, 800, 700});
    page = add(browserElement, "AXWebArea", pageArea);
  }

  AppWindow browser{0, 0, std::nullopt, "", std::nullopt, Rect(), false};
  ElementRef browserElement;
  ElementRef page;
};

TEST_F(WebElementTest, ThePageAreaOriginIsMeasuredFromTheWindow) {
  openBrowser();
  EXPECT_EQ(runInTest(env, tree.webViewportOrigin(browser)).value(), (Point{0, 80}));

  const AppWindow offByThree(browser.id, kMailPID, "com.example.app", "App", "Window", Rect(103, 100, 800, 700), true);
  EXPECT_FALSE(runInTest(env, tree.webViewportOrigin(offByThree)).value()) << "the window frame disagrees";
}

TEST_F(WebElementTest, AViewportRectangleNamesTheElementWithThatFrameOnThePage) {
  openBrowser({100, 200, 800, 600});
  const auto button = add(page, "AXButton", {300, 500, 400, 60});
  sim.setElementAttribute(button, "AXWindow", browserElement);
  const auto stray = add(page, "AXGroup", {300, 500, 400, 60});  // no window attribute
  static_cast<void>(stray);

  const auto found = runInTest(env, tree.findWebAnchor({"#save", "https://example.com/"}, Rect(0.25, 0.5, 0.5, 0.1), browser)).value();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fingerprint.role, "AXButton");
  EXPECT_EQ(tree.heldHandleCount(), 1u);

  EXPECT_FALSE(runInTest(env, tree.findWebAnchor({"#save", "https://example.com/"}, Rect(0.25, 0.5, 0, 0.1), browser)).value())
      << "an empty viewport rectangle";
  EXPECT_FALSE(runInTest(env, tree.findWebAnchor({"#save", "https://example.com/"}, std::nullopt, browser)).value())
      << "no viewport rectangle and no scripting";
  EXPECT_FALSE(runInTest(env, tree.webLocator(found->handle, browser)).value()) << "no scripting";
}

}  // namespace
}  // namespace zelvora::testing

namespace zelvora::testing {
namespace {

// One page on both sides: the browser's page (through the stand-in browser) and its Accessibility
// tree name the same elements.
TEST(WebElementEndToEnd, AnElementThatMovedOnItsPageIsFoundThroughTheBrowser) {
  runtime::TestEnv env;
  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  desktop::SimBrowser browser{env, sim};
  AccessibilityElementTree tree{env, {sim, sim}, BrowserScripting(browser, sim)};
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  constexpr std::int32_t kChrome = 600;
  sim.addApp({.pid = kChrome, .bundleID = "com.google.Chrome", .name = "Chrome"});
  faults.allowAutomation("com.google.Chrome", true);
  const Rect frame(100, 100, 800, 700);
  const auto number = sim.openWindow({.owner = kChrome, .bounds = frame, .title = "Shop"});
  const AppWindow window(number, kChrome, "com.google.Chrome", "Chrome", "Shop", frame, true);
  const auto windowElement = sim.windowElement(number).value();
  const auto add = [&](desktop::ElementRef parent, std::string role, Rect rect) {
    return sim.addElement(parent, {std::move(role), {{"AXPosition", rect.origin}, {"AXSize", rect.size}}});
  };
  const auto page = add(windowElement, "AXWebArea", {100, 180, 800, 600});
  const auto buy = add(page, "AXButton", {300, 400, 100, 40});
  sim.setElementAttribute(buy, "AXTitle", std::string("Buy"));
  sim.setElementAttribute(buy, "AXWindow", windowElement);
  browser.bindPage(number, "https://shop.example/item", page, {{"#buy", buy}});

  auto picked = runInTest(env, tree.candidates({350, 420}, window)).value();
  ASSERT_FALSE(picked.empty());
  ASSERT_EQ(picked.front().fingerprint.role, "AXButton");
  const auto locator = runInTest(env, tree.webLocator(picked.front().handle, window)).value();
  ASSERT_TRUE(locator);
  EXPECT_EQ(*locator, (WebLocator{"#buy", "https://shop.example/item"}));
  auto fingerprint = picked.front().fingerprint;
  fingerprint.web = locator;
  for (const auto& candidate : picked) runInTest(env, tree.release(candidate.handle));

  sim.setElementAttribute(buy, "AXPosition", Point{500, 600});
  const auto found = runInTest(env, tree.find(fingerprint, window)).value();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->frame, Rect(500, 600, 100, 40));
  EXPECT_EQ(tree.heldHandleCount(), 1u);
  EXPECT_EQ(browser.interpreterCalls().size(), 2u) << "one locator and one rectangle query";
}

}  // namespace
}  // namespace zelvora::testing
