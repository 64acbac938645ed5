#include <cmath>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/x11/X11AtspiObservers.hpp"
#include "Platform/Desktop/x11/testing/AtspiLeakSuppressions.hpp"
#include "Platform/Desktop/x11/tests/X11AtspiFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

using namespace std::chrono_literals;

class X11AtspiTest : public X11AtspiFixture {};

TEST_F(X11AtspiTest, TheTreeBelowAWindowReadsAsElements) {
  startApplication();
  const auto button = find(windowElement, "AXButton", "Press me");
  const auto entry = find(windowElement, "AXTextField");
  const auto label = find(windowElement, "AXStaticText", "Hello");
  const auto check = find(windowElement, "AXCheckBox", "Check me");
  ASSERT_TRUE(button && entry && label && check);

  EXPECT_EQ(desktop->processID(*button), app->pid());
  EXPECT_EQ(read<std::string>(*entry, "AXValue"), "initial");
  EXPECT_EQ(read<std::string>(*entry, "AXIdentifier"), "name-entry");
  EXPECT_EQ(read<double>(*check, "AXValue"), 0.0);
  EXPECT_EQ(read<bool>(*button, "AXEnabled"), true);
  EXPECT_EQ(read<bool>(*check, "AXFocused"), false);
  // Frames are handed out as their windows, wherever they are an answer.
  EXPECT_EQ(read<ElementRef>(*button, "AXWindow"), windowElement);
  EXPECT_EQ(read<ElementRef>(*button, "AXTopLevelUIElement"), windowElement);
  std::optional<ElementRef> ancestor = button;
  for (int depth = 0; ancestor && *ancestor != windowElement && depth < 10; ++depth) {
    ancestor = read<ElementRef>(*ancestor, "AXParent");
  }
  EXPECT_EQ(ancestor, windowElement);
  EXPECT_EQ(read<ElementRef>(windowElement, "AXParent"), desktop->applicationElement(app->pid()));

  // Positions are global, inside the window.
  const auto window = listed(app->window())->bounds.value();
  const auto position = read<Point>(*button, "AXPosition");
  const auto size = read<Size>(*button, "AXSize");
  ASSERT_TRUE(position && size);
  EXPECT_TRUE(window.contains(*position)) << position->x << "," << position->y;
  EXPECT_GT(size->width, 20);

  const std::string_view names[] = {"AXRole", "AXTitle", "AXNoSuchThing", "AXSubrole", "AXChildren"};
  const auto batch = desktop->copyMultipleAttributeValues(*button, names);
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->size(), 5u);
  EXPECT_EQ((*batch)[0], AXValue(std::string("AXButton")));
  EXPECT_EQ((*batch)[1], AXValue(std::string("Press me")));
  EXPECT_EQ((*batch)[2], AXValue(AXErrorEntry{AXError::attributeUnsupported}));
  EXPECT_EQ((*batch)[3], AXValue(AXErrorEntry{AXError::noValue}));

  std::uint32_t number = 0;
  EXPECT_EQ(desktop->windowNumber(windowElement, number), AXError::success);
  EXPECT_EQ(number, app->window());
  EXPECT_EQ(desktop->windowNumber(*button, number), AXError::illegalArgument);
  // A number this tree never handed out is no element.
  EXPECT_EQ(desktop->copyAttributeValue(ElementRef{app->pid(), button->node + 100000}, "AXRole").error(),
            AXError::invalidUIElement);
  EXPECT_EQ(desktop->processID(ElementRef{app->pid() + 1, button->node}).error(), AXError::invalidUIElement);
}

TEST_F(X11AtspiTest, EachWindowOfAnApplicationShowsItsOwnFrame) {
  startApplication({.secondTitle = "Other window"});
  ASSERT_TRUE(app->secondWindow());
  const ElementRef second{app->pid(), *app->secondWindow()};
  session->watch(second.node);
  ASSERT_TRUE(waitFor([&] { return listed(*app->secondWindow()).has_value() && !children(second).empty(); }));
  // Each window's tree is its own frame's, whichever frame the application lists first.
  const auto secondLabel = find(second, "AXStaticText", "Second");
  ASSERT_TRUE(secondLabel);
  EXPECT_FALSE(find(second, "AXButton", "Press me"));
  EXPECT_FALSE(find(windowElement, "AXStaticText", "Second"));
  EXPECT_EQ(read<ElementRef>(*secondLabel, "AXWindow"), second);
  const auto position = read<Point>(*secondLabel, "AXPosition").value();
  EXPECT_EQ(desktop->elementAtPosition(Point{position.x + 2, position.y + 2}).value_or(ElementRef{}), *secondLabel);
}

