#include "PinSystem/SystemWorkspaceObserver.hpp"

#include <gtest/gtest.h>

#include "PinSystem/AXWindowNumber.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Desktop/testing/SimWorkspaceFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using desktop::AXError;
using desktop::ElementRef;
using Events = std::vector<WorkspaceEvent>;

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kDock = 90;
constexpr std::int32_t kNotes = 501;
constexpr std::int32_t kMail = 502;
constexpr std::int32_t kMaps = 503;

WorkspaceEvent activated(std::int32_t pid, bool own = false) { return {WorkspaceEvent::AppActivated{pid, own}}; }
WorkspaceEvent hidden(std::int32_t pid) { return {WorkspaceEvent::AppHidden{pid}}; }
WorkspaceEvent terminated(std::int32_t pid) { return {WorkspaceEvent::AppTerminated{pid}}; }
WorkspaceEvent minimized(std::int32_t pid, std::optional<std::uint32_t> window) {
  return {WorkspaceEvent::WindowMinimized{pid, window}};
}
WorkspaceEvent dockClicked(std::int32_t pid) { return {WorkspaceEvent::DockIconClicked{pid}}; }

class SystemWorkspaceObserverTest : public ::testing::Test {
 protected:
  SystemWorkspaceObserverTest() {
    sim.addDisplay({.bounds = {0, 0, 1440, 900}, .dockHeight = 70});
    sim.startDock(kDock);
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes", .bundleURL = "/Applications/Notes.app"});
    sim.addApp({.pid = kMail, .bundleID = "com.example.mail", .name = "Mail", .bundleURL = "/Applications/Mail.app"});
    sim.addApp({.pid = kMaps, .bundleID = "com.example.maps", .name = "Maps", .bundleURL = "/Applications/Maps.app"});
    observer = std::make_unique<SystemWorkspaceObserver>(env, SystemWorkspaceObserver::Desktop{sim, sim, sim, sim, sim, sim},
                                                         [this](ElementRef element) { return windowNumbers.read(element); });
    auto stream = observer->events();
    auto read = [this, stream]() -> runtime::Async<void> {
      while (true) {
        auto next = co_await stream.next();
        if (!next) break;
        received.push_back(*next);
      }
      ended = true;
    };
    runtime::spawn(env, env.concurrent(), "reader", std::move(read));
    env.runUntilIdle();
  }

  void TearDown() override {
    observer.reset();
    env.runUntilIdle();
  }

  void track(std::set<std::int32_t> pids) {
    auto body = [this, pids]() -> runtime::Async<void> { co_await observer->setTrackedPIDs(pids); };
    runtime::spawn(env, env.concurrent(), "track", std::move(body));
    env.runUntilIdle();
  }

  void stop() {
    auto body = [this]() -> runtime::Async<void> { co_await observer->stop(); };
    runtime::spawn(env, env.concurrent(), "stop", std::move(body));
    env.runUntilIdle();
  }

  // A left click at a point in top-left coordinates, where the pointer is.
  void click(Point point) {
    sim.movePointer(point);
    sim.postInputEvent({.type = desktop::InputEventType::leftMouseDown, .location = point});
    env.runUntilIdle();
  }

  ElementRef dockStrip() {
    auto windows = sim.copyAttributeValue(sim.applicationElement(kDock), "AXWindows");
    return std::get<std::vector<ElementRef>>(*windows).front();
  }

  // A Dock item 64 points wide at x in the Dock strip (830 to 900 from the top).
  ElementRef addDockItem(double x, std::vector<std::pair<std::string, desktop::AXValue>> attributes) {
    attributes.emplace_back("AXPosition", Point{x, 832});
    attributes.emplace_back("AXSize", Size{64, 64});
    return sim.addElement(dockStrip(), {"AXDockItem", std::move(attributes)});
  }

  runtime::TestEnv env;
  desktop::Sim sim{kOwnPID};
  desktop::SimFaults faults{sim};
  desktop::SimWorkspaceFaults workspaceFaults{sim};
  AXWindowNumber windowNumbers{sim};
  std::unique_ptr<SystemWorkspaceObserver> observer;
  Events received;
  bool ended = false;
};

