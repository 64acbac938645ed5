// Fakes of the window ports for tests: each operation is a public `on<Operation>` member that
// records calls and answers prepared values (see FakeOperation.hpp). Defaults: no windows, nothing
// found, every window unobscured, every switch accepted. Test thread, or any thread.
#pragma once

#include "PinCore/WindowPorts.hpp"
#include "PinCore/testing/FakeOperation.hpp"

namespace zelvora::testing {

class FakeWindowDirectory final : public WindowDirectory {
 public:
  explicit FakeWindowDirectory(runtime::Env& env)
      : onWindowAt(env, "WindowDirectory.windowAt", std::nullopt),
        onWindows(env, "WindowDirectory.windows", {}),
        onWindow(env, "WindowDirectory.window", std::nullopt) {}

  // Answers windows() with the list, window(id:) and windowAt(_:) from it.
  void show(std::vector<AppWindow> windows) {
    onWindows.answer(windows);
    onWindow.answerWith([windows](const std::uint32_t& id) -> std::optional<AppWindow> {
      for (const AppWindow& window : windows) {
        if (window.id == id) return window;
      }
      return std::nullopt;
    });
    onWindowAt.answerWith([windows](const Point& point) -> std::optional<AppWindow> {
      for (const AppWindow& window : windows) {
        if (window.isOnScreen && window.frame.contains(point)) return window;
      }
      return std::nullopt;
    });
  }

  runtime::Async<std::optional<AppWindow>> windowAt(Point point) override { return onWindowAt(point); }
  runtime::Async<std::vector<AppWindow>> windows() override { return onWindows(); }
  runtime::Async<std::optional<AppWindow>> window(std::uint32_t id) override { return onWindow(id); }

  FakeAsyncOperation<std::optional<AppWindow>, Point> onWindowAt;
  FakeAsyncOperation<std::vector<AppWindow>> onWindows;
  FakeAsyncOperation<std::optional<AppWindow>, std::uint32_t> onWindow;
};

class FakeWindowVisibility final : public WindowVisibility {
 public:
  bool isUnobscured(std::uint32_t windowID) override { return onIsUnobscured(windowID); }

  FakeSyncOperation<bool, std::uint32_t> onIsUnobscured{true};
};

class FakeWindowControl final : public WindowControl {
 public:
  explicit FakeWindowControl(runtime::Env& env) : onBringToFront(env, "WindowControl.bringToFront", Done{}) {}

  runtime::Async<void> bringToFront(AppWindow window) override { return discardAnswer(onBringToFront(window)); }

  FakeAsyncOperation<Done, AppWindow> onBringToFront;
};

class FakeOcclusionSwitch final : public OcclusionNotificationSwitch {
 public:
  bool setNotificationsEnabled(bool enabled, std::uint32_t windowID) override {
    return onSetNotificationsEnabled(enabled, windowID);
  }

  FakeSyncOperation<bool, bool, std::uint32_t> onSetNotificationsEnabled{true};
};

// Defaults: every window reads as a plain visible window at its frame, moves and resizes reach
// what was asked, the screen is 1440 x 900 below a 25-point menu bar, nothing is frontmost.
class FakeWindowManipulator final : public WindowManipulator {
 public:
  explicit FakeWindowManipulator(runtime::Env& env)
      : onState(env, "WindowManipulator.state", std::nullopt),
        onMove(env, "WindowManipulator.move", std::nullopt),
        onResize(env, "WindowManipulator.resize", std::nullopt),
        onUnhideApp(env, "WindowManipulator.unhideApp", Done{}),
        onUnminimize(env, "WindowManipulator.unminimize", Done{}),
        onReopenInBackground(env, "WindowManipulator.reopenInBackground", Done{}),
        onActivate(env, "WindowManipulator.activate", Done{}),
        onYieldFrontmost(env, "WindowManipulator.yieldFrontmost", Done{}),
        onIsAppFrontmost(env, "WindowManipulator.isAppFrontmost", false),
        onVisibleScreenBounds(env, "WindowManipulator.visibleScreenBounds", Rect(0, 25, 1440, 875)),
        onRealDisplayBounds(env, "WindowManipulator.realDisplayBounds", {Rect(0, 0, 1440, 900)}),
        onHasUnmanagedOrdinaryWindow(env, "WindowManipulator.hasUnmanagedOrdinaryWindow", false) {
    onState.answerWith([](const AppWindow& window) -> std::optional<WindowSystemState> {
      return WindowSystemState{window.frame, false, false, false};
    });
    onMove.answerWith([](const AppWindow& window, const Point& to) -> std::optional<Rect> {
      return Rect(to, window.frame.size);
    });
    onResize.answerWith([](const AppWindow& window, const Size& to) -> std::optional<Rect> {
      return Rect(window.frame.origin, to);
    });
  }

  runtime::Async<std::optional<WindowSystemState>> state(AppWindow window) override { return onState(window); }
  runtime::Async<std::optional<Rect>> move(AppWindow window, Point to) override { return onMove(window, to); }
  runtime::Async<std::optional<Rect>> resize(AppWindow window, Size to) override { return onResize(window, to); }
  runtime::Async<void> unhideApp(std::int32_t pid) override { return discardAnswer(onUnhideApp(pid)); }
  runtime::Async<void> unminimize(AppWindow window) override { return discardAnswer(onUnminimize(window)); }
  runtime::Async<void> reopenInBackground(std::int32_t pid) override {
    return discardAnswer(onReopenInBackground(pid));
  }
  runtime::Async<void> activate(AppWindow window) override { return discardAnswer(onActivate(window)); }
  runtime::Async<void> yieldFrontmost(std::int32_t fromPID) override { return discardAnswer(onYieldFrontmost(fromPID)); }
  runtime::Async<bool> isAppFrontmost(std::int32_t pid) override { return onIsAppFrontmost(pid); }
  runtime::Async<Rect> visibleScreenBounds(Point containing) override { return onVisibleScreenBounds(containing); }
  runtime::Async<std::vector<Rect>> realDisplayBounds(std::vector<Rect> excluding) override {
    return onRealDisplayBounds(std::move(excluding));
  }
  runtime::Async<bool> hasUnmanagedOrdinaryWindow(std::int32_t pid, std::set<std::uint32_t> managedWindowIDs) override {
    return onHasUnmanagedOrdinaryWindow(pid, std::move(managedWindowIDs));
  }
  bool hasAccessibilityPermission() const override { return accessibilityPermitted; }

  FakeAsyncOperation<std::optional<WindowSystemState>, AppWindow> onState;
  FakeAsyncOperation<std::optional<Rect>, AppWindow, Point> onMove;
  FakeAsyncOperation<std::optional<Rect>, AppWindow, Size> onResize;
  FakeAsyncOperation<Done, std::int32_t> onUnhideApp;
  FakeAsyncOperation<Done, AppWindow> onUnminimize;
  FakeAsyncOperation<Done, std::int32_t> onReopenInBackground;
  FakeAsyncOperation<Done, AppWindow> onActivate;
  FakeAsyncOperation<Done, std::int32_t> onYieldFrontmost;
  FakeAsyncOperation<bool, std::int32_t> onIsAppFrontmost;
  FakeAsyncOperation<Rect, Point> onVisibleScreenBounds;
  FakeAsyncOperation<std::vector<Rect>, std::vector<Rect>> onRealDisplayBounds;
  FakeAsyncOperation<bool, std::int32_t, std::set<std::uint32_t>> onHasUnmanagedOrdinaryWindow;
  bool accessibilityPermitted = true;
};

}  // namespace zelvora::testing
