#include <mutex>

#include "PinSystem/AXWindowNumber.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "PinVirtualDisplayAdapter/VirtualDisplayStage.hpp"
#include "PinSystem/tests/DirectoryFixture.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using desktop::AXError;

constexpr std::int32_t kNotes = 10;
constexpr std::int32_t kMail = 20;

class SystemWindowManipulatorTest : public testing::DirectoryFixture {
 protected:
  SystemWindowManipulatorTest() {
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes", .bundleURL = "/Applications/Notes.app"});
    sim.addApp({.pid = kMail, .bundleID = "com.example.mail", .name = "Mail"});
    notes = sim.openWindow({.owner = kNotes, .bounds = {100, 100, 400, 300}, .title = "Draft"});
  }

  AppWindow listed(desktop::WindowNumber number) { return directory.describe(number).value(); }

  std::vector<std::string> logLines() {
    std::lock_guard lock(linesMutex);
    return lines;
  }

  std::mutex linesMutex;
  std::vector<std::string> lines;
  foundation::SystemLog log{true, [this](std::string_view line) {
                              std::lock_guard lock(linesMutex);
                              lines.emplace_back(line);
                            }};
  AXWindowNumber windowNumbers{sim};
  SystemWindowManipulator manipulator{
      env, {sim, sim, sim, directory}, log, [this](desktop::ElementRef e) { return windowNumbers.read(e); },
      [this](desktop::DisplayID d) { return VirtualDisplayStage::isOwnVirtualDisplay(sim, d); }};
  desktop::WindowNumber notes = 0;
};

TEST_F(SystemWindowManipulatorTest, MoveWaitsForAWindowThatLandsOffTarget) {
  struct Case {
    double offset;
    runtime::Duration answeredAfter;
  };
  for (const auto& c : {Case{2, 0ms}, Case{2.5, 240ms}}) {
    faults.landMovesOff(notes, {c.offset, 0});
    std::optional<std::optional<Rect>> reached;
    auto body = [&]() -> runtime::Async<void> { reached.emplace(co_await manipulator.move(listed(notes), Point{10, 20})); };
    runtime::spawn(env, env.mainActor(), "move", std::move(body));
    env.runUntilIdle();
    if (c.answeredAfter > 0ms) {
      EXPECT_FALSE(reached.has_value());
      env.advance(c.answeredAfter - 1ms);
      EXPECT_FALSE(reached.has_value());
      env.advance(1ms);
    }
    ASSERT_TRUE(reached.has_value()) << c.offset;
    EXPECT_EQ(*reached, Rect(10 + c.offset, 20, 400, 300)) << c.offset;
  }
  // The position is set once per move, never again while waiting.
  EXPECT_EQ(faults.writes(sim.windowElement(notes).value(), "AXPosition"), 2u);
}

TEST_F(SystemWindowManipulatorTest, MoveThroughThePortAnswersOnceTheWindowSettles) {
  // The application first puts the window 10 points off and settles it 1 point from the target
  // between the first and the second check.
  faults.landMovesOff(notes, {10, 0});
  WindowManipulator& port = manipulator;
  const AppWindow window = listed(notes);

  // The move works on the concurrent executor and the frontmost check on the main actor; the
  // caller, on its own serial executor, must be back there after each.
  const auto caller = env.makeSerial("caller");
  std::optional<std::optional<Rect>> reached;
  std::optional<bool> frontmost;
  std::vector<bool> backOnCaller;
  auto body = [&]() -> runtime::Async<void> {
    reached.emplace(co_await port.move(window, Point{10, 20}));
    backOnCaller.push_back(runtime::isCurrent(caller));
    frontmost = co_await port.isAppFrontmost(kNotes);
    backOnCaller.push_back(runtime::isCurrent(caller));
  };
  runtime::spawn(env, caller, "move caller", std::move(body));
  env.runUntilIdle();
  env.advance(45ms);
  EXPECT_FALSE(reached.has_value());
  sim.setBounds(notes, Rect(11, 21, 400, 300));
  env.advance(14ms);
  EXPECT_FALSE(reached.has_value());
  env.advance(1ms);

  ASSERT_TRUE(reached.has_value());
  EXPECT_EQ(*reached, Rect(11, 21, 400, 300));
  EXPECT_EQ(frontmost, false);
  EXPECT_EQ(backOnCaller, (std::vector<bool>{true, true}));
}

