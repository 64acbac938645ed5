// The simulated desktop's workspace observation: what global monitors and Accessibility observers
// are told, and when they are not.
#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimWorkspaceFaults.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop {
namespace {

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kNotes = 10;

class SimWorkspaceEventsTest : public ::testing::Test {
 protected:
  SimWorkspaceEventsTest() {
    sim.addDisplay({.bounds = {0, 0, 1440, 900}});
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes"});
    notesWindow = sim.openWindow({.owner = kNotes, .bounds = {100, 100, 400, 300}});
    sim.openWindow({.owner = kOwnPID, .bounds = {600, 100, 400, 300}});
  }

  runtime::TestEnv env;
  Sim sim{kOwnPID};
  SimWorkspaceFaults workspaceFaults{sim};
  WindowNumber notesWindow = 0;
};

TEST_F(SimWorkspaceEventsTest, MonitorsSeeTheirTypesGoingToOtherApplicationsUnlessATapDropsThem) {
  std::vector<Point> seen;
  const auto monitor = sim.addGlobalMonitor(eventMaskBit(InputEventType::leftMouseDown), env.mainActor(),
                                            [&](const InputEvent& event) { seen.push_back(event.location); });
  ASSERT_TRUE(monitor.has_value());
  sim.postInputEvent({.type = InputEventType::leftMouseDown, .location = {200, 200}});   // Notes
  sim.postInputEvent({.type = InputEventType::leftMouseDown, .location = {700, 200}});   // this program
  sim.postInputEvent({.type = InputEventType::leftMouseDown, .location = {1200, 800}});  // the bare desktop
  sim.postInputEvent({.type = InputEventType::mouseMoved, .location = {200, 200}});      // another type
  const auto tap = sim.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active,
                                 eventMaskBit(InputEventType::leftMouseDown),
                                 [](std::uint32_t, const InputEvent&) { return std::optional<InputEvent>(); });
  sim.attachTap(*tap, env.mainActor());
  sim.postInputEvent({.type = InputEventType::leftMouseDown, .location = {210, 200}});  // dropped
  env.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<Point>{{200, 200}, {1200, 800}}));

  sim.invalidateTap(*tap);
  sim.postInputEvent({.type = InputEventType::leftMouseDown, .location = {220, 200}});
  sim.removeMonitor(*monitor);  // before the event reaches it
  env.runUntilIdle();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SimWorkspaceEventsTest, ObserversAreToldOfMinimisingOnceAttachedAndNotAfterTheirRelease) {
  std::vector<std::pair<ElementRef, std::string>> told;
  const auto observer = sim.createObserver(kNotes, [&](ElementRef element, const std::string& notification) {
    told.emplace_back(element, notification);
  });
  ASSERT_TRUE(observer.has_value());
  const ElementRef application = sim.applicationElement(kNotes);
  EXPECT_EQ(sim.addNotification(*observer, application, "AXWindowMiniaturized"), AXError::success);
  EXPECT_EQ(sim.addNotification(*observer, application, "AXWindowMiniaturized"), AXError::notificationAlreadyRegistered);

  sim.setMinimized(notesWindow, true);  // not attached yet: not told
  sim.setMinimized(notesWindow, false);
  sim.attachObserver(*observer, env.mainActor());
  sim.setMinimized(notesWindow, true);
  sim.setMinimized(notesWindow, true);  // already minimised
  env.runUntilIdle();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told.front(), std::make_pair(*sim.windowElement(notesWindow), std::string("AXWindowMiniaturized")));

  sim.setMinimized(notesWindow, false);
  sim.setMinimized(notesWindow, true);
  sim.releaseObserver(*observer);  // before the notification reaches it
  env.runUntilIdle();
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(sim.removeNotification(*observer, application, "AXWindowMiniaturized"), AXError::illegalArgument);
}

}  // namespace
}  // namespace zelvora::desktop