TEST_F(SystemWorkspaceObserverTest, ActivationsOfEveryApplicationAndHidesAndEndsOfTrackedOnes) {
  track({kNotes});
  sim.activateApp(kMail);
  sim.activateApp(kOwnPID);
  sim.hideApp(kMail);
  sim.hideApp(kNotes);
  sim.quitApp(kMail);
  sim.quitApp(kNotes);
  env.runUntilIdle();
  EXPECT_EQ(received, (Events{activated(kMail), activated(kOwnPID, true), hidden(kNotes), terminated(kNotes)}));
  EXPECT_TRUE(observer->events().isClosed() == false);
}

TEST_F(SystemWorkspaceObserverTest, MinimisingATrackedWindowGivesItsNumberOrNone) {
  const auto known = sim.openWindow({.owner = kNotes, .bounds = {40, 60, 600, 400}});
  const auto unknown = sim.openWindow({.owner = kNotes, .bounds = {80, 60, 600, 400}});
  const auto untracked = sim.openWindow({.owner = kMail, .bounds = {80, 60, 600, 400}});
  faults.answerWindowNumber(*sim.windowElement(unknown), AXError::failure, 0);
  track({kNotes});
  sim.setMinimized(known, true);
  sim.setMinimized(unknown, true);
  sim.setMinimized(untracked, true);
  env.runUntilIdle();
  EXPECT_EQ(received, (Events{minimized(kNotes, known), minimized(kNotes, std::nullopt)}));
}

TEST_F(SystemWorkspaceObserverTest, TrackingInstallsOneObserverPerProcessAndTheClickMonitorWhileNotEmpty) {
  track({kNotes, kMail});
  EXPECT_EQ(workspaceFaults.observersCreated(), 2u);
  EXPECT_EQ(workspaceFaults.liveMonitors(), std::vector<std::uint64_t>{0x2});
  const std::set<std::pair<std::uint64_t, std::string>> miniaturized{{0, "AXWindowMiniaturized"}};
  for (const auto& live : workspaceFaults.liveObservers()) {
    EXPECT_EQ(live.notifications, miniaturized);
    EXPECT_TRUE(live.isAttached);
  }

  track({kNotes, kMail});
  EXPECT_EQ(workspaceFaults.observersCreated(), 2u) << "the same set installs nothing new";
  EXPECT_EQ(workspaceFaults.monitorRequests().size(), 1u);

  track({kMail});
  ASSERT_EQ(workspaceFaults.liveObservers().size(), 1u);
  EXPECT_EQ(workspaceFaults.liveObservers().front().pid, kMail);

  track({});
  EXPECT_TRUE(workspaceFaults.liveObservers().empty());
  EXPECT_TRUE(workspaceFaults.liveMonitors().empty());
}

TEST_F(SystemWorkspaceObserverTest, AlreadyRegisteredKeepsTheEntryAndOtherErrorsAreRetried) {
  workspaceFaults.answerNotifications(kNotes, AXError::notificationAlreadyRegistered);
  workspaceFaults.answerNotifications(kMail, AXError::cannotComplete);
  workspaceFaults.failObserverCreation(kMaps, AXError::failure);
  track({kNotes, kMail, kMaps});
  ASSERT_EQ(workspaceFaults.liveObservers().size(), 1u) << "the failed observer is dropped";
  EXPECT_EQ(workspaceFaults.liveObservers().front().pid, kNotes);
  EXPECT_EQ(workspaceFaults.observersCreated(), 2u);

  workspaceFaults.answerNotifications(kMail, std::nullopt);
  workspaceFaults.failObserverCreation(kMaps, std::nullopt);
  track({kNotes, kMail, kMaps});
  EXPECT_EQ(workspaceFaults.liveObservers().size(), 3u);
  EXPECT_EQ(workspaceFaults.observersCreated(), 4u) << "only the two that failed are tried again";
}

