#include "PinUI/WebEnvironmentMonitor.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Platform/Desktop/testing/FakeNetworkPath.hpp"
#include "Platform/Desktop/testing/FakePowerEvents.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

class WebEnvironmentMonitorTests : public ::testing::Test {
 protected:
  WebEnvironmentMonitorTests() {
    env_.runUntilIdle();
    monitor_.handlers()[first_] = [this](WebEnvironmentMonitor::Recovery recovery) {
      heard_.push_back(recovery.interruption);
    };
  }

  void setSatisfied(bool satisfied) {
    path_.setSatisfied(satisfied);
    env_.runUntilIdle();
  }
  void goToSleep() {
    power_.announceSleep();
    env_.runUntilIdle();
  }
  void wakeUp() {
    power_.announceWake();
    env_.runUntilIdle();
  }
  // The interruptions heard so far, rounded to whole seconds.
  std::vector<long> heard() const {
    std::vector<long> rounded;
    for (double seconds : heard_) rounded.push_back(std::lround(seconds));
    return rounded;
  }

  runtime::TestEnv env_;
  desktop::testing::FakeNetworkPath path_;
  desktop::testing::FakePowerEvents power_;
  WebEnvironmentMonitor monitor_{env_, path_, power_};
  Uuid first_ = Uuid::random();
  std::vector<double> heard_;
};

TEST_F(WebEnvironmentMonitorTests, theFirstSatisfiedUpdateIsSilentAndALossTurnsOffline) {
  EXPECT_TRUE(monitor_.isOnline());
  EXPECT_TRUE(heard().empty());
  setSatisfied(false);
  EXPECT_FALSE(monitor_.isOnline());
  EXPECT_TRUE(heard().empty());
}

TEST_F(WebEnvironmentMonitorTests, aReturnTellsHowLongTheNetworkWasAwayFromItsFirstLoss) {
  setSatisfied(false);
  env_.advance(10s);
  setSatisfied(false);
  env_.advance(20s);
  setSatisfied(true);
  EXPECT_TRUE(monitor_.isOnline());
  EXPECT_EQ(heard(), (std::vector<long>{30}));
  setSatisfied(true);
  EXPECT_EQ(heard(), (std::vector<long>{30}));
}

TEST_F(WebEnvironmentMonitorTests, aSecondReturnWithinTenSecondsIsDropped) {
  setSatisfied(false);
  env_.advance(2s);
  setSatisfied(true);
  env_.advance(3s);
  setSatisfied(false);
  env_.advance(2s);
  setSatisfied(true);
  EXPECT_EQ(heard(), (std::vector<long>{2}));
  // Dropped, not deferred: nothing comes later either.
  env_.advance(20s);
  EXPECT_EQ(heard(), (std::vector<long>{2}));
}

TEST_F(WebEnvironmentMonitorTests, aWakeOnlineIsToldTwoSecondsLaterWithTheTimeAsleep) {
  goToSleep();
  env_.advance(1h);
  wakeUp();
  env_.advance(1999ms);
  EXPECT_TRUE(heard().empty());
  env_.advance(1ms);
  EXPECT_EQ(heard(), (std::vector<long>{3600}));
}

TEST_F(WebEnvironmentMonitorTests, aWakeWhileOfflineIsToldWithTheNetworkFromTheSleep) {
  goToSleep();
  env_.advance(5s);
  setSatisfied(false);
  env_.advance(595s);
  wakeUp();
  env_.advance(20s);
  EXPECT_TRUE(heard().empty());
  setSatisfied(true);
  EXPECT_EQ(heard(), (std::vector<long>{620}));
}

TEST_F(WebEnvironmentMonitorTests, aNetworkLostRightAfterTheWakeCancelsTheWakeBroadcast) {
  goToSleep();
  env_.advance(60s);
  wakeUp();
  env_.advance(1s);
  setSatisfied(false);
  env_.advance(5s);
  EXPECT_TRUE(heard().empty());
  setSatisfied(true);
  EXPECT_EQ(heard(), (std::vector<long>{5}));
}

TEST_F(WebEnvironmentMonitorTests, aWakeWithoutASleepIsToldAsNoTimeAway) {
  wakeUp();
  env_.advance(2s);
  EXPECT_EQ(heard(), (std::vector<long>{0}));
}

TEST_F(WebEnvironmentMonitorTests, broadcastsReachTheHandlersRegisteredThen) {
  const Uuid second = Uuid::random();
  int secondCalls = 0;
  monitor_.handlers().erase(first_);
  setSatisfied(false);
  setSatisfied(true);
  EXPECT_TRUE(heard().empty());

  monitor_.handlers()[second] = [&](WebEnvironmentMonitor::Recovery) { ++secondCalls; };
  env_.advance(10s);
  setSatisfied(false);
  setSatisfied(true);
  EXPECT_EQ(secondCalls, 1);
}

TEST_F(WebEnvironmentMonitorTests, aHandlerMayRemoveHandlersWhileBeingCalled) {
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    monitor_.handlers()[Uuid::random()] = [&](WebEnvironmentMonitor::Recovery) {
      ++calls;
      monitor_.handlers().clear();
    };
  }
  setSatisfied(false);
  setSatisfied(true);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(monitor_.handlers().empty());
}

// Updates on their way and a pending wake broadcast must not reach a monitor that is gone (the
// address sanitizer reports it when they do).
TEST_F(WebEnvironmentMonitorTests, aMonitorThatIsGoneHearsNothingMore) {
  {
    WebEnvironmentMonitor shortLived(env_, path_, power_);
    shortLived.handlers()[Uuid::random()] = [this](WebEnvironmentMonitor::Recovery) { heard_.push_back(-1); };
    wakeUp();
    path_.setSatisfied(false);
  }
  env_.advance(5s);
  setSatisfied(true);
  EXPECT_EQ(heard(), (std::vector<long>{5}));  // the fixture's monitor alone
}

}  // namespace
}  // namespace zelvora