TEST_F(SystemWindowManipulatorTest, UnreadableFrameAfterTheWaits) {
  const auto element = sim.windowElement(notes).value();
  faults.failAttribute(element, "AXSize", AXError::cannotComplete);
  std::optional<std::optional<Rect>> resized;
  std::optional<std::optional<Rect>> moved;
  auto body = [&]() -> runtime::Async<void> {
    resized.emplace(co_await manipulator.resize(listed(notes), Size{200, 200}));
    moved.emplace(co_await manipulator.move(listed(notes), Point{0, 0}));
  };
  runtime::spawn(env, env.mainActor(), "adjust", std::move(body));
  env.advance(1s);
  // A resize has no other source of the frame; a move falls back to the window list.
  ASSERT_TRUE(resized.has_value() && moved.has_value());
  EXPECT_EQ(*resized, std::nullopt);
  EXPECT_EQ(*moved, Rect(0, 0, 400, 300));
}

struct FakeElement {
  std::optional<std::uint32_t> number;
  std::optional<std::string> title;
  std::optional<Rect> frame;
  int tag = 0;
};

TEST(MatchWindowTest, NumberWinsThenTheOnlyCloseCandidate) {
  const auto match = [](const std::vector<FakeElement>& elements) {
    const auto found = WindowElements::matchWindow(
        elements, 7, std::optional<std::string>("Doc"), std::optional<Rect>(Rect(0, 0, 100, 100)),
        [](const FakeElement& e) { return e.number; }, [](const FakeElement& e) { return e.title; },
        [](const FakeElement& e) { return e.frame; });
    return found ? found->tag : 0;
  };
  const FakeElement close{std::nullopt, "Doc", Rect(4, 4, 100, 100), 1};
  const FakeElement alsoClose{std::nullopt, "Doc", Rect(0, 0, 102, 102), 2};
  const FakeElement tooFar{std::nullopt, "Doc", Rect(5, 4, 100, 100), 3};
  const FakeElement otherTitle{std::nullopt, "Other", Rect(0, 0, 100, 100), 4};
  const FakeElement numbered{7, std::nullopt, std::nullopt, 5};
  const FakeElement otherNumber{8, "Doc", Rect(0, 0, 100, 100), 6};
  EXPECT_EQ(match({close, alsoClose}), 0);
  EXPECT_EQ(match({close, tooFar, otherTitle, otherNumber}), 1);
  EXPECT_EQ(match({close, alsoClose, numbered}), 5);
  // A title that differs only in how its accent is written is the same title.
  const auto matchCafe = [](const std::vector<FakeElement>& elements) {
    const auto found = WindowElements::matchWindow(
        elements, 7, std::optional<std::string>("Cafe\u0301"), std::optional<Rect>(Rect(0, 0, 100, 100)),
        [](const FakeElement& e) { return e.number; }, [](const FakeElement& e) { return e.title; },
        [](const FakeElement& e) { return e.frame; });
    return found ? found->tag : 0;
  };
  const FakeElement composed{std::nullopt, "Caf\u00E9", Rect(0, 0, 100, 100), 7};
  EXPECT_EQ(matchCafe({composed}), 7);
}

TEST_F(SystemWindowManipulatorTest, ResolvingRefusesAWindowListedUnderAnotherProcess) {
  sim.openWindow({.owner = kMail, .bounds = {100, 100, 400, 300}, .title = "Draft"});
  const auto read = [this](desktop::ElementRef e) { return windowNumbers.read(e); };
  auto window = listed(notes);
  EXPECT_EQ(WindowElements::resolveAXWindow(sim, directory, window, read), sim.windowElement(notes));
  window.pid = kMail;
  EXPECT_EQ(WindowElements::resolveAXWindow(sim, directory, window, read), std::nullopt);
  // Without numbers, the title and frame the window server reports now decide.
  faults.setWindowNumberLookupAvailable(false);
  const auto noNumbers = [](desktop::ElementRef) { return std::optional<std::uint32_t>(); };
  window.pid = kNotes;
  window.title = "Renamed meanwhile";
  EXPECT_EQ(WindowElements::resolveAXWindow(sim, directory, window, noNumbers), sim.windowElement(notes));
}

