// The desktop zelvora runs on, for each kind of DISPLAY, with and without --demo, against a private
// X server for the display that answers.
#include "Zelvora/DesktopChoice.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <set>
#include <string>

#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/Desktop/linux/LinuxNetworkPath.hpp"
#include "Zelvora/DemoDesktop.hpp"

namespace zelvora {
namespace {

constexpr std::int32_t kOwnPID = 4242;

// A display number no X server holds here: neither its socket nor its lock file exists.
std::string unusedDisplay() {
  for (int number = 5000;; ++number) {
    const auto n = std::to_string(number);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
      return ":" + n;
    }
  }
}

class DesktopChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop writes to the X server's socket; a server that goes first must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    auto started = desktop::x11::testing::X11Session::start({.width = 1024, .height = 768, .windowManager = false});
    ASSERT_TRUE(started) << started.error();
    session = std::move(*started);
  }

  runtime::TestEnv env;
  foundation::SystemLog log{false};
  std::unique_ptr<desktop::x11::testing::X11Session> session;
};

TEST_F(DesktopChoiceTest, TheX11DesktopWhenTheDisplayAnswersElseTheSimulatedOne) {
  const std::string reachable = session->displayName();
  const std::string unreachable = unusedDisplay();
  struct Case {
    const char* what;
    DesktopRequest request;
    ChosenDesktop expected;
  };
  const Case cases[] = {
      {"display reachable", {.demo = false, .displayName = reachable},
       {DesktopKind::x11, DesktopReason::displayAnswered, reachable}},
      {"display reachable, --demo", {.demo = true, .displayName = reachable},
       {DesktopKind::simulated, DesktopReason::demoRequested, reachable}},
      {"no display, --demo", {.demo = true, .displayName = std::nullopt},
       {DesktopKind::simulated, DesktopReason::demoRequested, std::nullopt}},
      {"DISPLAY unset", {.demo = false, .displayName = std::nullopt},
       {DesktopKind::simulated, DesktopReason::noDisplayNamed, std::nullopt}},
      {"DISPLAY empty", {.demo = false, .displayName = ""},
       {DesktopKind::simulated, DesktopReason::noDisplayNamed, std::nullopt}},
      {"no server at the display", {.demo = false, .displayName = unreachable},
       {DesktopKind::simulated, DesktopReason::displayUnreachable, unreachable}},
      {"DISPLAY is no display name", {.demo = false, .displayName = "not a display"},
       {DesktopKind::simulated, DesktopReason::displayUnreachable, "not a display"}},
      {"DISPLAY names a screen the server lacks", {.demo = false, .displayName = reachable + ".3"},
       {DesktopKind::simulated, DesktopReason::displayUnreachable, reachable + ".3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DesktopRequest request = c.request;
    request.ownPID = kOwnPID;
    auto choice = DesktopChoice::choose(env, log, request);
    EXPECT_EQ(choice.chosen(), c.expected);
    if (c.expected.kind == DesktopKind::x11) {
      ASSERT_NE(choice.x11(), nullptr);
      EXPECT_EQ(choice.simulated(), nullptr);
      // It is that server's desktop: its one screen.
      EXPECT_EQ(choice.displays().screens().front().frame, Rect(0, 0, 1024, 768));
    } else {
      ASSERT_NE(choice.simulated(), nullptr);
      EXPECT_EQ(choice.x11(), nullptr);
      EXPECT_EQ(choice.displays().screens().front().frame, Rect(0, 0, kDemoDisplayWidth, kDemoDisplayHeight));
    }
    choice.release();
    EXPECT_EQ(choice.x11(), nullptr);
    EXPECT_EQ(choice.simulated(), nullptr);
    // Released before the environment ends: the X11 backend's tasks have ended with it.
    env.runUntilIdle();
  }
}

// The demo has something to pin: other applications' windows on screen, each drawn to its size.
TEST(DemoDesktop, HasWindowsWithPixelsOfOtherApplications) {
  runtime::TestEnv env;
  const foundation::SystemLog log{false};
  auto choice = DesktopChoice::choose(env, log, {.demo = true, .displayName = std::nullopt, .ownPID = kOwnPID});
  desktop::Sim& sim = *choice.simulated();
  const auto windows = sim.copyWindowList(desktop::WindowListOption::onScreenOnly, 0);
  ASSERT_TRUE(windows);
  ASSERT_GE(windows->size(), 3u);
  std::set<std::int32_t> owners;
  for (const auto& entry : *windows) {
    SCOPED_TRACE(entry.name.value_or("?"));
    ASSERT_TRUE(entry.number && entry.bounds && entry.ownerPID);
    EXPECT_NE(*entry.ownerPID, kOwnPID);
    owners.insert(*entry.ownerPID);
    const auto pixels = sim.pixels(static_cast<desktop::WindowNumber>(*entry.number));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(double(pixels->width()), entry.bounds->size.width);
    EXPECT_EQ(double(pixels->height()), entry.bounds->size.height);
    // Opaque, and not one flat colour.
    const auto middle = pixels->row(pixels->height() / 2);
    EXPECT_EQ(middle[3], 255);
    EXPECT_FALSE(pixels->samePixels(PixelImage(pixels->width(), pixels->height())));
    // Inside the display.
    EXPECT_TRUE(Rect(0, 0, kDemoDisplayWidth, kDemoDisplayHeight).contains(*entry.bounds));
  }
  EXPECT_GE(owners.size(), 2u);
  const auto front = sim.frontmostApplication();
  ASSERT_TRUE(front);
  EXPECT_NE(front->pid, kOwnPID);
  EXPECT_TRUE(sim.runningApplication(kOwnPID));
}

TEST(DesktopLine, SaysWhichDesktopRunsAndWhyOnOneSafeLine) {
  struct Case {
    ChosenDesktop chosen;
    InterfaceScreen screen;
    std::string expected;
  };
  const Case cases[] = {
      {{DesktopKind::x11, DesktopReason::displayAnswered, ":0"}, InterfaceScreen::display,
       "Zelvora: running on the X11 desktop of :0"},
      {{DesktopKind::x11, DesktopReason::displayAnswered, ":0"}, InterfaceScreen::offscreenNamed,
       "Zelvora: running on the X11 desktop of :0, its interface offscreen"},
      {{DesktopKind::simulated, DesktopReason::demoRequested, ":0"}, InterfaceScreen::display,
       "Zelvora: demo mode (--demo): running on the simulated desktop"},
      // QT_QPA_PLATFORM=offscreen with a display there: offscreen by choice, not for want of one.
      {{DesktopKind::simulated, DesktopReason::demoRequested, ":0"}, InterfaceScreen::offscreenNamed,
       "Zelvora: demo mode (--demo): running on the simulated desktop, its interface offscreen"},
      {{DesktopKind::simulated, DesktopReason::noDisplayNamed, std::nullopt}, InterfaceScreen::offscreenNamed,
       "Zelvora: no display reachable, running offscreen on the simulated desktop (DISPLAY is unset or empty)"},
      {{DesktopKind::simulated, DesktopReason::demoRequested, std::nullopt}, InterfaceScreen::offscreenNoDisplay,
       "Zelvora: demo mode (--demo): running on the simulated desktop, offscreen (no display reachable)"},
      // Without a display the line keeps its long-standing start, which scripts look for.
      {{DesktopKind::simulated, DesktopReason::noDisplayNamed, std::nullopt}, InterfaceScreen::offscreenNoDisplay,
       "Zelvora: no display reachable, running offscreen on the simulated desktop (DISPLAY is unset or empty)"},
      {{DesktopKind::simulated, DesktopReason::displayUnreachable, ":7"}, InterfaceScreen::offscreenNoDisplay,
       "Zelvora: no display reachable, running offscreen on the simulated desktop (no X server answers at "
       "DISPLAY=\":7\")"},
      // The interface runs where QT_QPA_PLATFORM says, the desktop is still the simulated one.
      {{DesktopKind::simulated, DesktopReason::noDisplayNamed, std::nullopt}, InterfaceScreen::display,
       "Zelvora: no X display reachable (DISPLAY is unset or empty): running on the simulated desktop"},
      // DISPLAY comes from outside: it cannot split the line or reach the terminal.
      {{DesktopKind::simulated, DesktopReason::displayUnreachable, ":1\n\x1b[2J\""},
       InterfaceScreen::offscreenNoDisplay,
       "Zelvora: no display reachable, running offscreen on the simulated desktop (no X server answers at "
       "DISPLAY=\":1\\x0A\\x1B[2J\\x22\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(describeDesktop(c.chosen, c.screen), c.expected);
}

TEST(DesktopLine, APlatformThatDrawsNowhereIsOffscreenThoughTheToolkitCountsItAsADisplay) {
  const struct {
    bool toolkitHasDisplay;
    std::optional<std::string> named;
    InterfaceScreen expected;
  } cases[] = {
      {false, std::nullopt, InterfaceScreen::offscreenNoDisplay},
      {true, std::nullopt, InterfaceScreen::display},
      {true, "xcb", InterfaceScreen::display},
      {true, "offscreen", InterfaceScreen::offscreenNamed},
      {true, "minimal", InterfaceScreen::offscreenNamed},
      {true, "offscreen:fontengine=freetype", InterfaceScreen::offscreenNamed},
      {true, "offscreen;xcb", InterfaceScreen::offscreenNamed},
      {true, "wayland;offscreen", InterfaceScreen::display},
      {true, "offscreenish", InterfaceScreen::display},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interfaceScreen(c.toolkitHasDisplay, c.named), c.expected) << c.named.value_or("(unset)");
  }
}

}  // namespace
}  // namespace zelvora

namespace zelvora {
namespace {

// The machine's network path and sleep and wake come from Linux whichever desktop runs.
TEST_F(DesktopChoiceTest, EitherDesktopHandsOutTheMachinesNetworkPathAndPowerEvents) {
  for (const bool demo : {false, true}) {
    auto choice = DesktopChoice::choose(env, log, {.demo = demo, .displayName = session->displayName(), .ownPID = kOwnPID});
    std::vector<bool> updates;
    auto path = choice.networkPath().observe(env.mainActor(), [&](bool satisfied) { updates.push_back(satisfied); });
    auto power = choice.powerEvents().observe(env.mainActor(), [](desktop::PowerEvent) {});
    env.runUntilIdle();
    ASSERT_FALSE(updates.empty()) << "demo " << demo;
    EXPECT_EQ(updates.front(), desktop::linux_backend::readDefaultRouteUsable().value_or(true)) << "demo " << demo;
    path.cancel();
    power.cancel();
    choice.release();
    env.runUntilIdle();
  }
}

}  // namespace
}  // namespace zelvora
