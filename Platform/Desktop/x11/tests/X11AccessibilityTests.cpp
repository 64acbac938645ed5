#include <cmath>

#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

// How far a window may land from where it was asked to go, as the window adapters allow.
constexpr double kTolerance = 2;

class X11AccessibilityTest : public X11DesktopFixture {
 protected:
  bool near(std::optional<Point> point, Point target) {
    return point && std::abs(point->x - target.x) <= kTolerance && std::abs(point->y - target.y) <= kTolerance;
  }
};

TEST_F(X11AccessibilityTest, ApplicationAndWindowElements) {
  const auto back = open({.x = 50, .title = "back"});
  const auto front = open({.x = 300, .title = "front", .type = "dialog"});
  const auto app = desktop->applicationElement(windows->pid());
  EXPECT_EQ(read<std::string>(app, "AXRole"), "AXApplication");
  // Front to back, once the window manager has stacked the newer window above the older one.
  const std::vector<ElementRef> frontToBack{{windows->pid(), front}, {windows->pid(), back}};
  EXPECT_TRUE(waitFor([&] { return read<std::vector<ElementRef>>(app, "AXWindows") == frontToBack; }));

  const ElementRef window{windows->pid(), front};
  EXPECT_EQ(desktop->processID(window), windows->pid());
  EXPECT_EQ(read<std::string>(window, "AXRole"), "AXWindow");
  EXPECT_EQ(read<std::string>(window, "AXSubrole"), "AXDialog");
  EXPECT_EQ(read<std::string>(ElementRef{windows->pid(), back}, "AXSubrole"), "AXStandardWindow");
  EXPECT_EQ(read<std::string>(window, "AXTitle"), "front");
  EXPECT_EQ(read<ElementRef>(window, "AXParent"), app);
  EXPECT_EQ(read<std::vector<ElementRef>>(window, "AXChildren"), std::vector<ElementRef>{});
  EXPECT_EQ(read<Point>(window, "AXPosition"), listed(front)->bounds->origin);
  EXPECT_EQ(read<Size>(window, "AXSize"), (Size{200, 150}));
  std::uint32_t number = 0;
  EXPECT_EQ(desktop->windowNumber(window, number), AXError::success);
  EXPECT_EQ(number, front);

  const std::string_view names[] = {"AXTitle", "AXNoSuchThing", "AXMinimized"};
  const auto batch = desktop->copyMultipleAttributeValues(window, names);
  ASSERT_TRUE(batch);
  EXPECT_EQ(*batch, (std::vector<std::optional<AXValue>>{AXValue(std::string("front")),
                                                          AXValue(AXErrorEntry{AXError::attributeUnsupported}),
                                                          AXValue(false)}));
  EXPECT_EQ(desktop->setAttributeValue(window, "AXPosition", AXValue(std::string("here"))), AXError::illegalArgument);

  // The hit test finds the frontmost window at a point, nothing where no window is.
  const auto frontBounds = listed(front)->bounds.value();
  EXPECT_EQ(desktop->elementAtPosition(Point{frontBounds.midX(), frontBounds.midY()}), window);
  EXPECT_EQ(desktop->elementAtPosition(Point{1900, 1070}).error(), AXError::noValue);
  EXPECT_EQ(desktop->performAction(window, "AXPress"), AXError::actionUnsupported);
}

TEST_F(X11AccessibilityTest, ElementsOfWindowsThatAreGoneOrOfAnotherProcessAreInvalid) {
  const auto window = open({.title = "closing"});
  EXPECT_EQ(desktop->processID(ElementRef{windows->pid() + 1, window}).error(), AXError::invalidUIElement);
  ASSERT_TRUE(windows->close(window));
  EXPECT_EQ(desktop->copyAttributeValue(ElementRef{windows->pid(), window}, "AXTitle").error(), AXError::invalidUIElement);
  EXPECT_EQ(desktop->setAttributeValue(ElementRef{windows->pid(), window}, "AXPosition", AXValue(Point{1, 2})),
            AXError::invalidUIElement);
  EXPECT_EQ(desktop->copyAttributeValue(desktop->applicationElement(0x7FFFFFF0), "AXWindows").error(),
            AXError::invalidUIElement);
}

TEST_F(X11AccessibilityTest, MovingAndResizingLandWhereAsked) {
  const auto window = open({.x = 100, .y = 100, .title = "moved"});
  const ElementRef element{windows->pid(), window};
  ASSERT_EQ(desktop->setAttributeValue(element, "AXPosition", AXValue(Point{333, 222})), AXError::success);
  EXPECT_TRUE(waitFor([&] { return near(read<Point>(element, "AXPosition"), Point{333, 222}); }));
  EXPECT_EQ(listed(window)->bounds->origin, read<Point>(element, "AXPosition"));

  ASSERT_EQ(desktop->setAttributeValue(element, "AXSize", AXValue(Size{420, 310})), AXError::success);
  EXPECT_TRUE(waitFor([&] { return read<Size>(element, "AXSize") == Size{420, 310}; }));
  // Resizing keeps the client area's corner in place.
  EXPECT_TRUE(near(read<Point>(element, "AXPosition"), Point{333, 222}));
}

TEST_F(X11AccessibilityTest, MinimisingAndRestoring) {
  const auto window = open({.title = "minimised"});
  const ElementRef element{windows->pid(), window};
  ASSERT_EQ(desktop->setAttributeValue(element, "AXMinimized", AXValue(true)), AXError::success);
  EXPECT_TRUE(waitFor([&] { return read<bool>(element, "AXMinimized") == true && !listed(window)->isOnscreen; }));
  // openbox marks the window hidden a moment before it unmaps it; a restore (a map request) sent in
  // between finds the window still mapped and does nothing.
  EXPECT_TRUE(waitFor([&] {
    const auto pixels = desktop->readWindowPixels(window);
    return !pixels && pixels.error() == PixelReadError::notShown;
  }));
  ASSERT_EQ(desktop->setAttributeValue(element, "AXMinimized", AXValue(false)), AXError::success);
  EXPECT_TRUE(waitFor([&] { return read<bool>(element, "AXMinimized") == false && listed(window)->isOnscreen; }));
}

TEST_F(X11AccessibilityTest, RaisingAndFocusing) {
  const auto back = open({.x = 50, .title = "back"});
  const auto front = open({.x = 100, .title = "front"});
  const ElementRef element{windows->pid(), back};
  ASSERT_EQ(desktop->performAction(element, "AXRaise"), AXError::success);
  EXPECT_TRUE(waitFor([&] {
    const auto entries = desktop->copyWindowList(WindowListOption::onScreenOnly, 0).value();
    return !entries.empty() && entries.front().number == back;
  }));
  ASSERT_EQ(desktop->setAttributeValue(element, "AXFocused", AXValue(true)), AXError::success);
  EXPECT_TRUE(waitFor([&] { return read<bool>(element, "AXFocused") == true; }));
  EXPECT_EQ(read<bool>(ElementRef{windows->pid(), front}, "AXFocused"), false);
  EXPECT_EQ(read<bool>(element, "AXMain"), true);
}

}  // namespace
}  // namespace zelvora::desktop::x11
