// Source hiding on real threads: binds, auto-hide switches and unbinds for a few pins sent at once
// from many tasks through the port, as the coordinator sends them. The manager takes them one at a
// time; once the last command of each pin has landed and hiding stops, every window is back.
// g++ 12 takes asio's recycling allocator of coroutine frames for a mismatched delete; each frame
// is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeInputPorts.hpp"
#include "PinCore/testing/FakeStagePorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "PinEngine/SourceHidingManagerPort.hpp"
#include "PinEngine/tests/HidingTestLog.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

AppWindow windowOf(std::uint32_t id) {
  return AppWindow(id, static_cast<std::int32_t>(100 + id), std::string("com.example.app"), "Example",
                   std::string("Window"), Rect(100.0 * id, 80, 200, 150), true);
}

TEST(SourceHidingManagerThreadedTest, OverlappingCommandsForSeveralPinsLandWholeAndStoppingPutsEveryWindowBack) {
  constexpr int kPins = 3;
  constexpr int kRounds = 40;
  runtime::ThreadedEnv env;
  const auto folder = std::filesystem::temp_directory_path() / ("SourceHidingThreaded-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  testing::RecordingLog log;
  auto stage = std::make_shared<testing::FakeOffscreenStage>(env);
  auto manipulator = std::make_shared<testing::FakeWindowManipulator>(env);
  auto workspace = std::make_shared<testing::FakeWorkspaceObserver>(env);
  auto windows = std::make_shared<testing::FakeWindowDirectory>(env);
  auto hotkeys = std::make_shared<testing::FakeHotkeyRegistry>(env);
  auto capture = std::make_shared<testing::FakeOffstageCaptureControl>(env);
  std::vector<PinID> pins;
  std::vector<AppWindow> shown;
  for (int pin = 0; pin < kPins; ++pin) {
    pins.push_back(PinID(Uuid::random()));
    shown.push_back(windowOf(static_cast<std::uint32_t>(7 + pin)));
  }
  windows->show(shown);

  HiddenWindowStore store(folder / "hidden-windows.json", log.engineLog().logger("hiding"));
  auto manager = SourceHidingManager::make(env, stage, manipulator, workspace, windows, hotkeys, store, true,
                                           SourceHidingTiming::defaults(), capture, log.engineLog());
  auto port = std::make_shared<SourceHidingManagerPort>(manager);
  std::mutex snapshotsMutex;
  std::vector<HiddenSourcesSnapshot> snapshots;

  runtime::TaskBody scenario = [&]() -> runtime::Async<void> {
    SourceHidingPort::HiddenSourcesObserver observer = [&](const HiddenSourcesSnapshot& snapshot) {
      std::lock_guard lock(snapshotsMutex);
      snapshots.push_back(snapshot);
    };
    (void)co_await port->observeHiddenSources(std::move(observer));
    // Every command its own task, as the coordinator's tracked work is: they overlap on the way.
    std::vector<runtime::SharedResult<bool>> done;
    for (int round = 0; round < kRounds; ++round) {
      for (int pin = 0; pin < kPins; ++pin) {
        runtime::SharedResult<bool> finished;
        done.push_back(finished);
        const PinID id = pins[static_cast<std::size_t>(pin)];
        const AppWindow window = shown[static_cast<std::size_t>(pin)];
        const bool hide = (round + pin) % 2 == 0;
        runtime::TaskBody command = [port, id, window, hide, round, finished]() mutable -> runtime::Async<void> {
          if (round % 3 == 0) {
            co_await port->bindPin(id, window, hide);
          } else if (round % 3 == 1) {
            co_await port->setAutoHide(hide, id, window);
          } else {
            co_await port->unbindPin(id);
          }
          finished.fulfil(true);
        };
        runtime::spawn(env, round % 2 == 0 ? env.mainActor() : env.concurrent(), "hiding command", std::move(command));
      }
    }
    for (auto& finished : done) co_await finished.value();
    // The last word for every pin: hide. Whether a window is already hidden when that command
    // returns depends on the manager's own timing on real threads, so only the stop's outcome is
    // checked.
    for (int pin = 0; pin < kPins; ++pin) {
      const PinID id = pins[static_cast<std::size_t>(pin)];
      const AppWindow window = shown[static_cast<std::size_t>(pin)];
      co_await port->bindPin(id, window, true);
      co_await port->setAutoHide(true, id, window);
    }
    co_await port->restoreAllAndStop();
  };
  runtime::spawn(env, env.mainActor(), "overlapping hiding commands", std::move(scenario));
  ASSERT_TRUE(env.waitForTasks(30s));

  for (const AppWindow& window : shown) {
    EXPECT_FALSE(manager->placement(window.id)) << window.id;
    Point last;
    for (const auto& call : manipulator->onMove.calls()) {
      if (std::get<0>(call).id == window.id) last = std::get<1>(call);
    }
    EXPECT_EQ(last, window.frame.origin) << "window " << window.id << " back where it was";
  }
  EXPECT_TRUE(store.loadAll().empty());
  {
    std::lock_guard lock(snapshotsMutex);
    ASSERT_FALSE(snapshots.empty());
    EXPECT_EQ(snapshots.back(), HiddenSourcesSnapshot::empty());
  }
  manager.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zelvora
