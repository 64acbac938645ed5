#include "PinSystem/EventTapPointerInterceptor.hpp"
#include "PinSystem/tests/InterceptionFixture.hpp"

namespace zelvora::testing {
namespace {

class SystemChromeTest : public InterceptionFixture {
 protected:
  static constexpr std::int32_t kRestartedDock = 51;
  // A Dock menu standing inside the visible frame of the primary screen.
  static constexpr Rect kDockMenu{1000, 300, 200, 200};
  static constexpr Point kOnDockMenu{1100, 400};

  SystemChromeTest() {
    sim.addDisplay({.bounds = {1440, 0, 1920, 1080}, .menuBarHeight = 25, .dockHeight = 0});
  }

  void openDockMenu(std::int32_t dock) {
    sim.openWindow({.owner = dock, .bounds = kDockMenu, .title = std::nullopt, .layer = 20, .subrole = ""});
  }

  EventTapPointerInterceptor interceptor{env, sim, sim, sim, sim};
};

TEST_F(SystemChromeTest, OutsideAVisibleFrameIsChromeInsideItOnlyTheDockIs) {
  sim.startDock(kDock);
  openDockMenu(kDock);
  struct Case {
    Point point;
    bool isChrome;
    const char* where;
  };
  const Case cases[] = {
      {kMenuBar, true, "the primary menu bar"},
      {{400, 24.5}, true, "the menu bar's last row"},
      {{400, 25}, false, "the first row below the menu bar, on the desktop"},
      {kDockStrip, true, "the Dock strip"},
      {{1500, 10}, true, "the second screen's menu bar"},
      {{2000, 1070}, false, "the bottom of the second screen, which has no Dock"},
      {kContent, false, "an application window"},
      {kOnDockMenu, true, "a Dock window inside the visible frame"},
      {{1300, 800}, false, "the bare desktop"},
      {{-50, 400}, false, "no screen at all"},
  };
  for (const Case& test : cases) EXPECT_EQ(interceptor.isSystemChrome(test.point), test.isChrome) << test.where;
}

TEST_F(SystemChromeTest, WithoutADockOnlyTheAreasOutsideTheVisibleFramesAreChrome) {
  sim.addApp({.pid = kDock, .bundleID = "com.example.not-the-dock", .name = "Dock"});
  openDockMenu(kDock);

  EXPECT_FALSE(interceptor.isSystemChrome(kOnDockMenu));
  EXPECT_FALSE(interceptor.isSystemChrome(kOnDockMenu));
  EXPECT_TRUE(interceptor.isSystemChrome(kMenuBar));
  // Nothing is kept while no Dock runs: every check inside a visible frame asks again.
  EXPECT_EQ(input.bundleLookups("com.apple.dock"), 2u);
}

TEST_F(SystemChromeTest, TheDocksProcessIsLookedUpOnceAndAgainAfterTheDockRestarts) {
  sim.startDock(kDock);
  openDockMenu(kDock);
  for (int check = 0; check < 10; ++check) EXPECT_TRUE(interceptor.isSystemChrome(kOnDockMenu));
  sim.quitApp(kEditor);  // another application's end changes nothing
  EXPECT_TRUE(interceptor.isSystemChrome(kOnDockMenu));
  EXPECT_EQ(input.bundleLookups("com.apple.dock"), 1u);

  sim.quitApp(kDock);
  sim.startDock(kRestartedDock);
  openDockMenu(kRestartedDock);
  EXPECT_TRUE(interceptor.isSystemChrome(kOnDockMenu));
  EXPECT_EQ(input.bundleLookups("com.apple.dock"), 2u);
}

TEST_F(SystemChromeTest, AFailingHitTestOrMissingScreensAnswerNotChrome) {
  sim.startDock(kDock);
  openDockMenu(kDock);
  faults.setTrusted(false);
  EXPECT_FALSE(interceptor.isSystemChrome(kOnDockMenu));
  EXPECT_TRUE(interceptor.isSystemChrome(kMenuBar));

  faults.setTrusted(true);
  faults.makeHung(kDock);
  EXPECT_FALSE(interceptor.isSystemChrome(kOnDockMenu));

  faults.makeResponsive(kDock);
  faults.setScreensAvailable(false);
  EXPECT_FALSE(interceptor.isSystemChrome(kMenuBar));
  EXPECT_TRUE(interceptor.isSystemChrome(kOnDockMenu));
}

TEST_F(SystemChromeTest, ASessionsChromeCheckAnswersFalseOnceTheInterceptorIsGone) {
  auto ownInterceptor = std::make_unique<EventTapPointerInterceptor>(env, sim, sim, sim, sim);
  std::vector<PointerEvent> seen;
  auto record = [&](const PointerEvent& event) {
    seen.push_back(event);
    return PointerDecision::passThrough;
  };
  auto session = ownInterceptor->begin(record);
  ASSERT_TRUE(session.has_value());
  ownInterceptor.reset();

  send(events::lineScroll(1, kMenuBar));
  EXPECT_EQ(seen, (std::vector<PointerEvent>{{PointerEvent::Scrolled{1, kMenuBar}}}));
}

}  // namespace
}  // namespace zelvora::testing
