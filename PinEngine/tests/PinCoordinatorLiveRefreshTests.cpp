#include <gtest/gtest.h>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

class PinCoordinatorLiveRefreshTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
  }

  PinID pinOn(std::uint32_t windowID) {
    const PinID id = coordinator->pin(regionPick(windowID), Point(0, 0)).id;
    env.runUntilIdle();
    return id;
  }

  RefreshMode storedRefresh(const PinID& id) const { return coordinator->spec(id)->capture()->refresh; }

  // Everything the last steps reported, forgotten.
  void forgetReports() {
    env.runUntilIdle();
    events.clear();
    specsChanges.clear();
  }

  std::vector<PinID> downgradeNotices() const {
    std::vector<PinID> ids;
    for (const PinEvent& event : events) {
      const auto* notice = std::get_if<PinEvent::Notice>(&event.value);
      if (notice && notice->notice == PinNotice::refreshDowngraded) ids.push_back(event.pinID);
    }
    return ids;
  }
};

TEST_F(PinCoordinatorLiveRefreshTest, ASingleRequesterIsLiveAtOnceWithoutASettlement) {
  const PinID pin = pinOn(1);
  specsChanges.clear();

  coordinator->setRefresh(pin, RefreshMode::live);

  EXPECT_EQ(storedRefresh(pin), RefreshMode::live);
  EXPECT_EQ(specsChanges.size(), 1u);
  env.runUntilIdle();
  ASSERT_EQ(runtimes.of(pin).size(), 2u);
  EXPECT_EQ(runtimes.latest(pin)->setup.capture.refresh, RefreshMode::live);
  EXPECT_EQ(runtimes.latest(pin)->setup.window, sourceWindow(1));
  EXPECT_TRUE(downgradeNotices().empty());
}

TEST_F(PinCoordinatorLiveRefreshTest, ALaterRequestOnAnotherWindowTakesLiveRefreshAndTheOtherIsTold) {
  const PinID first = pinOn(1);
  const PinID second = pinOn(2);
  coordinator->setRefresh(first, RefreshMode::live);
  forgetReports();
  const std::size_t madeBefore = runtimes.made.size();

  coordinator->setRefresh(second, RefreshMode::live);
  // Waiting for the settlement: nothing changed yet.
  EXPECT_EQ(storedRefresh(first), RefreshMode::live);
  EXPECT_EQ(storedRefresh(second), RefreshMode::periodic);
  env.runUntilIdle();

  EXPECT_EQ(storedRefresh(first), RefreshMode::periodic);
  EXPECT_EQ(storedRefresh(second), RefreshMode::live);
  EXPECT_EQ(specsChanges.size(), 1u);
  ASSERT_EQ(runtimes.made.size(), madeBefore + 2);
  EXPECT_EQ(runtimes.made[madeBefore]->setup.id, first);
  EXPECT_EQ(runtimes.made[madeBefore]->setup.capture.refresh, RefreshMode::periodic);
  EXPECT_EQ(runtimes.made[madeBefore + 1]->setup.id, second);
  EXPECT_EQ(runtimes.made[madeBefore + 1]->setup.capture.refresh, RefreshMode::live);
  EXPECT_EQ(downgradeNotices(), std::vector<PinID>{first});
  EXPECT_EQ(pinStore().load().value()[1].capture()->refresh, RefreshMode::live);
}

TEST_F(PinCoordinatorLiveRefreshTest, TwoPinsOfOneWindowAreBothLiveWithoutANotice) {
  const PinID first = pinOn(1);
  const PinID second = pinOn(1);
  coordinator->setRefresh(first, RefreshMode::live);
  coordinator->setRefresh(second, RefreshMode::live);
  env.runUntilIdle();

  EXPECT_EQ(storedRefresh(first), RefreshMode::live);
  EXPECT_EQ(storedRefresh(second), RefreshMode::live);
  EXPECT_TRUE(downgradeNotices().empty());
}

TEST_F(PinCoordinatorLiveRefreshTest, AskingForTheCurrentModeDoesNothingAlsoWhileARequestIsPending) {
  const PinID first = pinOn(1);
  const PinID second = pinOn(2);
  coordinator->setRefresh(first, RefreshMode::live);
  forgetReports();

  coordinator->setRefresh(second, RefreshMode::periodic);
  coordinator->setRefresh(first, RefreshMode::live);
  coordinator->setRefresh(second, RefreshMode::live);
  coordinator->setRefresh(second, RefreshMode::live);  // pending: still counts as live
  EXPECT_TRUE(specsChanges.empty());

  env.runUntilIdle();
  EXPECT_EQ(storedRefresh(second), RefreshMode::live);
  EXPECT_EQ(specsChanges.size(), 1u);
}

