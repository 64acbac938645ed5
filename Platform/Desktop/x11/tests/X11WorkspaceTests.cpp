#include <algorithm>
#include <filesystem>
#include <fstream>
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

TEST_F(X11WorkspaceTest, ABrowserStartedFromItsPackagedEntryIsKnownByItsIdentifier) {
  auto chrome = testing::X11TestWindows::start(*session, {"GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/google-chrome.desktop"});
  ASSERT_TRUE(chrome);
  session->watch(chrome->open({.title = "chrome"}).value());
  // openbox activates the new window: the browser is frontmost, as the bridge looks for it.
  ASSERT_TRUE(waitFor([&] {
    const auto front = desktop->frontmostApplication();
    return front && front->pid == chrome->pid();
  }));
  EXPECT_EQ(desktop->frontmostApplication()->bundleID, "com.google.Chrome");
  const auto byIdentifier = desktop->runningApplications("com.google.Chrome");
  ASSERT_EQ(byIdentifier.size(), 1u);
  EXPECT_EQ(byIdentifier.front().pid, chrome->pid());
  EXPECT_TRUE(desktop->runningApplications("google-chrome").empty());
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

TEST_F(X11WorkspaceTest, OpeningARunningApplicationReachesIt) {
  open({.title = "running"});
  const auto url = desktop->runningApplication(windows->pid())->bundleURL.value();
  std::optional<std::optional<OpenError>> answered;
  auto record = [&](std::optional<OpenError> outcome) { answered.emplace(outcome); };
  desktop->openApplication(url, {.activates = false}, env.mainActor(), record);
  EXPECT_FALSE(answered) << "answered inside the call";
  env.runUntilIdle();
  ASSERT_TRUE(answered);
  EXPECT_EQ(*answered, std::nullopt);
}

// What a completion answered: nothing (opened) or an error; an empty outer value when it never came.
using Answer = std::optional<std::optional<OpenError>>;
const Answer kOpened{std::in_place, std::nullopt};
Answer answered(OpenError error) { return Answer{std::in_place, error}; }

// Applications installed as desktop entries in data folders of the test's own.
class X11ApplicationsTest : public X11WorkspaceTest {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(entries);
    std::filesystem::create_directories(made);
    // Read by the backend when it opens: the most important data folder.
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    X11WorkspaceTest::SetUp();
  }
  void TearDown() override {
    X11WorkspaceTest::TearDown();
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(root);
  }

  std::string install(const std::string& id, const std::string& exec) {
    const auto path = entries / (id + ".desktop");
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << exec << "\n";
    return path.string();
  }

  // The completion's answer, once it came (at most a few seconds: the starter is a real program).
  Answer outcomeOf(const std::function<void(std::function<void(std::optional<OpenError>)>)>& start) {
    auto answer = std::make_shared<Answer>();
    start([answer](std::optional<OpenError> outcome) { answer->emplace(outcome); });
    EXPECT_FALSE(*answer) << "answered inside the call";
    waitFor([&] { return answer->has_value(); });
    return *answer;
  }

  bool made_(const std::string& name) {
    return waitFor([&] { return std::filesystem::exists(made / name); });
  }

  std::filesystem::path root = std::filesystem::temp_directory_path() / ("X11Applications-" + std::to_string(::getpid()));
  std::filesystem::path entries = root / "data" / "applications";
  std::filesystem::path made = root / "made";
};

TEST_F(X11ApplicationsTest, AnApplicationThatDoesNotRunStartsFromItsDesktopEntryWithoutAShell) {
  const auto entry = install("org.example.Starter", "/usr/bin/touch " + (made / "started").string() + " %u");
  EXPECT_EQ(desktop->applicationURL("org.example.Starter"), entry);
  ASSERT_EQ(outcomeOf([&](auto completion) { desktop->openApplication(entry, {}, env.mainActor(), completion); }), kOpened);
  EXPECT_TRUE(made_("started")) << "the field code is gone: touch got one argument";

  // The program learns which entry started it, so that it is known by the entry's id.
  const auto named = install("org.example.Named", "/bin/sh -c \"printenv GIO_LAUNCHED_DESKTOP_FILE > " + (made / "named").string() + "\"");
  ASSERT_EQ(outcomeOf([&](auto completion) { desktop->openApplication(named, {}, env.mainActor(), completion); }),
            kOpened);
  ASSERT_TRUE(made_("named"));
  ASSERT_TRUE(waitFor([&] { return std::filesystem::file_size(made / "named") > 0; }));
  std::string told;
  std::getline(std::ifstream(made / "named"), told);
  EXPECT_EQ(told, named);
}