TEST_F(X11AtspiTest, HitTestsDescendFromTheWindowToTheDeepestElement) {
  startApplication();
  const auto inner = find(windowElement, "AXButton", "Inner");
  ASSERT_TRUE(inner);
  const auto position = read<Point>(*inner, "AXPosition").value();
  const auto size = read<Size>(*inner, "AXSize").value();
  const Point centre{position.x + size.width / 2, position.y + size.height / 2};
  EXPECT_EQ(desktop->elementAtPosition(centre).value_or(ElementRef{}), *inner);
  const auto application = desktop->applicationElement(app->pid());
  EXPECT_EQ(desktop->applicationElementAtPosition(application, static_cast<float>(centre.x), static_cast<float>(centre.y))
                .value_or(ElementRef{}),
            *inner);
  // Not in this application's windows, and not an application element.
  EXPECT_EQ(desktop->applicationElementAtPosition(application, 1900, 1070).error(), AXError::noValue);
  EXPECT_EQ(desktop->applicationElementAtPosition(*inner, 1, 1).error(), AXError::illegalArgument);
}

TEST_F(X11AtspiTest, ActionsAndWritesReachTheApplication) {
  startApplication();
  const auto button = find(windowElement, "AXButton", "Press me");
  const auto entry = find(windowElement, "AXTextField");
  const auto label = find(windowElement, "AXStaticText", "Hello");
  ASSERT_TRUE(button && entry && label);

  EXPECT_EQ(desktop->performAction(*button, "AXPress"), AXError::success);
  EXPECT_EQ(app->nextLine(), "pressed");
  EXPECT_EQ(desktop->performAction(*button, "AXRaise"), AXError::success);
  EXPECT_EQ(desktop->performAction(*label, "AXPress"), AXError::actionUnsupported);
  EXPECT_EQ(desktop->performAction(*button, "AXNoSuchAction"), AXError::actionUnsupported);

  EXPECT_EQ(desktop->setAttributeValue(*entry, "AXValue", AXValue(std::string("changed"))), AXError::success);
  EXPECT_EQ(read<std::string>(*entry, "AXValue"), "changed");
  EXPECT_EQ(desktop->setAttributeValue(*entry, "AXValue", AXValue(true)), AXError::illegalArgument);
  EXPECT_EQ(desktop->setAttributeValue(*label, "AXValue", AXValue(std::string("no"))), AXError::attributeUnsupported);
  EXPECT_EQ(desktop->setAttributeValue(*label, "AXPosition", AXValue(Point{1, 1})), AXError::attributeUnsupported);

  EXPECT_EQ(desktop->setAttributeValue(*entry, "AXFocused", AXValue(true)), AXError::success);
  EXPECT_TRUE(waitFor([&] { return read<bool>(*entry, "AXFocused") == true; }));
}

TEST_F(X11AtspiTest, ObserversTellTreeEventsOnTheirExecutorAndLeaveNoRegistration) {
  startApplication();
  const auto label = find(windowElement, "AXStaticText", "Hello");
  ASSERT_TRUE(label);
  auto& observers = desktop->accessibilityObservers();
  std::vector<std::pair<ElementRef, std::string>> told;
  const auto observer = observers.createObserver(app->pid(), [&](ElementRef element, const std::string& name) {
    told.emplace_back(element, name);
  });
  ASSERT_TRUE(observer);
  const auto application = desktop->applicationElement(app->pid());
  EXPECT_EQ(observers.addNotification(*observer, application, "AXTitleChanged"), AXError::success);
  EXPECT_EQ(observers.addNotification(*observer, application, "AXTitleChanged"), AXError::notificationAlreadyRegistered);
  EXPECT_EQ(observers.addNotification(*observer, application, "AXNoSuchNotification"), AXError::notImplemented);
  EXPECT_EQ(observers.removeNotification(*observer, application, "AXMoved"), AXError::notificationNotRegistered);

  // Nothing is told before the observer is attached.
  ASSERT_TRUE(app->command("label Before"));
  EXPECT_TRUE(waitFor([&] { return read<std::string>(*label, "AXTitle") == "Before"; }));
  env.runUntilIdle();
  EXPECT_TRUE(told.empty());

  observers.attachObserver(*observer, env.mainActor());
  ASSERT_TRUE(app->command("label After"));
  EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), std::pair(*label, std::string("AXTitleChanged")));

  observers.releaseObserver(*observer);
  EXPECT_EQ(dynamic_cast<X11AtspiObservers*>(&observers)->registeredEventTypes(), 0u);
  told.clear();
  ASSERT_TRUE(app->command("label Gone"));
  EXPECT_TRUE(waitFor([&] { return read<std::string>(*label, "AXTitle") == "Gone"; }));
  env.runUntilIdle();
  EXPECT_TRUE(told.empty());
}

