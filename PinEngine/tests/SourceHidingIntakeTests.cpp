// The manager's data and event intake, the hidden-source snapshot and the Escape registration.
#include <gtest/gtest.h>

#include "PinEngine/tests/SourceHidingTestSupport.hpp"
#include "Platform/Runtime/SharedResult.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Access = SourceHidingManagerTestAccess;
using testing::pinNamed;
using testing::sourceWindow;

WorkspaceEvent activated(std::int32_t pid, bool isOwnApp = false) {
  return WorkspaceEvent{WorkspaceEvent::AppActivated{pid, isOwnApp}};
}
WorkspaceEvent dockClicked(std::int32_t pid) { return WorkspaceEvent{WorkspaceEvent::DockIconClicked{pid}}; }
WorkspaceEvent hidden(std::int32_t pid) { return WorkspaceEvent{WorkspaceEvent::AppHidden{pid}}; }

TEST(SourceHidingTiming, DefaultsAndImmediate) {
  const auto timing = SourceHidingTiming::defaults();
  EXPECT_EQ(timing, (SourceHidingTiming{600ms, 400ms, 250ms, 1500ms, 250ms, 3s, 1s}));
  EXPECT_EQ(SourceHidingTiming::immediate(), (SourceHidingTiming{0ms, 0ms, 0ms, 0ms, 0ms, 0s, 1s}));
}

using SourceHidingIntakeTest = testing::SourceHidingTest;

TEST_F(SourceHidingIntakeTest, NothingRunsBeforeStartAndStartingTwiceMakesOneReader) {
  env.runUntilIdle();
  EXPECT_EQ(env.aliveTaskCount(), 0u);
  auto startTwice = [this]() -> runtime::Async<void> {
    manager->start();
    manager->start();
    co_return;
  };
  ASSERT_TRUE(run(startTwice()));
  EXPECT_EQ(env.aliveTaskCount(), 1u);
}

TEST_F(SourceHidingIntakeTest, EventsArrivingWhileAHandlerIsSuspendedRunAfterItInOrderFromTheSameDrain) {
  auto order = std::make_shared<std::vector<WorkspaceEvent>>();
  runtime::SharedResult<bool> release;
  Access::handleEventsWith(*manager, [order, release](WorkspaceEvent event) -> runtime::Async<void> {
    order->push_back(event);
    if (order->size() == 1) (void)co_await release.value();
  });
  auto startReading = [this]() -> runtime::Async<void> {
    manager->start();
    co_return;
  };
  ASSERT_TRUE(run(startReading()));

  workspace->emit(hidden(1));
  env.runUntilIdle();
  ASSERT_EQ(order->size(), 1u);
  const std::size_t tasksWhileSuspended = env.aliveTaskCount();
  workspace->emit(hidden(2));
  workspace->emit(dockClicked(3));
  workspace->emit(activated(4));
  env.runUntilIdle();
  EXPECT_EQ(order->size(), 1u);
  EXPECT_EQ(env.aliveTaskCount(), tasksWhileSuspended);  // no second drain

  release.fulfil(true);
  env.runUntilIdle();
  EXPECT_EQ(*order, (std::vector<WorkspaceEvent>{hidden(1), hidden(2), dockClicked(3), activated(4)}));
  EXPECT_FALSE(Access::isDraining(*manager));
}

TEST_F(SourceHidingIntakeTest, TheUsersLastSwitchWhileAWindowIsBusyWins) {
  struct Case {
    const char* what;
    std::vector<WorkspaceEvent> events;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"own application activated", {activated(100)}, "reveal"},
      {"another application activated", {activated(200)}, "rehide"},
      {"Dock click on its application", {dockClicked(100)}, "reveal"},
      {"Dock click on another application", {dockClicked(200)}, std::nullopt},
      {"this program came to the front", {activated(300, true)}, std::nullopt},
      {"left, then came back", {activated(200), activated(100)}, "reveal"},
      {"came back, then left", {dockClicked(100), activated(200)}, "rehide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(bind(1, sourceWindow(7, 100), false));
    const auto generation = Access::beginOperation(*manager, 7);
    ASSERT_TRUE(generation);
    for (const auto& event : c.events) workspace->emit(event);
    env.runUntilIdle();
    EXPECT_EQ(Access::pendingActivation(*manager, 7), c.expected);
    Access::endOperation(*manager, *generation, 7);
    env.runUntilIdle();
    ASSERT_TRUE(run(manager->unbindPin(pinNamed(1))));
  }
}