TEST_F(SystemWorkspaceObserverTest, WithoutTrustNothingIsInstalledUntilALaterCallFindsIt) {
  faults.setTrusted(false);
  track({kNotes});
  EXPECT_EQ(workspaceFaults.observersCreated(), 0u);
  faults.setTrusted(true);
  track({kNotes});
  EXPECT_EQ(workspaceFaults.liveObservers().size(), 1u);
}

TEST_F(SystemWorkspaceObserverTest, DockItemsMatchByBundleFolderElseByTitle) {
  addDockItem(100, {{"AXURL", std::string("file:///Applications/Notes.app/")}, {"AXTitle", std::string("Renamed")}});
  addDockItem(200, {{"AXTitle", std::string("Mail")}});
  addDockItem(300, {{"AXURL", std::string("file:///Applications/Maps.app/")}, {"AXTitle", std::string("Maps")}});
  addDockItem(400, {{"AXURL", std::string("file:///Applications/Other.app/")}, {"AXTitle", std::string("Mail")}});
  track({kNotes, kMail});
  click({132, 860});
  click({232, 860});
  click({332, 860});  // Maps is not tracked
  click({432, 860});  // another application's URL, but the tracked Mail's title
  EXPECT_EQ(received, (Events{dockClicked(kNotes), dockClicked(kMail), dockClicked(kMail)}));
}

TEST_F(SystemWorkspaceObserverTest, ClicksThatAreNotOnATrackedRunningApplicationsDockItemYieldNothing) {
  addDockItem(100, {{"AXURL", std::string("file:///Applications/Notes.app/")}});
  addDockItem(200, {{"AXTitle", std::string("Mail")}});
  track({kNotes, kMail});
  click({700, 100});  // outside the Dock's area
  sim.openWindow({.owner = kMaps, .bounds = {90, 840, 100, 60}, .layer = 30});
  click({132, 860});  // a non-Dock element over the Dock
  sim.openWindow({.owner = kOwnPID, .bounds = {190, 840, 100, 60}, .layer = 30});
  click({232, 860});  // our own window: the monitor never sees it
  sim.quitApp(kMaps);
  sim.quitApp(kNotes);
  env.runUntilIdle();
  received.clear();
  click({132, 860});  // a terminated application's item
  EXPECT_TRUE(received.empty());
}

TEST_F(SystemWorkspaceObserverTest, AfterStopTheStreamEndsAndNothingMoreArrives) {
  addDockItem(100, {{"AXURL", std::string("file:///Applications/Notes.app/")}});
  const auto window = sim.openWindow({.owner = kNotes, .bounds = {40, 60, 600, 400}});
  track({kNotes});
  sim.activateApp(kMail);
  stop();
  EXPECT_TRUE(ended);
  EXPECT_EQ(received, Events{activated(kMail)}) << "what was sent before the stop is still delivered";
  EXPECT_TRUE(workspaceFaults.liveObservers().empty());
  EXPECT_TRUE(workspaceFaults.liveMonitors().empty());

  click({132, 860});
  sim.setMinimized(window, true);
  sim.hideApp(kNotes);
  track({kNotes});
  env.runUntilIdle();
  EXPECT_EQ(received, Events{activated(kMail)});
  EXPECT_EQ(workspaceFaults.observersCreated(), 1u);
  EXPECT_TRUE(workspaceFaults.liveMonitors().empty());
}

TEST_F(SystemWorkspaceObserverTest, DestroyingWithoutStopRemovesEveryRegistration) {
  const auto window = sim.openWindow({.owner = kNotes, .bounds = {40, 60, 600, 400}});
  track({kNotes, kMail});
  sim.activateApp(kMail);  // on its way to the main actor when the observer goes
  observer.reset();
  EXPECT_TRUE(workspaceFaults.liveObservers().empty());
  EXPECT_TRUE(workspaceFaults.liveMonitors().empty());
  sim.setMinimized(window, true);
  sim.hideApp(kNotes);
  click({132, 860});
  env.runUntilIdle();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(received.empty());
}

