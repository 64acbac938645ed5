// The window manipulator on real threads: activation notifications are recorded in the order the
// desktop posted them. Also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kOwnPID = 1;
constexpr runtime::Duration kPatience = 30s;  // generous: a loaded machine under ThreadSanitizer

TEST(SystemWindowManipulatorThreaded, ActivationsAreRecordedInTheOrderTheyHappened) {
  runtime::ThreadedEnv env{4};
  desktop::Sim sim{kOwnPID};
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  AppInfoCache appInfo{sim, env.concurrent()};
  WindowOcclusion occlusion{sim};
  WindowServerDirectory directory{env, sim, appInfo, occlusion, kOwnPID};
  foundation::SystemLog log{false, [](std::string_view) {}};
  SystemWindowManipulator manipulator{env,
                                      {sim, sim, sim, directory},
                                      log,
                                      [](desktop::ElementRef) { return std::optional<std::uint32_t>(); },
                                      [](desktop::DisplayID) { return false; }};

  constexpr int kRounds = 600;
  int outOfOrder = 0;
  int unrecorded = 0;
  auto rounds = [&]() -> runtime::Async<void> {
    for (int round = 0; round < kRounds; ++round) {
      const std::int32_t first = 1000 + 2 * round;
      const std::int32_t second = first + 1;
      sim.addApp({.pid = first, .name = "First"});
      sim.addApp({.pid = second, .name = "Second"});
      sim.activateApp(first);
      sim.activateApp(second);
      const auto bothRecorded = [&] {
        const auto recent = manipulator.recentApps();
        const auto has = [&](std::int32_t pid) { return std::find(recent.begin(), recent.end(), pid) != recent.end(); };
        return has(first) && has(second);
      };
      const auto deadline = env.now() + kPatience;
      while (!bothRecorded() && env.now() < deadline) (void)co_await runtime::sleepUntil(env, env.now() + 1ms);
      const auto recent = manipulator.recentApps();
      if (!bothRecorded()) {
        ++unrecorded;
      } else if (recent.size() < 2 || recent[0] != second || recent[1] != first) {
        ++outOfOrder;
      }
    }
  };
  runtime::spawn(env, env.mainActor(), "activations", std::move(rounds));
  ASSERT_TRUE(env.waitForTasks(kPatience * 2));
  EXPECT_EQ(unrecorded, 0);
  EXPECT_EQ(outOfOrder, 0) << "of " << kRounds << " rounds";
}

}  // namespace
}  // namespace zelvora
