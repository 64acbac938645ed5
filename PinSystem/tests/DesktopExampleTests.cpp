// The example of docs/desktop.md: a desktop with two applications and three windows, and what the
// window directory lists of it.
#include "PinSystem/tests/DirectoryFixture.hpp"

namespace zelvora {
namespace {

using DesktopExampleTest = testing::DirectoryFixture;

TEST_F(DesktopExampleTest, DirectoryListsTheWindowsOfTwoApplications) {
  sim.addApp({.pid = 501, .bundleID = "com.example.notes", .name = "Notes"});
  sim.addApp({.pid = 502, .bundleID = "com.example.mail", .name = "Mail"});
  const auto draft = sim.openWindow({.owner = 501, .bounds = {40, 60, 600, 400}, .title = "Draft"});
  const auto inbox = sim.openWindow({.owner = 502, .bounds = {300, 200, 800, 500}, .title = "Inbox"});
  const auto palette = sim.openWindow({.owner = 501, .bounds = {700, 80, 200, 300}, .title = "Palette"});
  sim.draw(draft, PixelImage(600, 400));
  sim.setMinimized(palette, true);

  const std::vector<AppWindow> windows = await(directory.windows());

  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0], AppWindow(palette, 501, "com.example.notes", "Notes", "Palette", {700, 80, 200, 300}, false));
  EXPECT_EQ(windows[1], AppWindow(inbox, 502, "com.example.mail", "Mail", "Inbox", {300, 200, 800, 500}, true));
  EXPECT_EQ(windows[2], AppWindow(draft, 501, "com.example.notes", "Notes", "Draft", {40, 60, 600, 400}, true));
  EXPECT_EQ(await(directory.windowAt(Point{350, 250}))->id, inbox);
}

}  // namespace
}  // namespace zelvora
