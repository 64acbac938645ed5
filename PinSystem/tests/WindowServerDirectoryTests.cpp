#include <limits>
#include <map>

#include "PinSystem/tests/DirectoryFixture.hpp"

namespace zelvora {
namespace {

using desktop::EntryField;
using desktop::SimWindowSpec;
using namespace desktop::WindowListOption;

constexpr std::int32_t kNotes = 10;
constexpr std::int32_t kWidgets = 20;
constexpr std::int32_t kNameless = 30;

class WindowServerDirectoryTest : public testing::DirectoryFixture {
 protected:
  WindowServerDirectoryTest() {
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes"});
    sim.addApp({.pid = kWidgets, .bundleID = AppWindow::desktopWidgetBundleID, .name = "Notification Centre"});
    sim.addApp({.pid = kNameless});
  }

  std::map<std::string, AppWindow> listedByTitle() {
    std::map<std::string, AppWindow> byTitle;
    for (auto& window : directory.list(all, 0)) byTitle.emplace(window.title.value_or("<none>"), window);
    return byTitle;
  }
};

TEST_F(WindowServerDirectoryTest, FilterKeepsOnlyWindowsThatCanBePinned) {
  struct Case {
    const char* title;
    SimWindowSpec spec;
    bool listed;
  };
  const std::vector<Case> cases = {
      {"alpha 0.01", {.owner = kNotes, .bounds = {0, 0, 300, 300}, .alpha = 0.01}, false},
      {"alpha 0.011", {.owner = kNotes, .bounds = {0, 0, 300, 300}, .alpha = 0.011}, true},
      {"alpha not a number",
       {.owner = kNotes, .bounds = {0, 0, 300, 300}, .alpha = std::numeric_limits<double>::quiet_NaN()}, false},
      {"alpha infinite", {.owner = kNotes, .bounds = {0, 0, 300, 300}, .alpha = std::numeric_limits<double>::infinity()}, true},
      {"50 x 50", {.owner = kNotes, .bounds = {0, 0, 50, 50}}, true},
      {"49.9 x 200", {.owner = kNotes, .bounds = {0, 0, 49.9, 200}}, false},
      {"own", {.owner = testing::kOwnPID, .bounds = {0, 0, 300, 300}}, false},
      {"menu layer", {.owner = kNotes, .bounds = {0, 0, 300, 300}, .layer = 25}, false},
      {"below desktop of another app", {.owner = kNotes, .bounds = {0, 0, 300, 300}, .layer = -1}, false},
      {"widget process on layer 0", {.owner = kWidgets, .bounds = {0, 0, 300, 300}}, false},
  };
  for (const auto& c : cases) {
    auto spec = c.spec;
    spec.title = c.title;
    sim.openWindow(spec);
  }
  const auto listed = listedByTitle();
  for (const auto& c : cases) EXPECT_EQ(listed.contains(c.title), c.listed) << c.title;
}

TEST_F(WindowServerDirectoryTest, DesktopWidgetsGetTheWidgetNameAndATrimmedTitle) {
  sim.openWindow({.owner = kWidgets, .bounds = {0, 0, 170, 170}, .title = "  Weather \n", .layer = -1});
  sim.openWindow({.owner = kWidgets, .bounds = {200, 0, 170, 170}, .title = " \n ", .layer = -1});
  // White space beyond ASCII: the ideographic space alone is no title; no-break space and the
  // paragraph separator are trimmed.
  sim.openWindow({.owner = kWidgets, .bounds = {400, 0, 170, 170}, .title = "\u3000", .layer = -1});
  sim.openWindow({.owner = kWidgets, .bounds = {600, 0, 170, 170}, .title = "\u00A0Clock\u2029", .layer = -1});
  directory.setDisplayNames({.desktopWidget = "小组件", .unknownApp = "未知应用"});
  const auto listed = listedByTitle();
  ASSERT_TRUE(listed.contains("Weather"));
  EXPECT_TRUE(listed.at("Weather").isDesktopWidget);
  EXPECT_EQ(listed.at("Weather").appName, "小组件");
  ASSERT_TRUE(listed.contains("<none>"));
  EXPECT_TRUE(listed.at("<none>").isDesktopWidget);
  EXPECT_TRUE(listed.contains("Clock"));
  EXPECT_EQ(listed.size(), 3u);  // the two without a title share "<none>"
}

TEST_F(WindowServerDirectoryTest, ApplicationNameFallsBackToTheRunningAppThenUnknown) {
  const auto notes = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 300, 300}, .title = "Draft"});
  const auto nameless = sim.openWindow({.owner = kNameless, .bounds = {0, 0, 300, 300}, .title = ""});
  faults.omitField(notes, EntryField::ownerName);
  faults.omitField(nameless, EntryField::ownerName);
  faults.omitField(notes, EntryField::isOnscreen);
  const auto listed = listedByTitle();
  EXPECT_EQ(listed.at("Draft").appName, "Notes");
  EXPECT_FALSE(listed.at("Draft").isOnScreen);
  // An ordinary window keeps an empty title as it is.
  ASSERT_TRUE(listed.contains(""));
  EXPECT_EQ(listed.at("").appName, "Unknown App");
  EXPECT_EQ(listed.at("").bundleID, std::nullopt);
}

