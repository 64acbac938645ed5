#include "PinUI/ManagerWindowController.hpp"

#include <gtest/gtest.h>

#include "PinUI/ManagerWindowFrame.hpp"
#include "PinUI/tests/ManagerWindowFixture.hpp"

namespace zelvora {
namespace {

using testing::FocusStandIn;

class ManagerWindowControllerTests : public ::testing::Test, protected testing::ManagerWindowFixture {};

TEST_F(ManagerWindowControllerTests, theFirstShowOpensTheDefaultSizeCentredOnThePageWithNothingFocused) {
  auto controller = makeController();
  EXPECT_FALSE(controller->hostWindow());
  EXPECT_FALSE(controller->isVisible());

  controller->show(ManagerPage::general);
  auto window = controller->hostWindow();
  ASSERT_TRUE(window);
  // Something takes focus before the deferred reset runs; the reset clears it.
  auto field = std::make_shared<FocusStandIn>(Rect{0, 0, 10, 10}, true);
  window->contentView()->addSubview(field);
  ASSERT_TRUE(window->makeFirstResponder(field));
  test.runUntilIdle();

  EXPECT_EQ(window->contentRect(window->frame()).size, (Size{960, 640}));
  EXPECT_EQ(window->frame(), (Rect{240, 138, 960, 668})) << "centred as the window server centres";
  EXPECT_EQ(model.page(), ManagerPage::general);
  EXPECT_EQ(window->title(), title(ManagerPage::general, l10n));
  EXPECT_FALSE(window->firstResponder());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_TRUE(test.ui().windows().appIsActive());
  EXPECT_FALSE(window->style().nonActivating);
  EXPECT_EQ(window->minSize(), (Size{760, 480}));
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_EQ(controller->splitViewController()->splitView().sidebarWidth(), 200);
}

TEST_F(ManagerWindowControllerTests, aSavedFrameBelowTheMinimumGrowsKeepingItsLeftAndTopEdges) {
  ASSERT_TRUE(defaults.set("PinManagerWindow", encodeWindowFrame({100, 600, 500, 300})));
  auto controller = makeController();
  controller->show(ManagerPage::pins);
  EXPECT_EQ(controller->hostWindow()->frame(), (Rect{100, 420, 760, 480}));
}

TEST_F(ManagerWindowControllerTests, aSavedFrameThatIsNoFrameLeavesTheWindowCentred) {
  ASSERT_TRUE(defaults.set("PinManagerWindow", std::string("100 nan 500 300")));
  auto controller = makeController();
  controller->show(ManagerPage::pins);
  EXPECT_EQ(controller->hostWindow()->frame(), (Rect{240, 138, 960, 668}));
}

TEST_F(ManagerWindowControllerTests, everyMoveAndResizeIsRememberedAndANewControllerOpensThere) {
  {
    auto controller = makeController();
    controller->show(ManagerPage::pins);
    controller->hostWindow()->setFrame({300, 200, 1000, 700});
    EXPECT_EQ(defaults.object("PinManagerWindow"), foundation::DefaultsValue(encodeWindowFrame({300, 200, 1000, 700})));
    controller->hostWindow()->setFrameOrigin({310, 190});
  }
  auto again = makeController();
  again->show(ManagerPage::about);
  EXPECT_EQ(again->hostWindow()->frame(), (Rect{310, 190, 1000, 700}));
}

TEST_F(ManagerWindowControllerTests, showWhileVisibleSwitchesThePageFrontsActivatesAndReportsAgain) {
  auto controller = makeController();
  controller->show(ManagerPage::general);
  auto other = test.showWindow({0, 0, 100, 100}, ui::WindowStyle{});
  other->makeKey();
  test.ui().windows().setAppActive(false);

  controller->show(ManagerPage::about);
  EXPECT_EQ(model.page(), ManagerPage::about);
  EXPECT_TRUE(controller->hostWindow()->isKeyWindow());
  EXPECT_TRUE(test.ui().windows().appIsActive());
  EXPECT_EQ(test.ui().windows().orderedWindows().back(), controller->hostWindow());
  EXPECT_EQ(reports, (std::vector<bool>{true, true}));
}

TEST_F(ManagerWindowControllerTests, closingReportsHiddenAndKeepsTheWindowForTheNextShow) {
  auto controller = makeController();
  controller->show(ManagerPage::pins);
  auto window = controller->hostWindow();
  window->close();
  EXPECT_FALSE(controller->isVisible());
  EXPECT_EQ(controller->hostWindow(), window);
  controller->show(ManagerPage::general);
  EXPECT_EQ(controller->hostWindow(), window);
  EXPECT_TRUE(controller->isVisible());
  EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
}

TEST_F(ManagerWindowControllerTests, visibilityReportsFollowPickingMiniaturisingAndShowing) {
  struct Case {
    const char* name;
    std::function<void(ManagerWindowController&)> steps;
    std::vector<bool> reports;
    bool visible;
  };
  const std::vector<Case> cases{
      {"hiding before any show does nothing, nor does the restore",
       [](ManagerWindowController& c) {
         c.hideForPicking();
         c.restoreAfterPicking();
       },
       {}, false},
      {"hidden and restored",
       [](ManagerWindowController& c) {
         c.show(ManagerPage::pins);
         c.hideForPicking();
         c.restoreAfterPicking();
         c.restoreAfterPicking();
       },
       {true, false, true}, true},
      {"a show during the pick cancels the restore",
       [](ManagerWindowController& c) {
         c.show(ManagerPage::general);
         c.hideForPicking();
         c.show(ManagerPage::pins);
         c.restoreAfterPicking();
       },
       {true, false, true}, true},
      {"a closed window is not hidden and not restored",
       [](ManagerWindowController& c) {
         c.show(ManagerPage::pins);
         c.hostWindow()->close();
         c.hideForPicking();
         c.restoreAfterPicking();
       },
       {true, false}, false},
      {"a miniaturised window is not hidden and not restored",
       [](ManagerWindowController& c) {
         c.show(ManagerPage::pins);
         c.hostWindow()->miniaturize();
         c.hideForPicking();
         c.restoreAfterPicking();
       },
       {true, false}, false},
      {"miniaturised and back",
       [](ManagerWindowController& c) {
         c.show(ManagerPage::pins);
         c.hostWindow()->miniaturize();
         c.hostWindow()->deminiaturize();
       },
       {true, false, true}, true},
  };
  for (const auto& c : cases) {
    reports.clear();
    auto controller = makeController();
    c.steps(*controller);
    EXPECT_EQ(reports, c.reports) << c.name;
    EXPECT_EQ(controller->isVisible(), c.visible) << c.name;
    if (controller->hostWindow()) controller->hostWindow()->close();
  }
}

TEST_F(ManagerWindowControllerTests, restoringAfterPickingNeitherTakesKeyNorActivates) {
  auto controller = makeController();
  controller->show(ManagerPage::pins);
  controller->hideForPicking();
  test.ui().windows().setAppActive(false);
  controller->restoreAfterPicking();
  EXPECT_TRUE(controller->isVisible());
  EXPECT_FALSE(test.ui().windows().appIsActive());
  EXPECT_FALSE(controller->hostWindow()->isKeyWindow());
}

TEST_F(ManagerWindowControllerTests, zoomingAWindowThatFillsTheZoomedFrameReturnsToTheCentredDefault) {
  auto controller = makeController();
  controller->show(ManagerPage::pins);
  auto window = controller->hostWindow();
  window->setFrame({0, 0, 1440, 875});
  window->zoom();
  test.advance(std::chrono::seconds(1));
  EXPECT_EQ(window->frame(), (Rect{240, 104, 960, 668}));

  // Any other zoom is the window server's own: to the visible frame.
  window->setFrame({100, 100, 800, 600});
  window->zoom();
  test.runUntilIdle();
  EXPECT_EQ(window->frame(), (Rect{0, 0, 1440, 875}));
}

TEST_F(ManagerWindowControllerTests, everyKeyWindowChangeOfOursRefreshesTheSystemStateOnce) {
  auto controller = makeController();
  controller->show(ManagerPage::permissions);
  EXPECT_EQ(refreshes, 1);
  auto alert = test.showWindow({0, 0, 100, 100}, ui::WindowStyle{});
  alert->makeKey();
  EXPECT_EQ(refreshes, 2);
  controller->hostWindow()->makeKey();
  EXPECT_EQ(refreshes, 3);
  controller->hostWindow()->makeKey();
  EXPECT_EQ(refreshes, 3) << "already key: no change";
  controller->hostWindow()->close();
  alert->makeKey();
  EXPECT_EQ(refreshes, 4) << "while the manager is closed too";
}

}  // namespace
}  // namespace zelvora
