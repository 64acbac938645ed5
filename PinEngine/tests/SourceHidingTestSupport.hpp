// What the source hiding tests share: a manager over fake ports, a hidden-window store in a folder
// of its own, the log lines, and a friend that reaches the manager's private operations. Test
// thread.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeInputPorts.hpp"
#include "PinCore/testing/FakeStagePorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "PinEngine/tests/HidingTestLog.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {

using ManagerRef = std::shared_ptr<SourceHidingManager>;

struct SourceHidingManagerTestAccess {
  using Manager = SourceHidingManager;
  static std::optional<int> beginOperation(Manager& m, std::uint32_t id) { return m.beginOperation(id); }
  static void endOperation(Manager& m, int generation, std::uint32_t id) { m.endOperation(generation, id); }
  static bool isCurrentOperation(const Manager& m, int generation, std::uint32_t id) {
    return m.isCurrentOperation(generation, id);
  }
  static runtime::Async<void> waitUntilIdle(ManagerRef m, std::uint32_t id) { co_await m->waitUntilIdle(id); }
  static runtime::Async<std::optional<Rect>> moveOntoStage(ManagerRef m, AppWindow window, StageSlot slot) {
    auto position = co_await m->moveOntoStage(std::move(window), slot);
    if (!position) co_return std::nullopt;
    co_return position->frame;
  }
  static runtime::Async<std::optional<Rect>> moveAndVerify(ManagerRef m, AppWindow window, Point origin) {
    co_return co_await m->moveAndVerify(std::move(window), origin);
  }
  static runtime::Async<bool> reveal(ManagerRef m, std::uint32_t id, bool keepWatch) {
    co_return co_await m->revealToOriginalOrigin(id, keepWatch);
  }
  static void registerEscape(Manager& m, std::uint32_t id) { m.registerEscapeHotkey(id); }
  static bool hasEscape(const Manager& m) { return m.escapeRegistration_ != nullptr; }
  static bool isBusy(const Manager& m, std::uint32_t id) { return m.entry(id) != nullptr && m.entry(id)->isBusy(); }
  static bool hasUnconfirmedHide(const Manager& m, std::uint32_t id) {
    return m.entry(id) != nullptr && m.entry(id)->unconfirmedHide.has_value();
  }
  static std::optional<StageSlot> unconfirmedSlot(const Manager& m, std::uint32_t id) {
    if (!hasUnconfirmedHide(m, id)) return std::nullopt;
    return m.entry(id)->unconfirmedHide->slot;
  }
  static std::optional<std::string> pendingActivation(const Manager& m, std::uint32_t id) {
    const auto* window = m.entry(id);
    if (window == nullptr || !window->pendingActivation) return std::nullopt;
    return *window->pendingActivation == Manager::PendingActivation::reveal ? "reveal" : "rehide";
  }
  static void setPlacement(Manager& m, std::uint32_t id, Manager::Placement placement) {
    m.entry(id)->placement = placement;
    m.managedDidChange();
  }
  static bool isManaged(const Manager& m, std::uint32_t id) { return m.entry(id) != nullptr; }
  // Puts the window in place over its pin as an expansion would, without moving it.
  static void markExpanded(Manager& m, std::uint32_t id, Point originalOrigin, std::optional<runtime::Instant> at) {
    Manager::ManagedWindow* window = m.entry(id);
    window->placement = Manager::Placement{Manager::Placement::Expanded{originalOrigin, window->window.frame.origin}};
    window->expandedAt = at;
    m.managedDidChange();
  }
  static void setSettlingUntil(Manager& m, std::uint32_t id, runtime::Instant until) {
    m.entry(id)->settlingUntil = until;
    m.managedDidChange();
  }
  static std::optional<runtime::Instant> expandedAt(const Manager& m, std::uint32_t id) {
    return m.entry(id) != nullptr ? m.entry(id)->expandedAt : std::nullopt;
  }
  static void handleEventsWith(Manager& m, std::function<runtime::Async<void>(WorkspaceEvent)> handler) {
    m.handlerForTesting_ = std::move(handler);
  }
  static bool isDraining(const Manager& m) { return m.eventDrainTask_.has_value(); }
  static std::set<std::int32_t> trackedPIDs(const Manager& m) { return m.trackedPIDs(); }
};

