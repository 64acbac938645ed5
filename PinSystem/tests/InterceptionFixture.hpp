// A simulated desktop with a menu bar, a Dock strip and one application window, for the tests of
// the hotkey and interception adapters, with the input events a user would make.
#pragma once

#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Desktop/testing/SimInputFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

namespace events {

inline desktop::InputEvent ofType(std::uint32_t type, Point at) {
  desktop::InputEvent event;
  event.type = type;
  event.location = at;
  return event;
}

inline desktop::InputEvent continuousScroll(std::int64_t points, Point at) {
  desktop::InputEvent event = ofType(desktop::InputEventType::scrollWheel, at);
  event.integerFields = {{desktop::InputEventField::scrollWheelEventIsContinuous, 1},
                         {desktop::InputEventField::scrollWheelEventPointDeltaAxis1, points}};
  return event;
}

inline desktop::InputEvent lineScroll(std::int64_t lines, Point at) {
  desktop::InputEvent event = ofType(desktop::InputEventType::scrollWheel, at);
  event.integerFields = {{desktop::InputEventField::scrollWheelEventDeltaAxis1, lines}};
  return event;
}

inline desktop::InputEvent gesture(std::uint32_t kind, std::uint32_t phase, double magnification, Point at) {
  desktop::InputEvent event = ofType(desktop::InputEventType::gesture, at);
  event.gestureKind = kind;
  event.phase = phase;
  event.magnification = magnification;
  return event;
}

}  // namespace events

class InterceptionFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kOwnPID = 1;
  static constexpr std::int32_t kEditor = 30;
  static constexpr std::int32_t kDock = 50;
  // Inside the editor's window, away from the menu bar and the Dock.
  static constexpr Point kContent{400, 400};
  static constexpr Point kMenuBar{400, 10};
  static constexpr Point kDockStrip{400, 870};

  InterceptionFixture() {
    sim.addDisplay({.bounds = {0, 0, 1440, 900}, .menuBarHeight = 25, .dockHeight = 70});
    sim.addApp({.pid = kEditor, .bundleID = "com.example.editor", .name = "Editor"});
    editorWindow = sim.openWindow({.owner = kEditor, .bounds = {100, 100, 800, 600}, .title = "Draft"});
    sim.activateApp(kEditor);
  }
  // What was let go at the end of a test ends on the main actor, while the desktop lives.
  ~InterceptionFixture() override { env.runUntilIdle(); }

  // Posts the event, lets the taps decide, and answers its fate.
  desktop::SimInputOutcome send(desktop::InputEvent event) {
    const std::size_t before = sim.inputOutcomes().size();
    sim.postInputEvent(std::move(event));
    env.runUntilIdle();
    const auto outcomes = sim.inputOutcomes();
    EXPECT_EQ(outcomes.size(), before + 1);
    return outcomes.back();
  }

  runtime::TestEnv env;
  desktop::Sim sim{kOwnPID};
  desktop::SimFaults faults{sim};
  desktop::SimInputFaults input{sim};
  desktop::WindowNumber editorWindow = 0;
};

}  // namespace zelvora::testing