TEST_F(X11ApplicationsTest, AKnownIdentifierNamesItsPackagedEntry) {
  const auto chrome = install("google-chrome", "/usr/bin/touch %u");
  EXPECT_EQ(desktop->applicationURL("com.google.Chrome"), chrome);
  // An entry named by the identifier itself (as Flatpak installs it) still counts.
  const auto brave = install("com.brave.Browser", "/usr/bin/touch %u");
  EXPECT_EQ(desktop->applicationURL("com.brave.Browser"), brave);
}

TEST_F(X11ApplicationsTest, ABrowserStartedFromItsPackagedEntryIsReopenedNotStartedAgain) {
  // Starting the entry would fail: only reaching the running browser opens it.
  const auto chrome = install("google-chrome", "/usr/bin/no-such-program");
  auto running = testing::X11TestWindows::start(*session, {"GIO_LAUNCHED_DESKTOP_FILE=" + chrome});
  ASSERT_TRUE(running);
  session->watch(running->open({.title = "chrome"}).value());
  ASSERT_TRUE(waitFor([&] { return desktop->runningApplication(running->pid()).has_value(); }));
  ASSERT_EQ(desktop->runningApplication(running->pid())->bundleID, "com.google.Chrome");
  EXPECT_EQ(outcomeOf([&](auto completion) { desktop->openApplication(chrome, {}, env.mainActor(), completion); }), kOpened);
}

TEST_F(X11ApplicationsTest, AURLOpensWithANamedApplicationAsOneArgument) {
  const auto entry = install("org.example.Browser", "/usr/bin/touch %u");
  const std::string url = (made / "a b;c$(id)").string();
  ASSERT_EQ(outcomeOf([&](auto completion) { desktop->openURL(url, entry, env.mainActor(), completion); }),
            kOpened);
  EXPECT_TRUE(made_("a b;c$(id)"));
  // Never an option of the program.
  EXPECT_EQ(outcomeOf([&](auto completion) { desktop->openURL("--version", entry, env.mainActor(), completion); }),
            answered(OpenError::refused));
}

TEST_F(X11ApplicationsTest, WhatIsNoUsableDesktopEntryIsNotFound) {
  install("org.example.Missing", "/usr/bin/no-such-program");
  install("org.example.Broken", "touch; reboot");
  std::filesystem::create_directories(root / "elsewhere");
  std::ofstream(root / "elsewhere" / "org.example.Outside.desktop") << "[Desktop Entry]\nType=Application\nExec=/usr/bin/touch\n";
  for (const auto& url : {(entries / "org.example.Missing.desktop").string(), (entries / "org.example.Broken.desktop").string(),
                          (entries / "org.example.Absent.desktop").string(), (root / "elsewhere" / "org.example.Outside.desktop").string(),
                          (entries / ".." / "applications" / "org.example.Missing.desktop").string(), std::string("/usr/bin/no-such-program")}) {
    EXPECT_EQ(outcomeOf([&](auto completion) { desktop->openApplication(url, {}, env.mainActor(), completion); }),
              answered(OpenError::notFound))
        << url;
  }
  EXPECT_EQ(desktop->applicationURL("org.example.Absent"), std::nullopt);
}

TEST_F(X11ApplicationsTest, TheApplicationsAreTheOwnersOfListedWindowsAndTheEndedOnes) {
  open({.title = "listed"});
  auto doomed = testing::X11TestWindows::start(*session);
  ASSERT_TRUE(doomed);
  session->watch(doomed->open({.title = "doomed"}).value());
  const auto doomedPID = doomed->pid();
  ASSERT_TRUE(waitFor([&] { return desktop->runningApplication(doomedPID).has_value(); }));
  doomed->kill();
  ASSERT_TRUE(waitFor([&] { return desktop->runningApplication(doomedPID)->isTerminated; }));

  const auto applications = desktop->runningApplications();
  const auto find = [&](std::int32_t pid) {
    return std::find_if(applications.begin(), applications.end(), [pid](const RunningApplication& app) { return app.pid == pid; });
  };
  ASSERT_NE(find(windows->pid()), applications.end());
  EXPECT_FALSE(find(windows->pid())->isTerminated);
  ASSERT_NE(find(doomedPID), applications.end());
  EXPECT_TRUE(find(doomedPID)->isTerminated);
  // A running application without an entry is found where it was started from.
  EXPECT_EQ(desktop->applicationURL("zelvora-x11-test-window"), find(windows->pid())->bundleURL);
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

  // Shown again and hidden again: a second hide. The backend must have seen both windows shown
  // before they turn iconic again, or it never saw the application leave its hidden state.
  changed.clear();
  ASSERT_TRUE(desktop->unhide(windows->pid()));
  ASSERT_TRUE(waitFor([&] { return listed(a)->isOnscreen.value_or(false) && listed(b)->isOnscreen.value_or(false); }));
  ASSERT_TRUE(waitFor([&] {
    return std::find(changed.begin(), changed.end(), a) != changed.end() &&
           std::find(changed.begin(), changed.end(), b) != changed.end();
  }));
  session->sync();
  env.runUntilIdle();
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