TEST_F(X11AtspiTest, WindowEventsAreToldWithTheWindowsElement) {
  startApplication();
  auto& observers = desktop->accessibilityObservers();
  std::vector<std::pair<ElementRef, std::string>> told;
  const auto observer = observers.createObserver(app->pid(), [&](ElementRef element, const std::string& name) {
    told.emplace_back(element, name);
  });
  ASSERT_TRUE(observer);
  ASSERT_EQ(observers.addNotification(*observer, windowElement, "AXFocusedWindowChanged"), AXError::success);
  observers.attachObserver(*observer, env.mainActor());
  // The window is active again once it comes back from the dock.
  ASSERT_EQ(desktop->setAttributeValue(windowElement, "AXMinimized", AXValue(true)), AXError::success);
  EXPECT_TRUE(waitFor([&] { return read<bool>(windowElement, "AXMinimized") == true; }));
  ASSERT_EQ(desktop->setAttributeValue(windowElement, "AXMinimized", AXValue(false)), AXError::success);
  EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), std::pair(windowElement, std::string("AXFocusedWindowChanged")));
  observers.releaseObserver(*observer);
}

TEST_F(X11AtspiTest, AnApplicationThatDoesNotAnswerCannotComplete) {
  desktop->setMessagingTimeout(300ms);
  startApplication();
  const auto button = find(windowElement, "AXButton", "Press me");
  ASSERT_TRUE(button);
  app->pause();
  EXPECT_EQ(desktop->copyAttributeValue(*button, "AXPosition").error(), AXError::cannotComplete);
  const std::string_view names[] = {"AXPosition", "AXSize"};
  const auto batch = desktop->copyMultipleAttributeValues(*button, names);
  EXPECT_TRUE(!batch || (*batch)[0] == AXValue(AXErrorEntry{AXError::cannotComplete}));
  EXPECT_EQ(desktop->performAction(*button, "AXPress"), AXError::cannotComplete);
  app->resume();
  EXPECT_TRUE(waitFor([&] { return read<Point>(*button, "AXPosition").has_value(); }));
}

TEST_F(X11AtspiTest, TrustIsTheAccessibilityBusWithToolkitAccessibilityOn) {
  auto bus = dbus::DBusConnection::openSession();
  ASSERT_TRUE(bus);
  const dbus::DBusObject status{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status"};
  ASSERT_TRUE((*bus)->setBoolProperty(status, "IsEnabled", false, 5s));

  auto& access = desktop->privacyAccess();
  EXPECT_TRUE(access.preflightScreenCaptureAccess());
  EXPECT_TRUE(access.requestScreenCaptureAccess());
  EXPECT_FALSE(access.isProcessTrustedWithOptions(false));
  EXPECT_FALSE(desktop->isProcessTrusted());
  // Asking switches toolkit accessibility on.
  EXPECT_TRUE(access.isProcessTrustedWithOptions(true));
  EXPECT_EQ((*bus)->boolProperty(status, "IsEnabled", 5s), true);
  EXPECT_TRUE(desktop->isProcessTrusted());
}

TEST_F(X11AtspiTest, BusCallsAnswerWhyTheyFailed) {
  auto bus = dbus::DBusConnection::openSession();
  ASSERT_TRUE(bus);
  const dbus::DBusObject nobody{"org.zelvora.NoSuchService", "/", "org.zelvora.Nothing"};
  EXPECT_EQ((*bus)->boolProperty(nobody, "Anything", 2s).error(), dbus::DBusError::noSuchPeer);
  const dbus::DBusObject launcher{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"};
  EXPECT_EQ((*bus)->call(launcher, "NoSuchMethod", 2s).error(), dbus::DBusError::noSuchPeer);
  const auto address = (*bus)->callForString(launcher, "GetAddress", 5s);
  ASSERT_TRUE(address);
  EXPECT_TRUE(address->starts_with("unix:")) << *address;
  EXPECT_EQ(dbus::DBusConnection::openAddress("unix:path=/nonexistent/zelvora-bus").error(),
            dbus::DBusError::cannotConnect);
}

}  // namespace
}  // namespace zelvora::desktop::x11
extern "C" const char* __lsan_default_suppressions() {
  return zelvora::desktop::x11::testing::kAtspiLeakSuppressions;
}