TEST_F(SourceHidingIntakeTest, ANewObserverStartsFromTheCurrentSnapshot) {
  std::vector<HiddenSourcesSnapshot> received;
  manager->observeHiddenSources([&](const HiddenSourcesSnapshot& snapshot) { received.push_back(snapshot); });
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], HiddenSourcesSnapshot::empty());
}

TEST_F(SourceHidingIntakeTest, SnapshotCountsHiddenWindowsWithAllTheirPinsAndIsSentOnlyWhenItChanges) {
  std::vector<HiddenSourcesSnapshot> received;
  manager->observeHiddenSources([&](const HiddenSourcesSnapshot& snapshot) { received.push_back(snapshot); });
  ASSERT_TRUE(bind(1, sourceWindow(7), false));
  ASSERT_TRUE(bind(2, sourceWindow(7), true));
  ASSERT_TRUE(isHidden(7));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1], (HiddenSourcesSnapshot{1, {pinNamed(1), pinNamed(2)}}));

  // Busy marks and generations change the table but not the snapshot.
  const auto generation = Access::beginOperation(*manager, 7);
  Access::endOperation(*manager, *generation, 7);
  EXPECT_EQ(received.size(), 2u);

  ASSERT_TRUE(run(manager->setAutoHide(false, pinNamed(2), std::nullopt)));
  ASSERT_FALSE(isHidden(7));
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[2], HiddenSourcesSnapshot::empty());
  EXPECT_EQ(manager->hiddenSources(), HiddenSourcesSnapshot::empty());
}

TEST_F(SourceHidingIntakeTest, AHideOnItsWayToTheStageCountsOnlyOnceConfirmedOrParkedUnconfirmed) {
  std::vector<HiddenSourcesSnapshot> received;
  manager->observeHiddenSources([&](const HiddenSourcesSnapshot& snapshot) { received.push_back(snapshot); });
  manipulator->onMove.hold();
  auto bound = start(manager->bindPin(pinNamed(1), sourceWindow(7), true));
  env.runUntilIdle();
  ASSERT_EQ(manipulator->onMove.pendingCount(), 1u);  // slot leased, record written, move under way
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(manager->hiddenSources(), HiddenSourcesSnapshot::empty());

  manipulator->onMove.hold(false);
  manipulator->onMove.complete(Rect(1440, 40, 800, 600));
  env.runUntilIdle();
  ASSERT_TRUE(*bound);
  EXPECT_EQ(manager->hiddenSources(), (HiddenSourcesSnapshot{1, {pinNamed(1)}}));
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(SourceHidingIntakeTest, ASecondEscapeRegistrationReplacesTheFirst) {
  Access::registerEscape(*manager, 7);
  Access::registerEscape(*manager, 8);
  env.runUntilIdle();
  EXPECT_EQ(hotkeys->activeCount(), 1u);
  EXPECT_EQ(hotkeys->unregisteredCount(), 1u);
  EXPECT_EQ(std::get<0>(hotkeys->onRegister.calls()[1]), Hotkey::escapeKey);
}

TEST_F(SourceHidingIntakeTest, AnOccupiedEscapeKeyIsLeftAloneWithoutALogLine) {
  hotkeys->onRegister.answer(unexpected(HotkeyError{HotkeyError::Occupied{Hotkey::escapeKey}}));
  Access::registerEscape(*manager, 7);
  env.runUntilIdle();
  EXPECT_FALSE(Access::hasEscape(*manager));
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace zelvora
