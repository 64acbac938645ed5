#include <gtest/gtest.h>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

// A view that counts what reaches it and takes only what it is told to.
class Probe : public View {
 public:
  explicit Probe(Rect frame, bool takes = true) : View(frame), takes_(takes) {}
  int downs = 0;
  int keys = 0;
  int entered = 0;
  int exited = 0;
  std::vector<std::uint16_t> keyCodes;
  bool mouseDown(const Event&) override {
    ++downs;
    return takes_;
  }
  bool keyDown(const Event& event) override {
    ++keys;
    keyCodes.push_back(event.keyCode);
    return takes_;
  }
  bool acceptsFirstResponder() const override { return true; }
  void mouseEntered(const Event&) override { ++entered; }
  void mouseExited(const Event&) override { ++exited; }

 private:
  bool takes_;
};

std::shared_ptr<Probe> installProbe(const std::shared_ptr<Window>& window, bool takes = true) {
  auto probe = std::make_shared<Probe>(Rect{}, takes);
  window->setContentView(probe);
  return probe;
}

}  // namespace

TEST(EventRouting, AClickOverAWindowThatIgnoresTheMouseReachesTheWindowBelow) {
  UiTestEnvironment test;
  auto below = test.showWindow({0, 0, 200, 200});
  auto above = test.showWindow({50, 50, 100, 100});
  auto belowProbe = installProbe(below);
  auto aboveProbe = installProbe(above);
  above->setIgnoresMouseEvents(true);
  EXPECT_TRUE(test.click({60, 60}));
  EXPECT_EQ(belowProbe->downs, 1);
  EXPECT_EQ(aboveProbe->downs, 0);
  above->setIgnoresMouseEvents(false);
  test.click({60, 60});
  EXPECT_EQ(aboveProbe->downs, 1);
}

TEST(EventRouting, HitTestAndConvertAgreeOnAFlippedViewInsideAnUnflippedOne) {
  UiTestEnvironment test;
  auto window = test.showWindow({100, 100, 200, 200});
  auto root = std::make_shared<View>();
  window->setContentView(root);
  auto flipped = std::make_shared<View>(Rect{20, 40, 100, 100});
  flipped->setFlipped(true);
  root->addSubview(flipped);
  auto leaf = std::make_shared<View>(Rect{10, 10, 20, 20});  // near the flipped view's top
  flipped->addSubview(leaf);

  struct Case {
    Point inRoot;
    std::shared_ptr<View> expected;
  };
  // The flipped view spans y 40...140 in the root; its top edge is y = 140. The leaf spans 10...30
  // from that top, so y 110...130 in the root.
  for (const auto& [inRoot, expected] : {Case{{35, 120}, leaf}, Case{{35, 60}, flipped}, Case{{5, 5}, root}}) {
    EXPECT_EQ(root->hitTest(inRoot), expected) << inRoot.x << "," << inRoot.y;
  }
  const auto inFlipped = flipped->convert(Point{35, 120}, root.get());
  EXPECT_EQ(inFlipped, (Point{15, 20}));
  EXPECT_TRUE(leaf->frame().contains(inFlipped));
  EXPECT_EQ(flipped->convertTo(inFlipped, root.get()), (Point{35, 120}));
  EXPECT_EQ(leaf->convert(Point{35, 120}, root.get()), (Point{5, 10}));
  EXPECT_EQ(leaf->convertToScreen({5, 10}), (Point{135, 220}));

  // Routed by screen location, the click lands on the same leaf.
  auto probe = std::make_shared<Probe>(Rect{10, 10, 20, 20});
  flipped->addSubview(probe);
  test.click({135, 220});
  EXPECT_EQ(probe->downs, 1);
}

TEST(EventRouting, TrackingAreaSendsEnteredAndExitedOnceEachForACrossing) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 300, 100});
  auto root = std::make_shared<View>();
  window->setContentView(root);
  auto probe = std::make_shared<Probe>(Rect{100, 0, 100, 100});
  root->addSubview(probe);
  probe->addTrackingArea({Rect{0, 0, 100, 100}});
  for (double x = 10; x <= 290; x += 20) test.moveMouse({x, 50});
  EXPECT_EQ(probe->entered, 1);
  EXPECT_EQ(probe->exited, 1);
  // Leaving the window altogether exits as well.
  test.moveMouse({150, 50});
  test.moveMouse({1000, 800});
  EXPECT_EQ(probe->entered, 2);
  EXPECT_EQ(probe->exited, 2);
}