TEST_F(SystemWindowManipulatorTest, StateFollowsTheApplicationAndTheWindow) {
  const auto window = listed(notes);
  EXPECT_EQ(await(manipulator.state(window)), (WindowSystemState{Rect(100, 100, 400, 300), false, false, false}));
  sim.setMinimized(notes, true);
  EXPECT_EQ(await(manipulator.state(window)), (WindowSystemState{Rect(100, 100, 400, 300), false, true, false}));
  sim.setMinimized(notes, false);
  sim.setOrderedOut(notes, true);
  EXPECT_EQ(await(manipulator.state(window)), (WindowSystemState{Rect(100, 100, 400, 300), false, false, true}));
  sim.setOrderedOut(notes, false);

  const auto bare = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 200, 200}, .title = "No element", .hasElement = false});
  const auto bareWindow = listed(bare);
  EXPECT_EQ(await(manipulator.state(bareWindow)), std::nullopt);
  sim.hideApp(kNotes);
  EXPECT_EQ(await(manipulator.state(bareWindow)), (WindowSystemState{Rect(0, 0, 200, 200), true, false, false}));

  sim.quitApp(kNotes);
  EXPECT_EQ(await(manipulator.state(window)), std::nullopt);
}

TEST_F(SystemWindowManipulatorTest, RecentAppsKeepTheLatestEightAndNeverThisProgram) {
  for (std::int32_t pid = 100; pid < 109; ++pid) {
    sim.addApp({.pid = pid, .name = "App"});
    sim.activateApp(pid);
  }
  sim.activateApp(testing::kOwnPID);
  env.runUntilIdle();
  EXPECT_EQ(manipulator.recentApps(), (std::vector<std::int32_t>{108, 107, 106, 105, 104, 103, 102, 101}));
  sim.activateApp(103);
  env.runUntilIdle();
  EXPECT_EQ(manipulator.recentApps().front(), 103);
  EXPECT_EQ(manipulator.recentApps().size(), 8u);
}

TEST_F(SystemWindowManipulatorTest, YieldFrontmostPrefersARecentAppOnARealDisplay) {
  constexpr std::int32_t kStaged = 30;
  sim.addApp({.pid = kStaged, .bundleID = "com.example.staged", .name = "Staged"});
  const auto stage = sim.addDisplay({.bounds = {5000, 0, 1920, 1080}, .vendor = stage::vendorNumber,
                                     .model = stage::productNumber});
  ASSERT_NE(stage, 0u);
  sim.openWindow({.owner = kStaged, .bounds = {5100, 100, 400, 300}});
  sim.openWindow({.owner = kMail, .bounds = {0, 0, 600, 400}});
  sim.activateApp(kStaged);
  sim.activateApp(kMail);
  sim.activateApp(kNotes);
  env.runUntilIdle();

  await(manipulator.yieldFrontmost(kMail));  // not frontmost: nothing happens
  EXPECT_TRUE(logLines().empty());

  // Notes' own window is in front, Mail was active before; the staged app's window is off screen.
  sim.raise(notes);
  await(manipulator.yieldFrontmost(kNotes));
  EXPECT_EQ(sim.frontmostApplication()->pid, kMail);
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_EQ(logLines()[0], "[com.zelvora.app:hiding] notice: 把前台从应用 10 让给 com.example.mail");

  sim.quitApp(kNotes);
  await(manipulator.yieldFrontmost(kMail));
  EXPECT_EQ(sim.frontmostApplication()->pid, kMail);
  EXPECT_EQ(logLines().back(), "[com.zelvora.app:hiding] notice: 当前桌面没有别的应用的窗口，应用 20 留在前台");
}

