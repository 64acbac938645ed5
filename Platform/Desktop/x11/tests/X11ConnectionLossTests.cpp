#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

class X11ConnectionLossTest : public X11DesktopFixture {};

TEST_F(X11ConnectionLossTest, EveryCallAnswersCannotAnswerOnceTheServerIsGone) {
  const auto window = open({.title = "before"});
  const auto pid = windows->pid();
  int losses = 0;
  auto counted = [&] { ++losses; };
  const auto subscription = desktop->observeConnectionLoss(env.mainActor(), counted);
  auto changes = desktop->observeWindowChanges(window, env.mainActor(), [](std::vector<Rect>) {});
  ASSERT_TRUE(changes);

  session->killServer();
  // The event loop notices the end of the connection by itself.
  for (int turn = 0; turn < 200 && losses == 0; ++turn) {
    env.runUntilIdle();
    session->waitUntil([] { return false; }, std::chrono::milliseconds(10));
  }
  EXPECT_EQ(losses, 1);

  const std::vector<WindowNumber> asked{window};
  const ElementRef element{pid, window};
  EXPECT_FALSE(desktop->isConnected());
  EXPECT_FALSE(desktop->copyWindowList(WindowListOption::all, 0));
  EXPECT_FALSE(desktop->describeWindows(asked));
  EXPECT_FALSE(desktop->activeDisplays());
  EXPECT_EQ(desktop->mainDisplay(), 0u);
  EXPECT_EQ(desktop->displayBounds(1), Rect());
  EXPECT_TRUE(desktop->screens().empty());
  EXPECT_FALSE(desktop->mainScreen());
  EXPECT_EQ(desktop->mouseLocation(), (Point{0, 0}));
  EXPECT_EQ(desktop->copyAttributeValue(element, "AXTitle").error(), AXError::cannotComplete);
  EXPECT_EQ(desktop->setAttributeValue(element, "AXPosition", AXValue(Point{1, 1})), AXError::cannotComplete);
  EXPECT_EQ(desktop->performAction(element, "AXRaise"), AXError::cannotComplete);
  EXPECT_FALSE(desktop->frontmostApplication());
  EXPECT_FALSE(desktop->activate(pid));
  EXPECT_FALSE(desktop->hide(pid));
  EXPECT_EQ(desktop->readWindowPixels(window).error(), PixelReadError::failed);
  EXPECT_FALSE(desktop->observeWindowChanges(window, env.mainActor(), [](std::vector<Rect>) {}));
  changes->cancel();
  env.runUntilIdle();
  // Reported once, however many calls found the connection gone.
  EXPECT_EQ(losses, 1);
}

TEST(X11DesktopOpenTest, SaysWhyItCannotOpen) {
  runtime::TestEnv env;
  foundation::SystemLog log{false};
  EXPECT_EQ(openX11Desktop(env, log, std::string()).error(), X11OpenError::noDisplayNamed);
  // A display number no server listens on (Xvfb -displayfd picks the lowest free ones).
  EXPECT_EQ(openX11Desktop(env, log, std::string(":64999")).error(), X11OpenError::cannotConnect);
  EXPECT_EQ(describe(X11OpenError::cannotConnect), "the X display cannot be reached");
}

}  // namespace
}  // namespace zelvora::desktop::x11
