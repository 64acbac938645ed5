#include <gtest/gtest.h>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

std::vector<std::uint64_t> order(UiTestEnvironment& test) {
  std::vector<std::uint64_t> numbers;
  for (const auto& window : test.ui().windows().orderedWindows()) numbers.push_back(window->windowNumber());
  return numbers;
}

struct KeyLog : WindowDelegate {
  int becameKey = 0;
  int moves = 0;
  int willClose = 0;
  void windowDidBecomeKey(Window&) override { ++becameKey; }
  void windowDidMove(Window&) override { ++moves; }
  void windowWillClose(Window&) override { ++willClose; }
};

}  // namespace

TEST(WindowServer, ChildFollowsItsParentAndStaysDirectlyAboveIt) {
  UiTestEnvironment test;
  auto parent = test.showWindow({100, 100, 300, 200});
  auto child = test.showWindow({110, 280, 50, 20});
  auto other = test.showWindow({500, 500, 100, 100});
  parent->addChildWindow(child);
  EXPECT_EQ(order(test), (std::vector{parent->windowNumber(), child->windowNumber(), other->windowNumber()}));

  parent->setFrameOrigin({150, 120});
  EXPECT_EQ(child->frame(), Rect(160, 300, 50, 20));

  // Animated moves carry the child along at every instant.
  parent->animateFrame({250, 120, 300, 200}, 1s, CubicBezier::linear());
  test.advance(500ms);
  EXPECT_DOUBLE_EQ(parent->frame().origin.x, 200);
  EXPECT_DOUBLE_EQ(child->frame().origin.x, 210);
  test.advance(500ms);
  EXPECT_EQ(child->frame(), Rect(260, 300, 50, 20));

  // Bringing the other window front leaves the child right above its parent.
  parent->orderFront();
  EXPECT_EQ(order(test), (std::vector{other->windowNumber(), parent->windowNumber(), child->windowNumber()}));

  parent->removeChildWindow(child);
  parent->setFrameOrigin({0, 0});
  EXPECT_EQ(child->frame(), Rect(260, 300, 50, 20)) << "a removed child stops following";
}

TEST(WindowServer, ChildIsHiddenWithItsParent) {
  UiTestEnvironment test;
  auto parent = test.showWindow({100, 100, 300, 200});
  auto child = test.showWindow({110, 280, 50, 20});
  parent->addChildWindow(child);
  parent->orderOut();
  EXPECT_FALSE(child->isVisible());
  parent->orderFront();
  EXPECT_TRUE(child->isVisible());
  parent->close();
  EXPECT_FALSE(child->isVisible()) << "closing the parent takes its children off screen";
  EXPECT_EQ(child->parent(), nullptr);
}

TEST(WindowServer, LevelsSortAboveWhateverTheOrderOfShowingAndTheLastShownLeadsWithinALevel) {
  UiTestEnvironment test;
  auto level4 = test.showWindow({0, 0, 10, 10}, UiTestEnvironment::panelStyle(), WindowLevel::aboveFloating);
  auto first3 = test.showWindow({0, 0, 10, 10}, UiTestEnvironment::panelStyle(), WindowLevel::floating);
  auto second3 = test.showWindow({0, 0, 10, 10}, UiTestEnvironment::panelStyle(), WindowLevel::floating);
  auto normal = test.showWindow({0, 0, 10, 10});
  EXPECT_EQ(order(test), (std::vector{normal->windowNumber(), first3->windowNumber(), second3->windowNumber(),
                                      level4->windowNumber()}));
  first3->orderFront();
  EXPECT_EQ(order(test), (std::vector{normal->windowNumber(), second3->windowNumber(), first3->windowNumber(),
                                      level4->windowNumber()}));
  first3->orderBack();
  EXPECT_EQ(order(test), (std::vector{normal->windowNumber(), first3->windowNumber(), second3->windowNumber(),
                                      level4->windowNumber()}));
  // Lowered to level 0, it keeps its place in the showing order there: it was shown first.
  level4->setLevel(WindowLevel::normal);
  EXPECT_EQ(order(test), (std::vector{level4->windowNumber(), normal->windowNumber(), first3->windowNumber(),
                                      second3->windowNumber()}));
}