namespace testing {

inline AppWindow sourceWindow(std::uint32_t id, std::int32_t pid = 100, Rect frame = Rect(100, 80, 800, 600)) {
  return AppWindow(id, pid, std::string("com.example.app"), "Example", std::string("Window"), frame, true);
}

inline PinID pinNamed(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return PinID(*Uuid::parse(text));
}

class SourceHidingTest : public ::testing::Test {
 protected:
  SourceHidingTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("SourceHiding-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    manager = makeManager(SourceHidingTiming::defaults());
  }

  ~SourceHidingTest() override {
    (void)workspace->stop();  // closes the event stream at once
    manager.reset();
    env.runUntilIdle();
    std::filesystem::remove_all(folder_);
  }

  ManagerRef makeManager(SourceHidingTiming timing) {
    HiddenWindowStore hiddenStore(folder_ / "hidden-windows.json", log.engineLog().logger("hiding"));
    return SourceHidingManager::make(env, stage, manipulator, workspace, windows, hotkeys, hiddenStore, true, timing,
                                     capture, log.engineLog());
  }

  HiddenWindowStore store() const {
    return HiddenWindowStore(folder_ / "hidden-windows.json", log.engineLog().logger("hiding"));
  }

  // Starts the call as a task on the manager and runs until idle; true once it has finished.
  std::shared_ptr<bool> start(runtime::Async<void> call) {
    auto finished = std::make_shared<bool>(false);
    runtime::TaskBody body = [finished, call = std::move(call)]() mutable -> runtime::Async<void> {
      co_await std::move(call);
      *finished = true;
    };
    runtime::spawn(env, manager->executor(), "test call on the manager", std::move(body));
    return finished;
  }
  // Starts the body as a task on the manager; the body and its captures live as long as the task.
  void spawnOnManager(runtime::TaskBody body) {
    runtime::spawn(env, manager->executor(), "test task on the manager", std::move(body));
  }
  bool run(runtime::Async<void> call) {
    auto finished = start(std::move(call));
    env.runUntilIdle();
    return *finished;
  }
  template <class T>
  std::optional<T> runFor(runtime::Async<T> call) {
    auto answer = std::make_shared<std::optional<T>>();
    runtime::TaskBody body = [answer, call = std::move(call)]() mutable -> runtime::Async<void> {
      answer->emplace(co_await std::move(call));
    };
    runtime::spawn(env, manager->executor(), "test call on the manager", std::move(body));
    env.runUntilIdle();
    return *answer;
  }

  bool bind(int pin, const AppWindow& window, bool autoHide) {
    return run(manager->bindPin(pinNamed(pin), window, autoHide));
  }
  std::optional<SourceHidingManager::Placement> placementOf(std::uint32_t id) { return manager->placement(id); }
  bool isHidden(std::uint32_t id) {
    const auto placed = placementOf(id);
    return placed && placed->hidden() != nullptr;
  }

  runtime::TestEnv env;
  RecordingLog log;
  std::shared_ptr<FakeOffscreenStage> stage = std::make_shared<FakeOffscreenStage>(env);
  std::shared_ptr<FakeWindowManipulator> manipulator = std::make_shared<FakeWindowManipulator>(env);
  std::shared_ptr<FakeWorkspaceObserver> workspace = std::make_shared<FakeWorkspaceObserver>(env);
  std::shared_ptr<FakeWindowDirectory> windows = std::make_shared<FakeWindowDirectory>(env);
  std::shared_ptr<FakeHotkeyRegistry> hotkeys = std::make_shared<FakeHotkeyRegistry>(env);
  std::shared_ptr<FakeOffstageCaptureControl> capture = std::make_shared<FakeOffstageCaptureControl>(env);

 private:
  std::filesystem::path folder_;

 protected:
  ManagerRef manager;
};

}  // namespace testing
}  // namespace zelvora
