#include "PinSystem/AccessibilityWindowControl.hpp"

#include <gtest/gtest.h>

#include "PinSystem/AXWindowNumber.hpp"
#include "PinSystem/tests/DirectoryFixture.hpp"
#include "Platform/Desktop/testing/SimServiceFaults.hpp"

namespace zelvora {
namespace {

using desktop::SimDesktopRequest;
using Requests = std::vector<SimDesktopRequest>;

class AccessibilityWindowControlTest : public testing::DirectoryFixture {
 protected:
  static constexpr std::int32_t kNotes = 501;
  static constexpr std::int32_t kMail = 502;

  AccessibilityWindowControlTest() {
    sim.addApp({.pid = kNotes, .bundleID = "com.example.notes", .name = "Notes"});
    sim.addApp({.pid = kMail, .bundleID = "com.example.mail", .name = "Mail"});
  }

  AppWindow windowOf(std::int32_t pid, const Rect& bounds, bool hasElement = true) {
    const auto number = sim.openWindow({.owner = pid, .bounds = bounds, .title = "Doc", .hasElement = hasElement});
    return AppWindow(number, pid, std::nullopt, "App", "Doc", bounds, true);
  }

  desktop::SimServiceFaults serviceFaults{sim};
  AXWindowNumber windowNumbers{sim};
  AccessibilityWindowControl control{
      env, {sim, sim, directory}, [this](desktop::ElementRef element) { return windowNumbers.read(element); }};
};

TEST_F(AccessibilityWindowControlTest, RaisesTheWindowThenYieldsToAndActivatesItsApplication) {
  const AppWindow back = windowOf(kNotes, {40, 60, 600, 400});
  windowOf(kMail, {100, 100, 600, 400});
  await(control.bringToFront(back));
  EXPECT_EQ(serviceFaults.raisingRequests(), (Requests{{"AXRaise", kNotes}, {"yieldActivation", kNotes}, {"activate", kNotes}}));
  EXPECT_EQ(sim.frontmostApplication()->pid, kNotes);
  EXPECT_EQ(await(directory.windowAt(Point{120, 120}))->id, back.id);
}

TEST_F(AccessibilityWindowControlTest, ADesktopWidgetIsNeitherRaisedNorActivated) {
  AppWindow widget = windowOf(kNotes, {40, 60, 300, 300});
  widget.isDesktopWidget = true;
  await(control.bringToFront(widget));
  EXPECT_TRUE(serviceFaults.raisingRequests().empty());
  EXPECT_FALSE(sim.frontmostApplication().has_value());
}

TEST_F(AccessibilityWindowControlTest, AWindowWithoutAnElementStillHasItsApplicationActivated) {
  const AppWindow window = windowOf(kNotes, {40, 60, 600, 400}, false);
  await(control.bringToFront(window));
  EXPECT_EQ(serviceFaults.raisingRequests(), (Requests{{"yieldActivation", kNotes}, {"activate", kNotes}}));

  faults.setTrusted(false);
  const AppWindow other = windowOf(kMail, {40, 60, 600, 400});
  await(control.bringToFront(other));
  EXPECT_EQ(serviceFaults.raisingRequests().back(), (SimDesktopRequest{"activate", kMail}));
}

TEST_F(AccessibilityWindowControlTest, AnApplicationThatQuitIsLeftAlone) {
  const AppWindow window = windowOf(kNotes, {40, 60, 600, 400});
  sim.quitApp(kNotes);
  await(control.bringToFront(window));
  EXPECT_TRUE(serviceFaults.raisingRequests().empty());
}

TEST_F(AccessibilityWindowControlTest, OverlappingCallsTakeEffectOneAfterTheOther) {
  const AppWindow notes = windowOf(kNotes, {40, 60, 600, 400});
  const AppWindow mail = windowOf(kMail, {100, 100, 600, 400});
  int finished = 0;
  for (const AppWindow& window : {notes, mail}) {
    auto body = [this, window, &finished]() -> runtime::Async<void> {
      co_await control.bringToFront(window);
      ++finished;
    };
    runtime::spawn(env, env.concurrent(), "bring to front", std::move(body));
  }
  env.runUntilIdle();
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(serviceFaults.raisingRequests(),
            (Requests{{"AXRaise", kNotes}, {"yieldActivation", kNotes}, {"activate", kNotes},
                      {"AXRaise", kMail}, {"yieldActivation", kMail}, {"activate", kMail}}));
}

}  // namespace
}  // namespace zelvora
