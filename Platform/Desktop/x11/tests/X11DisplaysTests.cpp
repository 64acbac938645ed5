#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

class X11DisplaysTest : public X11DesktopFixture {};

TEST_F(X11DisplaysTest, OneScreenWithoutIdentity) {
  const auto displays = desktop->activeDisplays();
  ASSERT_TRUE(displays);
  ASSERT_EQ(displays->size(), 1u);
  EXPECT_EQ(desktop->mainDisplay(), displays->front());
  EXPECT_EQ(desktop->displayBounds(displays->front()), Rect(0, 0, 1920, 1080));
  // Xvfb's output has no EDID.
  EXPECT_EQ(desktop->vendorNumber(displays->front()), 0u);
  EXPECT_EQ(desktop->modelNumber(displays->front()), 0u);
  EXPECT_EQ(desktop->displayBounds(12345), Rect());
  // openbox's work area is the whole screen while no panel reserves a strut.
  EXPECT_EQ(desktop->screens(), (std::vector<Screen>{{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)}}));
  EXPECT_EQ(desktop->mainScreen(), (Screen{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)}));
}

TEST_F(X11DisplaysTest, WithoutAPrimaryAMonitorOverNoOutputIsNeverTheMainDisplay) {
  // The server lists declared monitors before the output's own; a stage display is declared so.
  ASSERT_EQ(session->tool({"xrandr", "--setmonitor", "side", "100/10x100/10+1800+0", "none"}).first, 0);
  ASSERT_TRUE(waitFor([&] { return desktop->activeDisplays().value_or(std::vector<DisplayID>{}).size() == 2; }));
  EXPECT_EQ(desktop->displayBounds(desktop->mainDisplay()), Rect(0, 0, 1920, 1080));
  EXPECT_EQ(desktop->displayBounds(desktop->activeDisplays().value().back()), Rect(1800, 0, 100, 100));
}

TEST_F(X11DisplaysTest, TwoMonitorsThePrimaryFirstAndTheChangeNotified) {
  int changes = 0;
  const auto subscriber = env.makeSerial("subscriber");
  auto counted = [&] {
    EXPECT_TRUE(runtime::isCurrent(subscriber));
    ++changes;
  };
  const auto subscription = desktop->observeDisplayChanges(subscriber, counted);

  // The Xvfb screen split in two; the right half is the primary monitor.
  ASSERT_EQ(session->tool({"xrandr", "--setmonitor", "left", "960/254x1080/286+0+0", "screen"}).first, 0);
  ASSERT_EQ(session->tool({"xrandr", "--setmonitor", "*right", "960/254x1080/286+960+0", "none"}).first, 0);
  EXPECT_TRUE(waitFor([&] { return desktop->activeDisplays().value_or(std::vector<DisplayID>{}).size() == 2 && changes > 0; }));

  const auto displays = desktop->activeDisplays().value();
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_EQ(desktop->mainDisplay(), displays[0]);
  // Global coordinates put the primary monitor's corner at the origin.
  EXPECT_EQ(desktop->displayBounds(displays[0]), Rect(0, 0, 960, 1080));
  EXPECT_EQ(desktop->displayBounds(displays[1]), Rect(-960, 0, 960, 1080));
  const auto screens = desktop->screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].frame, Rect(0, 0, 960, 1080));
  EXPECT_EQ(screens[1].frame, Rect(-960, 0, 960, 1080));
  EXPECT_EQ(screens[1].visibleFrame, Rect(-960, 0, 960, 1080));
}

TEST_F(X11DisplaysTest, ThePointerInBottomLeftCoordinates) {
  ASSERT_EQ(session->tool({"xdotool", "mousemove", "--sync", "100", "200"}).first, 0);
  EXPECT_TRUE(waitFor([&] { return desktop->mouseLocation() == Point{100, 1080 - 200}; }))
      << desktop->mouseLocation().x << "," << desktop->mouseLocation().y;
}

}  // namespace
}  // namespace zelvora::desktop::x11