TEST(EventRouting, LocalMonitorsSwallowOrReplaceInRegistrationOrder) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto probe = installProbe(window);
  window->makeKey();
  window->makeFirstResponder(probe);
  std::vector<std::string> seen;

  auto replaceEscape = test.ui().events().addLocalMonitor(eventMask(EventType::keyDown), [&](const Event& event) {
    seen.push_back("first " + std::to_string(event.keyCode));
    if (event.keyCode != 53) return MonitorAnswer::deliver();
    auto replacement = event;
    replacement.keyCode = 36;
    return MonitorAnswer::replace(replacement);
  });
  auto swallowP = test.ui().events().addLocalMonitor(eventMask(EventType::keyDown), [&](const Event& event) {
    seen.push_back("second " + std::to_string(event.keyCode));
    return event.keyCode == 35 ? MonitorAnswer::swallow() : MonitorAnswer::deliver();
  });
  auto mouseOnly = test.ui().events().addLocalMonitor(eventMask(EventType::leftMouseDown), [&](const Event&) {
    seen.push_back("mouse");
    return MonitorAnswer::deliver();
  });

  EXPECT_TRUE(test.pressKey(35));
  EXPECT_TRUE(probe->keyCodes.empty()) << "a swallowing monitor stops delivery";
  test.pressKey(53);
  EXPECT_EQ(probe->keyCodes, std::vector<std::uint16_t>{36}) << "a replacing monitor delivers its replacement";
  EXPECT_EQ(seen, (std::vector<std::string>{"first 35", "second 35", "first 53", "second 36"}));

  swallowP.cancel();
  test.pressKey(35);
  EXPECT_EQ(probe->keyCodes.back(), 35);
}

TEST(EventRouting, LocalMonitorsSeeTheWindowAnEventGoesTo) {
  UiTestEnvironment test;
  auto lower = test.showWindow({0, 0, 300, 300});
  auto upper = test.showWindow({100, 100, 100, 100});
  lower->makeKey();
  std::vector<std::pair<std::optional<std::uint64_t>, Point>> seen;
  auto monitor = test.ui().events().addLocalMonitor(anyEventMask, [&](const Event& event) {
    seen.emplace_back(event.windowNumber, event.locationInWindow);
    return MonitorAnswer::deliver();
  });
  test.sendMouse(EventType::leftMouseDown, {150, 120});
  test.sendMouse(EventType::leftMouseDragged, {20, 20});
  test.sendMouse(EventType::leftMouseUp, {1000, 800});
  test.sendMouse(EventType::leftMouseDown, {1000, 800});
  test.pressKey(125);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], std::make_pair(std::optional(upper->windowNumber()), Point{50, 20}));
  EXPECT_EQ(seen[1].first, upper->windowNumber()) << "a drag belongs to the window of its press";
  EXPECT_EQ(seen[2].first, upper->windowNumber());
  EXPECT_FALSE(seen[3].first) << "no window under the pointer";
  EXPECT_EQ(seen[4].first, upper->windowNumber()) << "keys go to the key window, which the press made";
}

TEST(EventRouting, AnUnhandledKeyGoesUpTheResponderChain) {
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto outer = std::make_shared<Probe>(Rect{0, 0, 100, 100}, true);
  auto inner = std::make_shared<Probe>(Rect{0, 0, 50, 50}, false);
  window->setContentView(outer);
  outer->addSubview(inner);
  window->makeKey();
  ASSERT_TRUE(window->makeFirstResponder(inner));
  EXPECT_TRUE(test.pressKey(125));
  EXPECT_EQ(inner->keys, 1);
  EXPECT_EQ(outer->keys, 1);
  // Without a key window nobody gets keys.
  window->orderOut();
  EXPECT_FALSE(test.pressKey(125));
}

TEST(EventRouting, ARightClickOpensTheViewsMenuModally) {
  class WithMenu : public View {
   public:
    std::shared_ptr<Menu> menu = std::make_shared<Menu>();
    std::shared_ptr<Menu> menuForEvent(const Event&) override { return menu; }
  };
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto view = std::make_shared<WithMenu>();
  window->setContentView(view);
  int chosen = 0;
  view->menu->addItem(MenuItem::make("Close", [&] { ++chosen; }));
  test.drivers().chooseInNextMenu({"Close"});
  auto event = makeMouseEvent(EventType::rightMouseDown, {10, 10});
  ASSERT_TRUE(event);
  EXPECT_TRUE(test.ui().events().dispatch(*event));
  EXPECT_EQ(chosen, 1);
  EXPECT_FALSE(makeKeyEvent(EventType::leftMouseDown, 1)) << "a mouse type cannot make a key event";
}
