#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "PinSystem/SCWindowStream.hpp"
#include "PinSystem/SharingBadge.hpp"
#include "PinSystem/tests/CaptureFixture.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using desktop::EntryField;

class SharingBadgeTest : public testing::CaptureFixture {
 protected:
  SharingBadgeTest() { watched = sim.openWindow({.owner = kSourcePID, .bounds = {100, 100, 400, 300}}); }

  bool isVisible() { return SharingBadge::isVisible(sim, watched); }

  desktop::WindowNumber watched = 0;
};

TEST_F(SharingBadgeTest, OnlyAnotherSmallOnScreenWindowOfTheSameProcessCounts) {
  struct Case {
    const char* name;
    std::int32_t owner;
    Size size;
    bool orderedOut;
    bool expected;
  };
  const std::vector<Case> cases{
      {"119 x 39", kSourcePID, {119, 39}, false, true},
      {"120 wide", kSourcePID, {120, 39}, false, false},
      {"40 high", kSourcePID, {119, 40}, false, false},
      {"another process", kOtherPID, {50, 20}, false, false},
      {"off screen", kSourcePID, {50, 20}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto candidate = sim.openWindow({.owner = c.owner, .bounds = {1700, 8, c.size.width, c.size.height}});
    sim.setOrderedOut(candidate, c.orderedOut);
    EXPECT_EQ(isVisible(), c.expected);
    sim.closeWindow(candidate);
  }
}

TEST_F(SharingBadgeTest, TheWatchedWindowNeverCountsHoweverSmall) {
  sim.setBounds(watched, {100, 100, 50, 20});
  EXPECT_FALSE(isVisible());
  // Listed under a number beyond 32 bits, a small window is not the watched one.
  const auto odd = sim.openWindow({.owner = kSourcePID, .bounds = {1700, 8, 100, 30}});
  faults.listNumber(odd, (std::int64_t{1} << 40) + watched);
  EXPECT_TRUE(isVisible());
}

TEST_F(SharingBadgeTest, UnreadableEntriesShowNoBadge) {
  const auto badge = sim.openWindow({.owner = kSourcePID, .bounds = {1700, 8, 100, 30}});
  ASSERT_TRUE(isVisible());
  struct Case {
    const char* name;
    desktop::WindowNumber window;
    EntryField field;
  };
  const std::vector<Case> cases{
      {"the watched window's owner", watched, EntryField::ownerPID},
      {"the badge's owner", badge, EntryField::ownerPID},
      {"the badge's number", badge, EntryField::number},
      {"the badge's bounds", badge, EntryField::bounds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desktop::Sim fresh{kOwnPID};
    fresh.addDisplay({.bounds = {0, 0, 1920, 1080}});
    fresh.addApp({.pid = kSourcePID});
    const auto freshWatched = fresh.openWindow({.owner = kSourcePID, .bounds = {100, 100, 400, 300}});
    const auto freshBadge = fresh.openWindow({.owner = kSourcePID, .bounds = {1700, 8, 100, 30}});
    desktop::SimFaults freshFaults{fresh};
    freshFaults.omitField(c.window == watched ? freshWatched : freshBadge, c.field);
    EXPECT_FALSE(SharingBadge::isVisible(fresh, freshWatched));
  }
  faults.failWindowList(true);
  EXPECT_FALSE(isVisible());
  faults.failWindowList(false);
  sim.closeWindow(watched);
  EXPECT_FALSE(isVisible()) << "a window that is gone has no badge";
}

TEST_F(SharingBadgeTest, TheSimulatedBadgeOfAWindowStreamCounts) {
  auto started = await(SCWindowStream::start(services, watched, {0, 0, 100, 50}, 1s, [](const WindowStreamEvent&) {}));
  ASSERT_TRUE(started && *started);
  EXPECT_TRUE(isVisible());
  awaitVoid((**started)->stop());
  EXPECT_FALSE(isVisible());
}

TEST_F(SharingBadgeTest, AWaitWithADeadlineAlreadyPastAsksOnce) {
  for (const bool visible : {true, false}) {
    int asked = 0;
    std::function<bool()> probe = [&] {
      ++asked;
      return visible;
    };
    const auto cleared = await(SharingBadge::waitUntilCleared(env, env.now() - 1ms, 20ms, probe));
    ASSERT_TRUE(cleared);
    EXPECT_EQ(*cleared, !visible);
    EXPECT_EQ(asked, 1);
  }
}

TEST_F(SharingBadgeTest, TheWaitPollsAtTheIntervalUntilTheBadgeGoesOrTheDeadlinePasses) {
  struct Case {
    const char* name;
    int visibleAnswers;  // the badge shows for this many polls
    bool expected;
    runtime::Duration endsAfter;
    int polls;
  };
  const std::vector<Case> cases{
      {"goes after three polls", 3, true, 60ms, 4},
      {"outlasts the deadline", 1000, false, 100ms, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    std::function<bool()> probe = [&] { return ++asked <= c.visibleAnswers; };
    const auto startedAt = env.now();
    auto result = std::make_shared<std::optional<bool>>();
    runtime::TaskBody body = [&, result]() -> runtime::Async<void> {
      result->emplace(co_await SharingBadge::waitUntilCleared(env, startedAt + 100ms, 20ms, probe));
    };
    runtime::spawn(env, env.mainActor(), "wait", std::move(body));
    env.runUntilIdle();
    EXPECT_FALSE(result->has_value());
    env.advance(c.endsAfter - 1ms);
    EXPECT_FALSE(result->has_value());
    env.advance(1ms);
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(**result, c.expected);
    EXPECT_EQ(asked, c.polls);
  }
}

}  // namespace
}  // namespace zelvora
