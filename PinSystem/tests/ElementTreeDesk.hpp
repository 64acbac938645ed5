// A simulated desktop with one display and two applications, and the element tree over it, its
// switch calls logged with how many picks and give-backs had finished when each was made.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "PinCore/testing/RunInTest.hpp"
#include "PinSystem/AccessibilityElementTree.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimElementPickingFaults.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

inline constexpr std::int32_t kNotesPID = 501;
inline constexpr std::int32_t kMailPID = 502;

struct SwitchCall {
  std::int32_t pid;
  bool on;
  int picksFinished;
  int giveBacksFinished;

  friend bool operator==(const SwitchCall&, const SwitchCall&) = default;
};

struct ElementTreeDesk {
  ElementTreeDesk() {
    sim.addDisplay({.bounds = {0, 0, 1440, 900}});
    sim.addApp({.pid = kNotesPID, .bundleID = "com.example.notes", .name = "Notes"});
    sim.addApp({.pid = kMailPID, .bundleID = "com.example.mail", .name = "Mail"});
  }

  AccessibilityElementTree::ManualAccessibilityControl loggedControl() {
    auto live = AccessibilityElementTree::ManualAccessibilityControl::live(sim);
    return {.isEnabled = live.isEnabled,
            .setEnabled =
                [this, set = live.setEnabled](std::int32_t pid, bool on) {
                  switchCalls.push_back({pid, on, picksFinished, giveBacksFinished});
                  set(pid, on);
                }};
  }

  // A window of `pid` and its element.
  std::pair<AppWindow, desktop::ElementRef> openWindow(std::int32_t pid, Rect bounds, bool isDesktopWidget = false) {
    const auto number = sim.openWindow({.owner = pid, .bounds = bounds, .title = "Window"});
    const AppWindow window(number, pid, "com.example.app", "App", "Window", bounds, true, isDesktopWidget);
    return {window, sim.windowElement(number).value()};
  }

  desktop::ElementRef add(desktop::ElementRef parent, std::string role, Rect frame) {
    return sim.addElement(parent, {std::move(role), {{"AXPosition", frame.origin}, {"AXSize", frame.size}}});
  }

  std::vector<ElementCandidate> pick(Point at, const AppWindow& window) {
    return runInTest(env, tree.candidates(at, window)).value();
  }

  // Starts a pick as a task of its own; the answer is set once it finishes.
  struct RunningPick {
    runtime::TaskHandle task;
    std::shared_ptr<std::optional<std::vector<ElementCandidate>>> answer;
  };
  RunningPick startPick(Point at, const AppWindow& window) {
    auto answer = std::make_shared<std::optional<std::vector<ElementCandidate>>>();
    runtime::TaskBody body = [this, answer, at, window]() -> runtime::Async<void> {
      auto picked = co_await tree.candidates(at, window);
      answer->emplace(std::move(picked));
      ++picksFinished;
    };
    return {runtime::spawn(env, env.mainActor(), "pick", std::move(body)), answer};
  }

  void startGiveBack() {
    runtime::TaskBody body = [this]() -> runtime::Async<void> {
      co_await tree.relinquishUnused();
      ++giveBacksFinished;
    };
    runtime::spawn(env, env.mainActor(), "relinquish", std::move(body));
  }

  void releaseAll(const std::vector<ElementCandidate>& candidates) {
    for (const auto& candidate : candidates) runInTest(env, tree.release(candidate.handle));
  }

  std::vector<desktop::AXValue> switchWrites(std::int32_t pid) {
    return picking.writtenValues(sim.applicationElement(pid), "AXManualAccessibility");
  }

  runtime::TestEnv env;  // declared first, so that it outlives everything that uses it
  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  desktop::SimElementPickingFaults picking{sim};
  std::vector<SwitchCall> switchCalls;
  int picksFinished = 0;
  int giveBacksFinished = 0;
  AccessibilityElementTree tree{env, {sim, sim}, std::nullopt, loggedControl()};
};

}  // namespace zelvora::testing