TEST(WindowServer, ActivationAndKeyFollowTheStyle) {
  UiTestEnvironment test;
  auto& server = test.ui().windows();
  auto panel = server.makeWindow({0, 0, 100, 100}, UiTestEnvironment::panelStyle());
  auto log = std::make_shared<KeyLog>();
  panel->setDelegate(log);

  panel->orderFrontRegardless();
  EXPECT_FALSE(server.appIsActive()) << "a non-activating show leaves the application inactive";
  EXPECT_EQ(server.keyWindow(), nullptr) << "and the key window unchanged";

  EXPECT_TRUE(panel->makeKey());
  EXPECT_FALSE(server.appIsActive()) << "a non-activating panel becomes key without activating";
  EXPECT_EQ(log->becameKey, 1);
  panel->resignKey();
  EXPECT_EQ(server.keyWindow(), nullptr) << "resigning gives key up";
  EXPECT_TRUE(panel->makeKey());

  WindowStyle refusing = UiTestEnvironment::panelStyle();
  refusing.keyPolicy = KeyPolicy::never;
  auto badge = test.showWindow({0, 0, 10, 10}, refusing);
  EXPECT_FALSE(badge->makeKey());
  badge->makeKeyAndOrderFront();
  EXPECT_EQ(server.keyWindow(), panel) << "a window that never takes key leaves it where it was";

  WindowStyle titled;
  titled.titled = true;
  auto manager = server.makeWindow({0, 0, 400, 300}, titled);
  manager->makeKeyAndOrderFront();
  EXPECT_TRUE(server.appIsActive());
  EXPECT_EQ(server.keyWindow(), manager);
  EXPECT_EQ(manager->frame().height(), 300 + Window::titleBarHeight);
}

TEST(WindowServer, OrderOutOfAHiddenWindowDoesNothingAndNumbersAreNeverReused) {
  UiTestEnvironment test;
  auto& server = test.ui().windows();
  auto hidden = server.makeWindow({0, 0, 10, 10}, UiTestEnvironment::panelStyle());
  test.backend().clear();
  hidden->orderOut();
  EXPECT_TRUE(test.backend().entries().empty());

  std::set<std::uint64_t> numbers{hidden->windowNumber()};
  for (int round = 0; round < 5; ++round) {
    auto window = server.makeWindow({0, 0, 10, 10}, UiTestEnvironment::panelStyle());
    EXPECT_TRUE(numbers.insert(window->windowNumber()).second);
    window->close();
  }
  hidden.reset();
  auto later = server.makeWindow({0, 0, 10, 10}, UiTestEnvironment::panelStyle());
  EXPECT_TRUE(numbers.insert(later->windowNumber()).second);
}

TEST(WindowServer, AClosedOrDroppedWindowNeverCallsBack) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto log = std::make_shared<KeyLog>();
  window->setDelegate(log);
  window->animateFrame({200, 0, 100, 100}, 1s, CubicBezier::linear());
  window->close();
  window->close();
  window->setFrameOrigin({5, 5});
  window->makeKey();
  test.advance(2s);
  EXPECT_EQ(log->willClose, 1);
  EXPECT_EQ(log->moves, 0);
  EXPECT_EQ(log->becameKey, 0);
  EXPECT_TRUE(test.backend().violations().empty());

  bool completed = false;
  auto dropped = test.showWindow({0, 0, 100, 100});
  dropped->animateFrame({300, 0, 100, 100}, 1s, CubicBezier::linear(), [&] { completed = true; });
  dropped.reset();
  test.advance(2s);
  EXPECT_FALSE(completed) << "a dropped window's animation has nobody to complete for";
  EXPECT_TRUE(test.backend().violations().empty());
}

TEST(WindowServer, AKeptWindowCanBeShownAgainAfterClose) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto log = std::make_shared<KeyLog>();
  window->setDelegate(log);
  window->setReleasedWhenClosed(false);
  window->makeKey();
  window->close();
  EXPECT_EQ(log->willClose, 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(test.ui().windows().keyWindow(), nullptr);
  EXPECT_TRUE(test.backend().entriesOf<zelvora::ui::testing::WindowClosed>().empty());
  window->makeKeyAndOrderFront();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(log->becameKey, 2);
}

TEST(WindowServer, PointerGoesToTheTopmostWindowThatTakesTheMouse) {
  UiTestEnvironment test;
  auto below = test.showWindow({0, 0, 200, 200});
  auto above = test.showWindow({50, 50, 100, 100});
  auto& server = test.ui().windows();
  EXPECT_EQ(server.windowForPointer({60, 60}), above);
  above->setIgnoresMouseEvents(true);
  EXPECT_EQ(server.windowForPointer({60, 60}), below);
  EXPECT_EQ(server.windowNumber({60, 60}), above->windowNumber()) << "numbering by location sees every window";
  EXPECT_EQ(server.windowNumber({60, 60}, above->windowNumber()), below->windowNumber());
  EXPECT_EQ(server.windowNumber({500, 500}), std::nullopt);
}

TEST(WindowServer, OcclusionAmongOurOwnWindows) {
  UiTestEnvironment test;
  auto below = test.showWindow({0, 0, 100, 100});
  EXPECT_TRUE(below->isOcclusionVisible());
  auto left = test.showWindow({0, 0, 60, 100});
  auto right = test.showWindow({60, 0, 40, 100});
  EXPECT_FALSE(below->isOcclusionVisible()) << "two windows together cover it";
  right->setAlphaValue(0.5);
  EXPECT_TRUE(below->isOcclusionVisible()) << "a translucent window hides nothing";
  right->setAlphaValue(1);
  left->orderOut();
  EXPECT_TRUE(below->isOcclusionVisible());
  auto offScreen = test.showWindow({5000, 5000, 10, 10});
  EXPECT_FALSE(offScreen->isOcclusionVisible());
}
