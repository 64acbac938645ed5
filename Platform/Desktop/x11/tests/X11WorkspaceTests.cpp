#include <algorithm>
#include <filesystem>
#include <mutex>

#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

class X11WorkspaceTest : public X11DesktopFixture {};

TEST_F(X11WorkspaceTest, AnApplicationIsAProcessThatOwnsWindows) {
  const auto window = open({.title = "app"});
  const auto app = desktop->runningApplication(windows->pid());
  ASSERT_TRUE(app);
  EXPECT_EQ(app->pid, windows->pid());
  EXPECT_EQ(app->bundleURL, std::filesystem::canonical(ZELVORA_X11_TEST_WINDOW_PROGRAM).string());
  // No desktop file names it: the executable's name stands in.
  EXPECT_EQ(app->bundleID, "zelvora-x11-test-window");
  EXPECT_EQ(app->localizedName, "zelvora-x11-tes");
  EXPECT_FALSE(app->isTerminated);
  EXPECT_FALSE(desktop->runningApplication(0x7FFFFFF0));
  const auto byIdentifier = desktop->runningApplications("zelvora-x11-test-window");
  ASSERT_EQ(byIdentifier.size(), 1u);
  EXPECT_EQ(byIdentifier.front().pid, windows->pid());
  EXPECT_TRUE(desktop->runningApplications("org.example.None").empty());
  EXPECT_NE(window, 0u);
}

TEST_F(X11WorkspaceTest, TheLaunchersDesktopFileNamesTheApplication) {
  auto launched = testing::X11TestWindows::start(*session, {"GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Notes.desktop"});
  ASSERT_TRUE(launched);
  session->watch(launched->open({.title = "launched"}).value());
  ASSERT_TRUE(waitFor([&] { return desktop->runningApplication(launched->pid()).has_value(); }));
  EXPECT_EQ(desktop->runningApplication(launched->pid())->bundleID, "org.example.Notes");
}

TEST_F(X11WorkspaceTest, ActivatingAnApplicationMakesItsWindowActiveAndTellsOnce) {
  std::vector<std::int32_t> activated;
  const auto subscriber = env.makeSerial("subscriber");
  auto record = [&](RunningApplication app) {
    EXPECT_TRUE(runtime::isCurrent(subscriber));
    activated.push_back(app.pid);
  };
  const auto subscription = desktop->observeActivations(subscriber, record);

  const auto first = open({.x = 50, .title = "first"});
  // openbox activates a new window: the other process becomes frontmost.
  auto other = testing::X11TestWindows::start(*session);
  ASSERT_TRUE(other);
  const auto second = other->open({.x = 400, .title = "second"}).value();
  session->watch(second);
  ASSERT_TRUE(waitFor([&] { return !activated.empty() && activated.back() == other->pid(); }));
  activated.clear();

  ASSERT_TRUE(desktop->activate(windows->pid()));
  EXPECT_TRUE(waitFor([&] { return !activated.empty(); }));
  const auto front = desktop->frontmostApplication();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->pid, windows->pid());
  EXPECT_TRUE(front->isActive);
  EXPECT_EQ(desktop->copyAttributeValue(ElementRef{windows->pid(), first}, "AXFocused"), AXValue(true));
  // Later turns of the event loop bring no second notification.
  session->sync();
  env.runUntilIdle();
  EXPECT_EQ(activated, std::vector<std::int32_t>{windows->pid()});
}

TEST_F(X11WorkspaceTest, AKilledProcessEndsOnce) {
  auto doomed = testing::X11TestWindows::start(*session);
  ASSERT_TRUE(doomed);
  const auto window = doomed->open({.title = "doomed"}).value();
  const auto pid = doomed->pid();
  ASSERT_TRUE(waitFor([&] { return desktop->runningApplication(pid).has_value(); }));

  std::vector<RunningApplication> ended;
  auto record = [&](RunningApplication app) { ended.push_back(app); };
  const auto subscription = desktop->observeTerminations(env.mainActor(), record);
  int endedDirectly = 0;
  const auto direct = desktop->observeTerminationsOnPostingThread([&](RunningApplication) { ++endedDirectly; });
  doomed->kill();
  EXPECT_TRUE(waitFor([&] { return !ended.empty(); }));
  EXPECT_EQ(endedDirectly, 1);
  session->sync();
  env.runUntilIdle();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended.front().pid, pid);
  EXPECT_TRUE(ended.front().isTerminated);
  EXPECT_TRUE(desktop->runningApplication(pid)->isTerminated);
  EXPECT_NE(window, 0u);
}

