// The hotkey registry on real threads: registrations and cancellations from many tasks at once,
// presses answered on the main actor meanwhile. Runs under ThreadSanitizer (label "threaded").
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>

#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimInputFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr runtime::Duration kPatience = 10s;
constexpr int kHotkeys = 24;

TEST(HotkeyThreadedTest, ConcurrentRegistrationsShareOneHandlerAndTakeDistinctIDs) {
  runtime::ThreadedEnv env;
  desktop::Sim sim{1};
  desktop::SimInputFaults input{sim};
  auto registry = CarbonHotkeyRegistry::make(env, sim);

  std::mutex registrationsLock;
  std::vector<RegistrationRef> registrations;
  std::atomic<int> presses{0};
  std::promise<void> allPressed;
  for (int index = 0; index < kHotkeys; ++index) {
    runtime::TaskBody registerOne = [&, index]() -> runtime::Async<void> {
      auto onPress = [&] {
        if (presses.fetch_add(1) + 1 == kHotkeys) allPressed.set_value();
      };
      auto registration = registry->registerHotkey(Hotkey{static_cast<std::uint32_t>(index), Hotkey::Modifiers::command},
                                                   std::move(onPress));
      EXPECT_TRUE(registration.has_value());
      std::lock_guard guard(registrationsLock);
      if (registration) registrations.push_back(*registration);
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "register", std::move(registerOne));
  }
  ASSERT_TRUE(env.waitForTasks(kPatience));

  EXPECT_EQ(input.pressHandlersInstalled(), 1u);
  std::set<std::uint32_t> ids;
  for (const auto& hotKey : input.ownHotKeys()) ids.insert(hotKey.identifier.id);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kHotkeys));
  EXPECT_EQ(*ids.rbegin(), static_cast<std::uint32_t>(kHotkeys));

  for (int index = 0; index < kHotkeys; ++index) {
    sim.pressKey(static_cast<std::uint32_t>(index), desktop::HotKeyModifier::command);
  }
  ASSERT_EQ(allPressed.get_future().wait_for(10s), std::future_status::ready);

  for (const RegistrationRef& registration : registrations) {
    runtime::TaskBody cancelOne = [registration]() -> runtime::Async<void> {
      registration->cancel();
      co_return;
    };
    runtime::spawn(env, env.concurrent(), "cancel", std::move(cancelOne));
  }
  ASSERT_TRUE(env.waitForTasks(kPatience));
  EXPECT_EQ(input.hotKeyUnregistrations(), static_cast<std::size_t>(kHotkeys));
  EXPECT_TRUE(input.ownHotKeys().empty());

  registrations.clear();
  registry.reset();
  ASSERT_TRUE(env.waitForTasks(kPatience));
  EXPECT_EQ(input.pressHandlerCount(), 0u);
}

}  // namespace
}  // namespace zelvora