class DockAreaTest : public ::testing::Test {
 protected:
  bool inDock(Point point) { return SystemWorkspaceObserver::isLikelyInDockArea(point, sim, sim); }
  foundation::UserDefaults dockDefaults() { return *sim.openSuite("com.apple.dock"); }

  desktop::Sim sim{kOwnPID};
  desktop::SimWorkspaceFaults workspaceFaults{sim};
};

TEST_F(DockAreaTest, AVisibleBottomDocksGap) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}, .dockHeight = 70});  // visible frame from y 70
  EXPECT_TRUE(inDock({500, 71.9}));
  EXPECT_FALSE(inDock({500, 72}));
  EXPECT_FALSE(inDock({500, 890})) << "the menu bar's strip";
  EXPECT_FALSE(inDock({-10, 10})) << "on no screen";
}

TEST_F(DockAreaTest, AHiddenDockNearItsEdge) {
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  ASSERT_TRUE(dockDefaults().set("autohide", true));
  ASSERT_TRUE(dockDefaults().set("orientation", std::string("left")));
  EXPECT_TRUE(inDock({140, 400}));
  EXPECT_FALSE(inDock({140.5, 400}));
  ASSERT_TRUE(dockDefaults().set("orientation", std::string("right")));
  EXPECT_TRUE(inDock({1300, 400}));
  EXPECT_FALSE(inDock({1299.5, 400}));
  ASSERT_TRUE(dockDefaults().remove("orientation"));
  EXPECT_TRUE(inDock({700, 140}));
  EXPECT_FALSE(inDock({700, 140.5}));
  ASSERT_TRUE(dockDefaults().set("autohide", false));
  EXPECT_FALSE(inDock({700, 10}));
  ASSERT_TRUE(dockDefaults().set("autohide", true));
  workspaceFaults.setSuitesUnavailable(true);
  EXPECT_FALSE(inDock({700, 10}));
}

TEST_F(DockAreaTest, TheMenuBarStripNeverCounts) {
  sim.addDisplay({.bounds = {0, 0, 1440, 120}});  // so short that the hidden Dock's reach covers it
  ASSERT_TRUE(dockDefaults().set("autohide", true));
  EXPECT_TRUE(inDock({700, 90}));
  EXPECT_FALSE(inDock({700, 100}));
}

// Screens with a Dock on their left or right side, which the simulated displays do not have.
class SideDockScreens final : public desktop::Displays {
 public:
  explicit SideDockScreens(std::vector<desktop::Screen> screens) : screens_(std::move(screens)) {}
  Result<std::vector<desktop::DisplayID>, desktop::DisplayError> activeDisplays() override { return {}; }
  desktop::DisplayID mainDisplay() override { return 0; }
  Rect displayBounds(desktop::DisplayID) override { return {}; }
  std::uint32_t vendorNumber(desktop::DisplayID) override { return 0; }
  std::uint32_t modelNumber(desktop::DisplayID) override { return 0; }
  std::vector<desktop::Screen> screens() override { return screens_; }
  std::optional<desktop::Screen> mainScreen() override { return std::nullopt; }
  Point mouseLocation() override { return {}; }

 private:
  std::vector<desktop::Screen> screens_;
};

TEST_F(DockAreaTest, AVisibleSideDocksGapOnTheScreenThatHoldsThePoint) {
  SideDockScreens screens({{{0, 0, 1440, 900}, {80, 0, 1360, 875}}, {{1440, 0, 1000, 800}, {1440, 0, 920, 775}}});
  EXPECT_TRUE(SystemWorkspaceObserver::isLikelyInDockArea({81.9, 400}, screens, sim));
  EXPECT_FALSE(SystemWorkspaceObserver::isLikelyInDockArea({82, 400}, screens, sim));
  EXPECT_TRUE(SystemWorkspaceObserver::isLikelyInDockArea({2358.1, 400}, screens, sim));
  EXPECT_FALSE(SystemWorkspaceObserver::isLikelyInDockArea({2358, 400}, screens, sim));
}

}  // namespace
}  // namespace zelvora