TEST_F(SystemWindowManipulatorTest, UnmanagedOrdinaryWindows) {
  const auto second = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 300, 300}, .title = "Second"});
  const auto third = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 300, 300}, .title = "Third"});
  const auto dialog = sim.openWindow({.owner = kNotes, .bounds = {0, 0, 300, 300}, .subrole = "AXDialog"});
  sim.openWindow({.owner = kNotes, .bounds = {0, 0, 40, 300}});

  // Three ordinary windows and two managed ids: true whatever the numbers say.
  faults.setWindowNumberLookupAvailable(false);
  SystemWindowManipulator withoutNumbers(env, {sim, sim, sim, directory}, log,
                                         [](desktop::ElementRef) { return std::optional<std::uint32_t>(); },
                                         [](desktop::DisplayID) { return false; });
  EXPECT_TRUE(await(withoutNumbers.hasUnmanagedOrdinaryWindow(kNotes, {notes, second})));
  EXPECT_EQ(logLines().back(), "[com.zelvora.app:hiding] notice: 未钉窗口检查（AX）：pid=10 AX 窗口 5 个，普通 [?, ?, ?]，受管 [" +
                                   std::to_string(notes) + ", " + std::to_string(second) + "] → 有未钉窗口");
  faults.setWindowNumberLookupAvailable(true);
  EXPECT_FALSE(await(manipulator.hasUnmanagedOrdinaryWindow(kNotes, {notes, second, third})));
  EXPECT_TRUE(await(manipulator.hasUnmanagedOrdinaryWindow(kNotes, {notes, second, 9999})));

  // Without the application's list, the window server's list of its windows decides.
  faults.failAttribute(sim.applicationElement(kNotes), "AXWindows", AXError::cannotComplete);
  EXPECT_TRUE(await(manipulator.hasUnmanagedOrdinaryWindow(kNotes, {notes, second, third})));
  const auto id = [](desktop::WindowNumber number) { return std::to_string(number); };
  EXPECT_EQ(logLines().back(), "[com.zelvora.app:hiding] notice: 未钉窗口检查（窗口服务器兜底，AX 结果 -25204）：pid=10 未受管 [" +
                                   id(dialog) + "]，受管 [" + id(notes) + ", " + id(second) + ", " + id(third) + "]");
}

TEST_F(SystemWindowManipulatorTest, ScreenAndDisplayBounds) {
  const auto second = sim.addDisplay({.bounds = {1440, 0, 1920, 1080}, .dockHeight = 80});
  EXPECT_EQ(await(manipulator.visibleScreenBounds(Point{2000, 500})), Rect(1440, 25, 1920, 975));
  EXPECT_EQ(await(manipulator.visibleScreenBounds(Point{100, 100})), Rect(0, 25, 1440, 875));
  EXPECT_EQ(await(manipulator.realDisplayBounds({Rect(1500, 10, 10, 10)})), std::vector<Rect>{Rect(0, 0, 1440, 900)});
  ASSERT_NE(second, 0u);

  faults.setScreensAvailable(false);
  EXPECT_EQ(await(manipulator.visibleScreenBounds(Point{100, 100})), Rect(0, 25, 1440, 875));
  sim.setMainDisplay(sim.addDisplay({.bounds = {0, 2000, 300, 110}}));
  EXPECT_EQ(await(manipulator.visibleScreenBounds(Point{100, 100})), Rect(0, 2025, 300, 100));
  faults.failActiveDisplays(true);
  EXPECT_TRUE(await(manipulator.realDisplayBounds({})).empty());
}

TEST_F(SystemWindowManipulatorTest, ActivateRaisesTheWindowAndUnhidesItsApp) {
  const auto other = sim.openWindow({.owner = kMail, .bounds = {0, 0, 300, 300}});
  sim.hideApp(kNotes);
  sim.unhideApp(kNotes);
  sim.hideApp(kNotes);
  await(manipulator.activate(listed(notes)));
  EXPECT_FALSE(sim.runningApplication(kNotes)->isHidden);
  EXPECT_EQ(sim.frontmostApplication()->pid, kNotes);
  EXPECT_EQ(faults.actions(sim.windowElement(notes).value()), std::vector<std::string>{"AXRaise"});
  EXPECT_EQ(faults.activationYields(), std::vector<std::int32_t>{kNotes});
  ASSERT_NE(other, 0u);
}

TEST_F(SystemWindowManipulatorTest, ReopenInBackgroundWaitsForTheWorkspace) {
  faults.holdOpens(true);
  bool done = false;
  auto body = [&]() -> runtime::Async<void> {
    co_await manipulator.reopenInBackground(kNotes);
    done = true;
  };
  runtime::spawn(env, env.mainActor(), "reopen", std::move(body));
  env.runUntilIdle();
  EXPECT_FALSE(done);
  faults.completePendingOpens();
  env.runUntilIdle();
  EXPECT_TRUE(done);
  ASSERT_EQ(faults.opens().size(), 1u);
  EXPECT_FALSE(faults.opens()[0].second.activates);
  EXPECT_FALSE(faults.opens()[0].second.addsToRecentItems);
  EXPECT_FALSE(sim.frontmostApplication().has_value());
}

TEST_F(SystemWindowManipulatorTest, ReopenInBackgroundNeverRelaunchesAnApplicationTheUserQuit) {
  sim.quitApp(kNotes);
  await(manipulator.reopenInBackground(kNotes));
  EXPECT_TRUE(faults.opens().empty());
}

}  // namespace
}  // namespace zelvora
