// Displays made in software as areas of the root that no monitor shows: an Xvfb whose root is
// larger than its output's monitor stands in for a root the backend has grown.
#include <algorithm>

#include "Platform/Desktop/x11/X11Monitors.hpp"
#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

constexpr std::uint32_t kVendor = 0x5A4C;
constexpr std::uint32_t kProduct = 0x5354;
constexpr Rect kOutput(0, 0, 1920, 1080);

VirtualDisplayDescriptor descriptor(std::uint32_t serial) {
  return {.name = "Zelvora",
          .maxPixelsWide = 2560,
          .maxPixelsHigh = 1440,
          .sizeInMillimeters = {600, 340},
          .vendorID = kVendor,
          .productID = kProduct,
          .serialNum = serial};
}

VirtualDisplaySettings settings(std::uint32_t width, std::uint32_t height, bool hiDPI = false) {
  return {.hiDPI = hiDPI, .modes = {{.width = width, .height = height, .refreshRate = 60}}};
}

class X11VirtualDisplaysTest : public X11DesktopFixture {
 protected:
  testing::X11SessionOptions sessionOptions() const override {
    return {.width = 4480, .height = 1440, .monitorSize = std::pair{1920, 1080}};
  }

  bool isActive(DisplayID display) {
    const auto displays = desktop->activeDisplays().value_or(std::vector<DisplayID>{});
    return std::find(displays.begin(), displays.end(), display) != displays.end();
  }
};

TEST_F(X11VirtualDisplaysTest, AStageDisplayIsAMonitorBesideTheOutputsThatKeepsItsWindows) {
  ASSERT_EQ(desktop->displayBounds(desktop->mainDisplay()), kOutput);
  auto displays = desktop->makeVirtualDisplays();
  ASSERT_TRUE(displays);
  EXPECT_TRUE(displays->placesDisplaysItself());
  auto display = displays->makeVirtualDisplay(descriptor(0x5A560001));
  ASSERT_TRUE(display);
  EXPECT_FALSE(isActive(display->displayID())) << "not before it has its mode";
  ASSERT_TRUE(display->applySettings(settings(2560, 1440)));

  const auto id = display->displayID();
  ASSERT_TRUE(waitFor([&] { return isActive(id); }));
  EXPECT_NE(desktop->mainDisplay(), id);
  const Rect stage(1920, 0, 2560, 1440);
  EXPECT_EQ(desktop->displayBounds(id), stage);
  EXPECT_FALSE(stage.intersects(kOutput));
  EXPECT_EQ(desktop->currentMode(id), (DisplayMode{2560, 1440, 2560, 1440}));
  EXPECT_EQ(desktop->vendorNumber(id), kVendor);
  EXPECT_EQ(desktop->modelNumber(id), kProduct);
  EXPECT_FALSE(desktop->beginConfiguration());

  // The window manager keeps a window there, where it would pull it back onto the output without
  // the stage's monitor.
  const auto window = open({.x = 100, .y = 100, .title = "parked"});
  ASSERT_EQ(session->tool({"xdotool", "windowmove", std::to_string(window), "2500", "300"}).first, 0);
  ASSERT_TRUE(waitFor([&] { return listed(window)->bounds->minX() >= 2500; }));
  EXPECT_TRUE(stage.contains(*listed(window)->bounds));
  EXPECT_TRUE(desktop->readWindowPixels(window)) << "its pixels are still drawn";

  display.reset();
  EXPECT_TRUE(waitFor([&] { return !isActive(id); }));
  EXPECT_EQ(desktop->activeDisplays().value().size(), 1u);
}

TEST_F(X11VirtualDisplaysTest, SettingsThatDoNotFitAreRefusedAndLeaveNoMonitor) {
  auto displays = desktop->makeVirtualDisplays();
  ASSERT_TRUE(displays);
  struct Case {
    const char* name;
    VirtualDisplaySettings settings;
  };
  const Case cases[] = {
      {"HiDPI", settings(1280, 720, true)},
      {"no mode", {.hiDPI = false, .modes = {}}},
      {"two modes", {.hiDPI = false, .modes = {{1280, 720, 60}, {640, 480, 60}}}},
      {"empty", settings(0, 720)},
      {"beyond the descriptor", settings(2561, 1440)},
      // 2560 wide is all the room right of the output, and this server cannot grow its root.
      {"beyond the root's limit", settings(2560, 1441)},
  };
  for (const auto& c : cases) {
    auto display = displays->makeVirtualDisplay(descriptor(0x5A560002));
    ASSERT_TRUE(display) << c.name;
    EXPECT_FALSE(display->applySettings(c.settings)) << c.name;
    EXPECT_EQ(desktop->activeDisplays().value().size(), 1u) << c.name;
  }
  auto first = displays->makeVirtualDisplay(descriptor(0x5A560003));
  ASSERT_TRUE(first->applySettings(settings(1280, 720)));
  auto second = displays->makeVirtualDisplay(descriptor(0x5A560004));
  ASSERT_TRUE(second->applySettings(settings(1280, 720)));
  EXPECT_EQ(desktop->displayBounds(second->displayID()), Rect(3200, 0, 1280, 720)) << "beside the first";
  auto third = displays->makeVirtualDisplay(descriptor(0x5A560005));
  EXPECT_FALSE(third->applySettings(settings(1, 1))) << "no room left";
}

// The default session's root is exactly its monitor and cannot grow: no stage.
class X11VirtualDisplaysWithoutRoomTest : public X11DesktopFixture {};

TEST_F(X11VirtualDisplaysWithoutRoomTest, AServerThatCannotGrowItsRootOffersNoDisplays) {
  EXPECT_FALSE(desktop->makeVirtualDisplays());
}

TEST(X11DeclaredMonitorNameTest, TheNameCarriesTheIdentityAndNothingElseReadsAsOne) {
  const DeclaredIdentity identity{0x5A4C, 0x5354, 0x5A560001};
  EXPECT_EQ(declaredMonitorName("Zelvora", identity), "Zelvora-5A4C-5354-5A560001");
  EXPECT_EQ(declaredMonitorName("Zel vora/../x", identity), "Zelvorax-5A4C-5354-5A560001");
  EXPECT_EQ(identityOfDeclaredName("Zelvora-5A4C-5354-5A560001"), identity);
  for (const char* other : {"DP-1", "HDMI-A-0", "-5A4C-5354-5A560001", "Zelvora-5A4C-5354-5A56000G", "Zelvora+5A4C-5354-5A560001",
                            "Zelvora-5a4c-5354-5A560001"}) {
    EXPECT_FALSE(identityOfDeclaredName(other)) << other;
  }
}

}  // namespace
}  // namespace zelvora::desktop::x11
