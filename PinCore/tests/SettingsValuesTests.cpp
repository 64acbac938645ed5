#include "PinCore/HiddenSourcesSnapshot.hpp"
#include "PinCore/NewPinDefaults.hpp"
#include "PinCore/PickHighlight.hpp"
#include "PinCore/PickResult.hpp"
#include "PinCore/WebCardAutoSleepPolicy.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(WebCardAutoSleepPolicyTests, keepsTheOfferedMinutesAndTurnsAnythingElseIntoTen) {
  for (std::int64_t minutes : WebCardAutoSleepPolicy::minuteChoices) {
    EXPECT_EQ(WebCardAutoSleepPolicy(true, minutes).delayMinutes, minutes);
  }
  for (std::int64_t minutes : {0, 7, 15, 60, -5}) {
    EXPECT_EQ(WebCardAutoSleepPolicy(true, minutes).delayMinutes, 10) << minutes;
  }
}

TEST(WebCardAutoSleepPolicyTests, aDisabledPolicyKeepsItsMinutes) {
  const WebCardAutoSleepPolicy policy(false, 30);
  EXPECT_FALSE(policy.isEnabled);
  EXPECT_EQ(policy.delayMinutes, 30);
  EXPECT_EQ(policy.delay(), 1800);
  EXPECT_EQ(WebCardAutoSleepPolicy::defaultPolicy(), WebCardAutoSleepPolicy(true, 10));
  EXPECT_EQ(WebCardAutoSleepPolicy::defaultPolicy().delay(), 600);
}

TEST(HiddenSourcesSnapshotTests, equalityIgnoresTheOrderPinsWereHiddenIn) {
  const PinID first(Uuid::random());
  const PinID second(Uuid::random());
  HiddenSourcesSnapshot forward{2, {}};
  forward.pinIDs.insert(first);
  forward.pinIDs.insert(second);
  HiddenSourcesSnapshot backward{2, {}};
  backward.pinIDs.insert(second);
  backward.pinIDs.insert(first);
  EXPECT_EQ(forward, backward);
  EXPECT_NE(forward, (HiddenSourcesSnapshot{3, forward.pinIDs}));
  EXPECT_EQ(HiddenSourcesSnapshot::empty(), (HiddenSourcesSnapshot{0, {}}));
}

TEST(PickValuesTests, highlightsDifferInTheirLevelCount) {
  const PickHighlight highlight{Rect(0, 0, 10, 10), "Notes · Title", 0, 2};
  EXPECT_NE(highlight, (PickHighlight{highlight.frame, highlight.label, 0, 3}));
}

TEST(PickValuesTests, newPinsStartOnTopAndOpaque) {
  EXPECT_EQ(NewPinDefaults{}, (NewPinDefaults{true, Opacity::full}));
}

}  // namespace
}  // namespace zelvora
