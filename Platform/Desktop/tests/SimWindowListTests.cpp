#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"

namespace zelvora::desktop {
namespace {

std::vector<std::int64_t> numbers(const std::optional<std::vector<WindowListEntry>>& entries) {
  std::vector<std::int64_t> result;
  for (const auto& entry : entries.value()) result.push_back(entry.number.value_or(-1));
  return result;
}

// Three windows of one application, the last opened in front, and a menu-bar-like window above them.
class SimWindowListTest : public ::testing::Test {
 protected:
  SimWindowListTest() {
    sim.addApp({.pid = 10, .bundleID = "com.example.notes", .name = "Notes"});
    back = sim.openWindow({.owner = 10, .bounds = {0, 0, 300, 200}, .title = "Back"});
    middle = sim.openWindow({.owner = 10, .bounds = {50, 50, 300, 200}, .title = "Middle"});
    front = sim.openWindow({.owner = 10, .bounds = {100, 100, 300, 200}, .title = "Front"});
    overlay = sim.openWindow({.owner = 10, .bounds = {0, 0, 1000, 25}, .layer = 25});
    desktop = sim.openWindow({.owner = 10, .bounds = {0, 0, 1000, 800}, .layer = -2147483603, .isDesktopElement = true});
  }

  Sim sim{1};
  SimFaults faults{sim};
  WindowNumber back = 0, middle = 0, front = 0, overlay = 0, desktop = 0;
};

TEST_F(SimWindowListTest, ListsFrontToBackWithHigherLayersFirst) {
  EXPECT_EQ(numbers(sim.copyWindowList(WindowListOption::all, 0)),
            (std::vector<std::int64_t>{overlay, front, middle, back, desktop}));
  sim.raise(back);
  EXPECT_EQ(numbers(sim.copyWindowList(WindowListOption::excludeDesktopElements, 0)),
            (std::vector<std::int64_t>{overlay, back, front, middle}));
}

TEST_F(SimWindowListTest, OptionsSelectWindowsRelativeToAnother) {
  sim.setMinimized(back, true);
  struct Case {
    std::uint32_t options;
    WindowNumber relativeTo;
    std::vector<std::int64_t> expected;
  };
  const std::vector<Case> cases = {
      {WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements, 0, {overlay, front, middle}},
      {WindowListOption::onScreenAboveWindow, middle, {overlay, front}},
      {WindowListOption::onScreenBelowWindow, front, {middle, desktop}},
      {WindowListOption::includingWindow, middle, {middle}},
      // A minimised window is still in the list it is asked about.
      {WindowListOption::includingWindow, back, {back}},
      {WindowListOption::includingWindow, 9999, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbers(sim.copyWindowList(c.options, c.relativeTo)), c.expected) << c.options << " " << c.relativeTo;
  }
}

TEST_F(SimWindowListTest, OrderedOutWindowLeavesTheListButCanStillBeDescribed) {
  sim.setOrderedOut(middle, true);
  EXPECT_EQ(numbers(sim.copyWindowList(WindowListOption::includingWindow, middle)), std::vector<std::int64_t>{});
  const WindowNumber wanted[] = {middle};
  const auto described = sim.describeWindows(wanted);
  ASSERT_EQ(described->size(), 1u);
  EXPECT_FALSE(described->front().isOnscreen.has_value());
}

TEST_F(SimWindowListTest, EntryCarriesTheWindowAndItsOwnerUnlessLeftOut) {
  const WindowNumber wanted[] = {front};
  auto entry = sim.describeWindows(wanted)->front();
  EXPECT_EQ(entry, (WindowListEntry{.ownerPID = 10, .layer = 0, .alpha = 1.0, .number = front,
                                    .bounds = Rect(100, 100, 300, 200), .name = "Front", .ownerName = "Notes",
                                    .isOnscreen = true}));
  faults.omitField(front, EntryField::ownerName);
  faults.omitField(front, EntryField::alpha);
  entry = sim.describeWindows(wanted)->front();
  EXPECT_FALSE(entry.ownerName.has_value());
  EXPECT_FALSE(entry.alpha.has_value());
  EXPECT_EQ(entry.name, "Front");
}

TEST_F(SimWindowListTest, HiddenAppsWindowsAreOffScreenAndQuittingRemovesThem) {
  sim.hideApp(10);
  EXPECT_EQ(numbers(sim.copyWindowList(WindowListOption::onScreenOnly, 0)), std::vector<std::int64_t>{});
  sim.unhideApp(10);
  sim.quitApp(10);
  EXPECT_EQ(numbers(sim.copyWindowList(WindowListOption::all, 0)), std::vector<std::int64_t>{});
}

TEST_F(SimWindowListTest, FailingWindowListGivesNothing) {
  faults.failWindowList(true);
  EXPECT_FALSE(sim.copyWindowList(WindowListOption::all, 0).has_value());
  const WindowNumber wanted[] = {front};
  EXPECT_FALSE(sim.describeWindows(wanted).has_value());
}

TEST(SimDisplaysTest, ScreensAreFlippedAgainstThePrimaryDisplay) {
  Sim sim(1);
  sim.addDisplay({.bounds = {0, 0, 1440, 900}, .dockHeight = 70});
  const auto second = sim.addDisplay({.bounds = {1440, -100, 1920, 1080}});
  const auto screens = sim.screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].frame, Rect(0, 0, 1440, 900));
  EXPECT_EQ(screens[0].visibleFrame, Rect(0, 70, 1440, 805));
  EXPECT_EQ(screens[1].frame, Rect(1440, -80, 1920, 1080));
  EXPECT_EQ(sim.displayBounds(second), Rect(1440, -100, 1920, 1080));
  sim.movePointer({10, 100});
  EXPECT_EQ(sim.mouseLocation(), (Point{10, 800}));

  SimFaults faults(sim);
  faults.setScreensAvailable(false);
  EXPECT_TRUE(sim.screens().empty());
  EXPECT_FALSE(sim.mainScreen().has_value());
  faults.failActiveDisplays(true);
  EXPECT_FALSE(sim.activeDisplays().has_value());
}

}  // namespace
}  // namespace zelvora::desktop