TEST_F(WindowServerDirectoryTest, WindowAtFindsTheFrontWindowAndMissesTheRightEdge) {
  const auto back = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 400, 400}, .title = "Back"});
  const auto front = sim.openWindow({.owner = kNotes, .bounds = {100, 100, 200, 200}, .title = "Front"});
  EXPECT_EQ(await(directory.windowAt(Point{150, 150}))->id, front);
  EXPECT_EQ(await(directory.windowAt(Point{300, 150}))->id, back);  // the front window's right edge
  EXPECT_EQ(await(directory.windowAt(Point{400, 10})), std::nullopt);
  sim.raise(back);
  EXPECT_EQ(await(directory.windowAt(Point{150, 150}))->id, back);
}

TEST_F(WindowServerDirectoryTest, WindowsIncludeOffScreenOnesAndWindowByIDSkipsOwnWindows) {
  const auto minimized = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 300, 300}, .title = "Minimised"});
  sim.setMinimized(minimized, true);
  const auto own = sim.openWindow({.owner = testing::kOwnPID, .bounds = {0, 0, 300, 300}});
  const auto windows = await(directory.windows());
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_FALSE(windows.front().isOnScreen);
  EXPECT_EQ(await(directory.window(minimized))->id, minimized);
  EXPECT_EQ(await(directory.window(own)), std::nullopt);
  EXPECT_TRUE(directory.windowExists(own));
  EXPECT_FALSE(directory.windowExists(9999));
}

TEST_F(WindowServerDirectoryTest, IsUnobscuredOnlyForListedVisibleUncoveredWindows) {
  const auto own = sim.openWindow({.owner = testing::kOwnPID, .bounds = {0, 0, 300, 300}});
  const auto hidden = sim.openWindow({.owner = kNotes, .bounds = {500, 0, 300, 300}, .title = "Off screen"});
  sim.setMinimized(hidden, true);
  const auto covered = sim.openWindow({.owner = kNotes, .bounds = {0, 400, 200, 200}, .title = "Covered"});
  const auto visible = sim.openWindow({.owner = kNotes, .bounds = {900, 0, 300, 300}, .title = "Visible"});
  // Two windows in front of "Covered" that share its area between them.
  sim.openWindow({.owner = kNotes, .bounds = {0, 400, 100, 200}});
  sim.openWindow({.owner = kNotes, .bounds = {100, 400, 100, 200}});
  EXPECT_FALSE(directory.isUnobscured(own));
  EXPECT_FALSE(directory.isUnobscured(hidden));
  EXPECT_FALSE(directory.isUnobscured(9999));
  EXPECT_FALSE(directory.isUnobscured(covered));
  EXPECT_TRUE(directory.isUnobscured(visible));
  // A nearly transparent window in front covers nothing.
  sim.openWindow({.owner = kNotes, .bounds = {800, 0, 600, 600}, .alpha = 0.01});
  EXPECT_TRUE(directory.isUnobscured(visible));
}

TEST_F(WindowServerDirectoryTest, ServesThePortsAndResumesEachCallerOnItsOwnExecutor) {
  const auto back = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 400, 400}, .title = "Back"});
  const auto front = sim.openWindow({.owner = kNotes, .bounds = {100, 100, 200, 200}, .title = "Front"});
  const auto parked = sim.openWindow({.owner = kNotes, .bounds = {100, 100, 200, 200}, .title = "Parked"});
  sim.setMinimized(parked, true);
  WindowDirectory& windowsPort = directory;
  WindowVisibility& visibilityPort = directory;

  // The answers are worked out on the concurrent executor; a caller on its own serial executor
  // must be back there after each of them.
  const auto caller = env.makeSerial("caller");
  std::vector<std::uint32_t> listed;
  std::optional<AppWindow> hit;
  std::optional<AppWindow> byID;
  std::vector<bool> backOnCaller;
  bool finished = false;
  auto body = [&]() -> runtime::Async<void> {
    for (const AppWindow& window : co_await windowsPort.windows()) listed.push_back(window.id);
    backOnCaller.push_back(runtime::isCurrent(caller));
    hit = co_await windowsPort.windowAt(Point{150, 150});
    backOnCaller.push_back(runtime::isCurrent(caller));
    byID = co_await windowsPort.window(parked);
    backOnCaller.push_back(runtime::isCurrent(caller));
    finished = true;
  };
  runtime::spawn(env, caller, "directory caller", std::move(body));
  env.runUntilIdle();

  ASSERT_TRUE(finished);
  EXPECT_EQ(listed, (std::vector<std::uint32_t>{parked, front, back}));
  // The minimised window in front does not take the point.
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, front);
  ASSERT_TRUE(byID.has_value());
  EXPECT_FALSE(byID->isOnScreen);
  EXPECT_EQ(backOnCaller, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(visibilityPort.isUnobscured(back));
  EXPECT_FALSE(visibilityPort.isUnobscured(parked));
}

TEST_F(WindowServerDirectoryTest, AppInfoCacheEmptiesPastItsLimitAndForgetsTerminatedApps) {
  for (std::int32_t pid = 1000; pid < 1000 + static_cast<std::int32_t>(AppInfoCache::limit) + 1; ++pid) {
    sim.addApp({.pid = pid, .name = "App"});
    appInfo.resolve(pid);
  }
  EXPECT_EQ(appInfo.size(), AppInfoCache::limit + 1);  // the 513th store only adds
  appInfo.resolve(kNotes);
  EXPECT_EQ(appInfo.size(), 1u);  // a store into 513 entries empties the cache first

  EXPECT_EQ(appInfo.resolve(kNotes).localizedName, "Notes");
  sim.quitApp(kNotes);
  env.runUntilIdle();
  EXPECT_EQ(appInfo.size(), 0u);
  EXPECT_EQ(appInfo.resolve(4242), AppInfoCache::AppInfo{});
  EXPECT_EQ(appInfo.size(), 0u);
}

}  // namespace
}  // namespace zelvora