TEST_F(PinCoordinatorLiveRefreshTest, WithdrawingAPendingRequestCancelsTheSettlement) {
  const PinID first = pinOn(1);
  const PinID second = pinOn(2);
  coordinator->setRefresh(first, RefreshMode::live);
  forgetReports();
  const std::size_t madeBefore = runtimes.made.size();

  coordinator->setRefresh(second, RefreshMode::live);
  coordinator->setRefresh(second, RefreshMode::periodic);
  env.runUntilIdle();

  EXPECT_EQ(storedRefresh(first), RefreshMode::live);
  EXPECT_EQ(storedRefresh(second), RefreshMode::periodic);
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_EQ(runtimes.made.size(), madeBefore);
  EXPECT_TRUE(downgradeNotices().empty());
}

TEST_F(PinCoordinatorLiveRefreshTest, SwitchingTheWinnerToPeriodicRestartsItPeriodic) {
  const PinID pin = pinOn(1);
  coordinator->setRefresh(pin, RefreshMode::live);
  forgetReports();

  coordinator->setRefresh(pin, RefreshMode::periodic);
  env.runUntilIdle();

  EXPECT_EQ(storedRefresh(pin), RefreshMode::periodic);
  EXPECT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(runtimes.latest(pin)->setup.capture.refresh, RefreshMode::periodic);
}

TEST_F(PinCoordinatorLiveRefreshTest, UnknownPinsAndPinsWithoutTheLiveCapabilityAreIgnored) {
  const PinID pin = pinOn(1);
  coordinator->setPinCapabilities([] { return CapabilityTable(); });
  forgetReports();

  coordinator->setRefresh(pin, RefreshMode::live);
  coordinator->setRefresh(PinID(Uuid::random()), RefreshMode::live);
  env.runUntilIdle();

  EXPECT_EQ(storedRefresh(pin), RefreshMode::periodic);
  EXPECT_TRUE(specsChanges.empty());
}

class PinCoordinatorRestoredLiveRefreshTest : public CoordinatorTest {
 protected:
  static PinSpec livePin(std::optional<std::uint32_t> lastWindowID) {
    CaptureSpec capture{SourceIdentity(sourceWindow(lastWindowID.value_or(99))), TargetSpec::window(), false,
                        RefreshMode::live, ChangeAlert::off(), false};
    capture.source.lastWindowID = lastWindowID;
    return PinSpec(PinID(Uuid::random()), Date{700000000}, "Live", DisplaySpec(Point(0, 0), 1.0, Opacity::full, true),
                   PinContent(capture));
  }
};

TEST_F(PinCoordinatorRestoredLiveRefreshTest, RestoringLivePinsKeepsOnlyTheLastOnesWindowLiveWithoutNotice) {
  const std::vector<PinSpec> saved{livePin(5), livePin(7), livePin(5)};
  ASSERT_TRUE(pinStore().save(saved));
  coordinator = makeCoordinator();

  coordinator->restoreSaved();
  env.runUntilIdle();

  const auto specs = coordinator->allSpecs();
  EXPECT_EQ(specs[0].capture()->refresh, RefreshMode::live);
  EXPECT_EQ(specs[1].capture()->refresh, RefreshMode::periodic);
  EXPECT_EQ(specs[2].capture()->refresh, RefreshMode::live);
  EXPECT_EQ(runtimes.latest(saved[1].id)->setup.capture.refresh, RefreshMode::periodic);
  EXPECT_EQ(pinStore().load().value()[1].capture()->refresh, RefreshMode::periodic);
  EXPECT_TRUE(events.empty());
}

TEST_F(PinCoordinatorRestoredLiveRefreshTest, AWindowBecomingKnownSettlesTheLivePinsAgain) {
  const std::vector<PinSpec> saved{livePin(5), livePin(5)};
  ASSERT_TRUE(pinStore().save(saved));
  coordinator = makeCoordinator();
  coordinator->restoreSaved();
  env.runUntilIdle();

  // The second resolves its old window: nothing to settle.
  runtimes.latest(saved[1].id)->resolve(sourceWindow(5));
  env.runUntilIdle();
  EXPECT_EQ(coordinator->spec(saved[0].id)->capture()->refresh, RefreshMode::live);

  // The first turns out to show another window: the later pin keeps live refresh.
  runtimes.latest(saved[0].id)->resolve(sourceWindow(9));
  env.runUntilIdle();

  EXPECT_EQ(coordinator->spec(saved[0].id)->capture()->refresh, RefreshMode::periodic);
  EXPECT_EQ(coordinator->spec(saved[1].id)->capture()->refresh, RefreshMode::live);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pinID, saved[0].id);
  EXPECT_EQ(std::get<PinEvent::Notice>(events[0].value).notice, PinNotice::refreshDowngraded);
}

}  // namespace
}  // namespace zelvora::testing
