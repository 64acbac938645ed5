// The element tree on real threads: picks, releases, cancellations and give-backs of two
// applications at once leave every switch the tree turned on turned off exactly once, and no
// handle. Also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <vector>

#include "PinSystem/AccessibilityElementTree.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimElementPickingFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr runtime::Duration kPatience = 60s;  // generous: a loaded machine under ThreadSanitizer
constexpr std::int32_t kPIDs[] = {501, 502};

// The handles the workers hold, and every handle ever issued.
struct Holdings {
  std::mutex mutex;
  std::vector<ElementHandle> held;
  std::vector<ElementHandle> issued;

  void add(const std::vector<ElementCandidate>& candidates, bool keep) {
    std::lock_guard guard(mutex);
    for (const auto& candidate : candidates) {
      issued.push_back(candidate.handle);
      if (keep) held.push_back(candidate.handle);
    }
  }
  std::vector<ElementHandle> takeAll() {
    std::lock_guard guard(mutex);
    return std::exchange(held, {});
  }
};

TEST(ElementTreeThreaded, ManyPicksReleasesAndGiveBacksLeaveEverySwitchOffOnceAndNoHandle) {
  runtime::ThreadedEnv env{4};
  desktop::Sim sim{1};
  desktop::SimElementPickingFaults picking{sim};
  sim.addDisplay({.bounds = {0, 0, 1440, 900}});
  std::vector<AppWindow> windows;
  for (const auto pid : kPIDs) {
    sim.addApp({.pid = pid, .bundleID = "com.example.app", .name = "App"});
    const Rect bounds{100, 100, 400, 300};
    const auto number = sim.openWindow({.owner = pid, .bounds = bounds, .title = "Window"});
    const auto group =
        sim.addElement(sim.windowElement(number).value(),
                       {"AXGroup", {{"AXPosition", Point{110, 110}}, {"AXSize", Size{200, 200}}}});
    sim.addElement(group, {"AXButton", {{"AXPosition", Point{120, 120}}, {"AXSize", Size{50, 50}}}});
    windows.emplace_back(number, pid, "com.example.app", "App", "Window", bounds, true);
  }
  AccessibilityElementTree tree{env, {sim, sim}, std::nullopt};
  Holdings holdings;

  constexpr int kWorkers = 6;
  constexpr int kRounds = 40;
  for (int worker = 0; worker < kWorkers; ++worker) {
    runtime::TaskBody body = [&, worker]() -> runtime::Async<void> {
      for (int round = 0; round < kRounds; ++round) {
        const AppWindow& window = windows[static_cast<std::size_t>((worker + round) % 2)];
        const Point at = round % 3 == 0 ? Point{130, 130} : Point{250, 250};
        if (round % 7 == 3) {
          // A pick that another thread cancels while it runs.
          runtime::TaskBody cancelled = [&tree, &holdings, at, window]() -> runtime::Async<void> {
            const auto candidates = co_await tree.candidates(at, window);
            holdings.add(candidates, true);
          };
          runtime::spawn(env, env.concurrent(), "cancelled pick", std::move(cancelled)).cancel();
        }
        const auto candidates = co_await tree.candidates(at, window);
        holdings.add(candidates, round % 2 == 0);
        if (round % 2 != 0) {
          for (const auto& candidate : candidates) co_await tree.release(candidate.handle);
        }
        if (round % 4 == worker % 4) co_await tree.relinquishUnused();
        if (round % 10 == 9) {
          for (const auto handle : holdings.takeAll()) co_await tree.release(handle);
        }
      }
    };
    runtime::spawn(env, env.concurrent(), "picker", std::move(body));
  }
  ASSERT_TRUE(env.waitForTasks(kPatience));

  runtime::TaskBody finish = [&]() -> runtime::Async<void> {
    for (const auto handle : holdings.takeAll()) co_await tree.release(handle);
    co_await tree.relinquishUnused();
  };
  runtime::spawn(env, env.concurrent(), "finish", std::move(finish));
  ASSERT_TRUE(env.waitForTasks(kPatience));

  EXPECT_EQ(tree.heldHandleCount(), 0u);
  const std::set<ElementHandle> distinct(holdings.issued.begin(), holdings.issued.end());
  EXPECT_EQ(distinct.size(), holdings.issued.size()) << "no handle was issued twice";
  for (const auto pid : kPIDs) {
    const auto application = sim.applicationElement(pid);
    const auto writes = picking.writtenValues(application, "AXManualAccessibility");
    ASSERT_FALSE(writes.empty()) << pid;
    for (std::size_t i = 0; i < writes.size(); ++i) {
      EXPECT_EQ(writes[i], desktop::AXValue(i % 2 == 0)) << "write " << i << " of " << pid;
    }
    EXPECT_EQ(writes.size() % 2, 0u) << "every switching on of " << pid << " was given back";
    EXPECT_EQ(sim.copyAttributeValue(application, "AXManualAccessibility").value(), desktop::AXValue(false));
  }
}

}  // namespace
}  // namespace zelvora