TEST_F(X11WorkspaceTest, HidingMinimisesEveryWindowAndUnhidingBringsThemBack) {
  const auto a = open({.x = 50, .title = "a"});
  const auto b = open({.x = 400, .title = "b"});
  const auto pid = windows->pid();
  ASSERT_TRUE(desktop->hide(pid));
  EXPECT_TRUE(waitFor([&] { return !listed(a)->isOnscreen && !listed(b)->isOnscreen; }));
  EXPECT_TRUE(desktop->runningApplication(pid)->isHidden);
  ASSERT_TRUE(desktop->unhide(pid));
  EXPECT_TRUE(waitFor([&] { return listed(a)->isOnscreen && listed(b)->isOnscreen; }));
  EXPECT_FALSE(desktop->runningApplication(pid)->isHidden);
  EXPECT_FALSE(desktop->hide(0x7FFFFFF0));
}

TEST_F(X11WorkspaceTest, OpeningReachesOnlyARunningApplication) {
  open({.title = "running"});
  const auto url = desktop->runningApplication(windows->pid())->bundleURL.value();
  struct Case {
    std::string url;
    std::optional<OpenError> outcome;
  };
  // This backend starts no programs: an application that does not run is not found.
  for (const auto& c : {Case{url, std::nullopt}, Case{"/usr/bin/no-such-program", OpenError::notFound}}) {
    std::optional<std::optional<OpenError>> answered;
    auto record = [&](std::optional<OpenError> outcome) { answered.emplace(outcome); };
    desktop->openApplication(c.url, {.activates = false}, env.mainActor(), record);
    EXPECT_FALSE(answered) << "answered inside the call";
    env.runUntilIdle();
    ASSERT_TRUE(answered) << c.url;
    EXPECT_EQ(*answered, c.outcome) << c.url;
  }
}

TEST_F(X11WorkspaceTest, AnApplicationIsHiddenOnceItsEveryWindowTurnedIconic) {
  const auto a = open({.x = 50, .title = "a"});
  const auto b = open({.x = 400, .title = "b"});
  std::vector<RunningApplication> hidden;
  const auto subscription = desktop->observeHides(env.mainActor(), [&](RunningApplication app) { hidden.push_back(app); });
  std::vector<WindowNumber> changed;
  const auto changes = desktop->observeWindowStateChanges(env.mainActor(), [&](std::vector<WindowNumber> windows) {
    changed.insert(changed.end(), windows.begin(), windows.end());
  });

  ASSERT_EQ(session->tool({"xdotool", "windowminimize", "--sync", std::to_string(a)}).first, 0);
  ASSERT_TRUE(waitFor([&] { return std::find(changed.begin(), changed.end(), a) != changed.end(); }));
  session->sync();
  env.runUntilIdle();
  EXPECT_TRUE(hidden.empty()) << "one window is still shown";

  ASSERT_EQ(session->tool({"xdotool", "windowminimize", "--sync", std::to_string(b)}).first, 0);
  ASSERT_TRUE(waitFor([&] { return !hidden.empty(); }));
  session->sync();
  env.runUntilIdle();
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden.front().pid, windows->pid());
  EXPECT_TRUE(hidden.front().isHidden);

  // Shown again and hidden again: a second hide.
  ASSERT_TRUE(desktop->unhide(windows->pid()));
  ASSERT_TRUE(waitFor([&] { return listed(a)->isOnscreen.value_or(false) && listed(b)->isOnscreen.value_or(false); }));
  ASSERT_TRUE(desktop->hide(windows->pid()));
  EXPECT_TRUE(waitFor([&] { return hidden.size() == 2; }));
}

TEST_F(X11WorkspaceTest, ANewProcessShowingAWindowIsALaunchToldOnceOnThePostingThread) {
  open({.title = "there before"});
  std::mutex mutex;
  std::vector<std::int32_t> launched;
  const auto subscription = desktop->observeLaunchesOnPostingThread([&](RunningApplication app) {
    std::lock_guard lock(mutex);
    launched.push_back(app.pid);
  });
  const auto launches = [&] {
    std::lock_guard lock(mutex);
    return launched;
  };

  auto other = testing::X11TestWindows::start(*session);
  ASSERT_TRUE(other);
  session->watch(other->open({.title = "new"}).value());
  ASSERT_TRUE(waitFor([&] { return !launches().empty(); }));
  other->open({.x = 300, .title = "another window of it"});
  desktop->copyWindowList(WindowListOption::all, 0);
  session->sync();
  env.runUntilIdle();
  EXPECT_EQ(launches(), std::vector<std::int32_t>{other->pid()}) << "the process listed before is no launch";
}

}  // namespace
}  // namespace zelvora::desktop::x11
