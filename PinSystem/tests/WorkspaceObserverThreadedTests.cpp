// The workspace observer on real threads: its owner drops it while tracking changes on the main
// actor and the desktop's notifications arrive from another thread; nothing it registered outlives
// it, and nothing it left behind touches it afterwards. Also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include "PinSystem/SystemWorkspaceObserver.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimWorkspaceFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kNotes = 501;
constexpr std::int32_t kMail = 502;

TEST(WorkspaceObserverThreaded, DroppingTheObserverWhileItTracksAndIsToldLeavesNothingBehind) {
  runtime::ThreadedEnv env{4};
  desktop::Sim sim{kOwnPID};
  desktop::SimWorkspaceFaults workspaceFaults{sim};
  sim.addDisplay({.bounds = {0, 0, 1440, 900}, .dockHeight = 70});
  sim.addApp({.pid = kNotes, .name = "Notes"});
  sim.addApp({.pid = kMail, .name = "Mail"});
  const auto window = sim.openWindow({.owner = kNotes, .bounds = {40, 60, 600, 400}});
  auto noNumber = [](desktop::ElementRef) { return std::optional<std::uint32_t>(); };

  for (int round = 0; round < 200; ++round) {
    auto observer = std::make_shared<SystemWorkspaceObserver>(
        env, SystemWorkspaceObserver::Desktop{sim, sim, sim, sim, sim, sim}, noNumber);
    // The task may be the last owner: then the observer ends on a pool thread, inside the task, so
    // that it has ended when the task has.
    auto track = [observer]() mutable -> runtime::Async<void> {
      const std::set<std::int32_t> both{kNotes, kMail};
      const std::set<std::int32_t> mailOnly{kMail};
      co_await observer->setTrackedPIDs(both);
      co_await observer->setTrackedPIDs(mailOnly);
      observer.reset();
    };
    runtime::spawn(env, env.concurrent(), "track", std::move(track));
    sim.setMinimized(window, true);
    sim.setMinimized(window, false);
    sim.hideApp(kNotes);
    sim.activateApp(kMail);
    sim.postInputEvent({.type = desktop::InputEventType::leftMouseDown, .location = {100, 870}});
    observer.reset();
  }
  ASSERT_TRUE(env.waitForTasks(30s));
  EXPECT_TRUE(workspaceFaults.liveObservers().empty());
  EXPECT_TRUE(workspaceFaults.liveMonitors().empty());
}

}  // namespace
}  // namespace zelvora
