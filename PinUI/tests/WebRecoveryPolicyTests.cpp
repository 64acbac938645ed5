#include "PinUI/WebRecoveryPolicy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Seconds = WebRecoveryPolicy::Seconds;
using CrashDecision = WebRecoveryPolicy::CrashDecision;
using EnvironmentAction = WebRecoveryPolicy::EnvironmentAction;

runtime::Instant at(double seconds) {
  return runtime::Instant{} + std::chrono::duration_cast<runtime::Duration>(Seconds{seconds});
}

std::vector<double> retryDelays(WebRecoveryPolicy& policy, int count) {
  std::vector<double> delays;
  for (int i = 0; i < count; ++i) delays.push_back(policy.nextRetryDelay().count());
  return delays;
}

TEST(WebRecoveryPolicyTests, retryDelaysGrowToTheLastAndStartAgainAfterANavigation) {
  WebRecoveryPolicy policy;
  EXPECT_EQ(retryDelays(policy, 7), (std::vector<double>{5, 15, 30, 60, 120, 300, 300}));
  policy.markNavigationFinished();
  EXPECT_EQ(policy.nextRetryDelay(), 5s);
  EXPECT_EQ(policy.nextRetryDelay(), 15s);
  policy.markLive();
  EXPECT_EQ(policy.nextRetryDelay(), 5s);
}

TEST(WebRecoveryPolicyTests, anEmptyDelayListIsTheDefaultAndASingleDelayRepeats) {
  WebRecoveryPolicy empty({.retryDelays = {}});
  EXPECT_EQ(empty, WebRecoveryPolicy());
  EXPECT_EQ(retryDelays(empty, 7), (std::vector<double>{5, 15, 30, 60, 120, 300, 300}));

  WebRecoveryPolicy single({.retryDelays = {Seconds{2}}});
  EXPECT_EQ(retryDelays(single, 4), (std::vector<double>{2, 2, 2, 2}));
}

TEST(WebRecoveryPolicyTests, moreThanThreeCrashesWithinTwoMinutesGiveUp) {
  struct Case {
    const char* name;
    std::vector<double> crashes;
    std::vector<CrashDecision> expected;
  };
  const std::vector<Case> cases = {
      {"four within 30 s", {0, 10, 20, 30}, {CrashDecision::reload, CrashDecision::reload, CrashDecision::reload, CrashDecision::giveUp}},
      {"the first is exactly 120 s old", {0, 10, 20, 120}, {CrashDecision::reload, CrashDecision::reload, CrashDecision::reload, CrashDecision::reload}},
      {"the first is just under 120 s old", {0, 10, 20, 119.9}, {CrashDecision::reload, CrashDecision::reload, CrashDecision::reload, CrashDecision::giveUp}},
  };
  for (const auto& c : cases) {
    WebRecoveryPolicy policy;
    std::vector<CrashDecision> decisions;
    for (double crash : c.crashes) decisions.push_back(policy.recordCrash(at(crash)));
    EXPECT_EQ(decisions, c.expected) << c.name;
    EXPECT_EQ(policy.hasGivenUpAfterCrashes(), c.expected.back() == CrashDecision::giveUp) << c.name;
  }
}

TEST(WebRecoveryPolicyTests, givingUpLastsUntilAManualReloadWhichKeepsTheRecentCrashes) {
  WebRecoveryPolicy policy;
  for (double crash : {0.0, 10.0, 20.0, 30.0}) policy.recordCrash(at(crash));
  ASSERT_TRUE(policy.hasGivenUpAfterCrashes());
  // A later crash under the limit reloads but does not clear the surrender.
  EXPECT_EQ(policy.recordCrash(at(200)), CrashDecision::reload);
  EXPECT_TRUE(policy.hasGivenUpAfterCrashes());

  policy.resetForManualReload();
  EXPECT_FALSE(policy.hasGivenUpAfterCrashes());
  EXPECT_EQ(policy.crashTimes(), (std::vector<runtime::Instant>{at(200)}));
}

TEST(WebRecoveryPolicyTests, environmentRecoveryDependsOnTheStateTheExpansionAndTheInterruption) {
  WebRecoveryPolicy gaveUp;
  for (double crash : {0.0, 10.0, 20.0, 30.0}) gaveUp.recordCrash(at(crash));
  WebRecoveryPolicy reloadedByHand = gaveUp;
  reloadedByHand.resetForManualReload();
  const WebRecoveryPolicy fresh;

  struct Case {
    const char* name;
    const WebRecoveryPolicy& policy;
    PinState state;
    bool isExpanded;
    double interruption;
    EnvironmentAction expected;
  };
  const std::vector<Case> cases = {
      {"load failed after giving up", gaveUp, PinState::loadFailed, false, 600, EnvironmentAction::none},
      {"load failed after a manual reload", reloadedByHand, PinState::loadFailed, false, 1, EnvironmentAction::retryNow},
      {"load failed while expanded", reloadedByHand, PinState::loadFailed, true, 1, EnvironmentAction::retryNow},
      {"live after 59.9 s", fresh, PinState::live, false, 59.9, EnvironmentAction::retrack},
      {"live after 60 s", fresh, PinState::live, false, 60, EnvironmentAction::reload},
      {"live, expanded", fresh, PinState::live, true, 600, EnvironmentAction::none},
      {"needs login", fresh, PinState::needsLogin, false, 600, EnvironmentAction::none},
      {"needs login, short", fresh, PinState::needsLogin, false, 1, EnvironmentAction::none},
      {"needs verification", fresh, PinState::needsVerification, false, 600, EnvironmentAction::none},
      {"source lost after 60 s", fresh, PinState::sourceLost, false, 60, EnvironmentAction::reload},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.policy.environmentRecoveryAction(c.state, c.isExpanded, Seconds{c.interruption}), c.expected)
        << c.name;
  }
}

TEST(WebRecoveryPolicyTests, aDriftedRouteIsResetAtMostOnceAMinuteAndOnlyAfterTheElementWasFound) {
  WebRecoveryPolicy policy;
  EXPECT_FALSE(policy.shouldResetDriftedRoute(false, at(0)));

  policy.markLive();
  EXPECT_FALSE(policy.shouldResetDriftedRoute(true, at(1)));  // expanded
  EXPECT_TRUE(policy.shouldResetDriftedRoute(false, at(1)));
  EXPECT_FALSE(policy.shouldResetDriftedRoute(false, at(2)));
  EXPECT_FALSE(policy.shouldResetDriftedRoute(false, at(60)));
  EXPECT_TRUE(policy.shouldResetDriftedRoute(false, at(61)));

  policy.resetForWebViewTeardown();
  EXPECT_FALSE(policy.shouldResetDriftedRoute(false, at(500)));
  policy.markLive();
  EXPECT_TRUE(policy.shouldResetDriftedRoute(false, at(500)));
}

}  // namespace
}  // namespace zelvora
