// A pin runtime's change and settle alerts on the manual clock. The session starts at 0 s with its
// first frame, so the watcher's grace period ends at 3 s; the settle loop ticks on whole seconds.
#include "PinEngine/tests/PinRuntimeFixture.hpp"

namespace zelvora::testing {
namespace {

const Rect kTarget(100, 100, 200, 50);
const Rect kRegion(4, 4, 392, 242);

class PinRuntimeAlertTests : public PinRuntimeFixture {
 protected:
  void startLive(ChangeAlert alert) {
    CaptureSpec spec = captureOf(notes, TargetSpec::fixedRegion(kTarget));
    spec.alert = alert;
    makeRuntime(spec);
    start();
    produce(frameOf(kRegion));
    ASSERT_EQ(states().back(), PinState::live);
  }
  // A frame whose only change lies inside the target.
  void changeInsideTarget() { produce(frameOf(kRegion, std::vector<Rect>{Rect(120, 110, 10, 10)})); }
  std::size_t settledCount() const {
    std::size_t count = 0;
    for (const PinActivity& activity : activities()) count += activity.kind() == PinActivity::Kind::settled ? 1 : 0;
    return count;
  }
};

TEST_F(PinRuntimeAlertTests, oneChangeSettlesOnceBetweenFiveAndSixSecondsLater) {
  startLive(ChangeAlert::onSettle(5));
  env.advance(4500ms);
  changeInsideTarget();
  EXPECT_TRUE(activities().empty());
  env.advance(4990ms);
  EXPECT_EQ(settledCount(), 0u) << "not before t + 5 s";
  env.advance(1010ms);
  ASSERT_EQ(activities(), (std::vector<PinActivity>{PinActivity::settled(5)})) << "by t + 6 s";
  env.advance(20s);
  EXPECT_EQ(settledCount(), 1u) << "once per change";
}

TEST_F(PinRuntimeAlertTests, changesThatDoNotCountArmNothing) {
  startLive(ChangeAlert::onSettle(5));
  env.advance(1s);
  changeInsideTarget();  // within the grace period after the first frame
  env.advance(4s);
  produce(frameOf(kRegion, std::vector<Rect>{Rect(350, 200, 10, 10)}));  // outside the target
  produce(frameOf(kRegion));                                              // no change information
  env.advance(20s);
  EXPECT_TRUE(activities().empty());
}

TEST_F(PinRuntimeAlertTests, noSettleWhileNotLiveAndTheReturnToLiveDropsIt) {
  startLive(ChangeAlert::onSettle(5));
  env.advance(4500ms);
  changeInsideTarget();
  env.advance(1s);
  report(SourceVisibility::hidden);
  env.advance(10s);
  EXPECT_TRUE(activities().empty());
  report(SourceVisibility::visible);
  env.advance(20s);
  EXPECT_TRUE(activities().empty());
}

TEST_F(PinRuntimeAlertTests, theSameAlertKeepsItArmedAndOtherSecondsDisarm) {
  for (const auto& [update, settles] : {std::pair{ChangeAlert::onSettle(5), 1u}, std::pair{ChangeAlert::onSettle(10), 0u}}) {
    events.clear();
    startLive(ChangeAlert::onSettle(5));
    env.advance(4500ms);
    changeInsideTarget();
    env.advance(1s);
    updateAlert(update);
    env.advance(30s);
    EXPECT_EQ(settledCount(), settles) << update.settleSeconds().value();
    stopRuntime();
  }
}

TEST_F(PinRuntimeAlertTests, theSettleLoopRunsOnlyInASessionWithASettleAlert) {
  startLive(ChangeAlert::onSettle(5));
  const std::size_t withLoop = env.aliveTaskCount();
  updateAlert(ChangeAlert::off());
  EXPECT_EQ(env.aliveTaskCount(), withLoop - 1);
  updateAlert(ChangeAlert::onSettle(30));
  EXPECT_EQ(env.aliveTaskCount(), withLoop);
  updateAlert(ChangeAlert::onChange());
  EXPECT_EQ(env.aliveTaskCount(), withLoop - 1);

  setPaused(true);
  const std::size_t paused = env.aliveTaskCount();
  updateAlert(ChangeAlert::onSettle(5));
  EXPECT_EQ(env.aliveTaskCount(), paused) << "no loop without a session";
  setPaused(false);
  EXPECT_EQ(env.aliveTaskCount(), withLoop) << "the next session starts it";
}

TEST_F(PinRuntimeAlertTests, noSettleAfterAStopOrAPause) {
  for (const bool pause : {false, true}) {
    events.clear();
    startLive(ChangeAlert::onSettle(5));
    env.advance(4500ms);
    changeInsideTarget();
    // Due at t + 5 s, between two ticks of the loop.
    env.advance(5200ms);
    EXPECT_TRUE(activities().empty());
    if (pause) {
      setPaused(true);
    } else {
      stopRuntime();
    }
    env.advance(10s);
    EXPECT_TRUE(activities().empty()) << (pause ? "paused" : "stopped");
    if (pause) stopRuntime();
  }
}

TEST_F(PinRuntimeAlertTests, onChangeReportsAChangeAfterTheGracePeriod) {
  startLive(ChangeAlert::onChange());
  env.advance(4s);
  changeInsideTarget();
  EXPECT_EQ(activities(), (std::vector<PinActivity>{PinActivity::changed()}));
}

}  // namespace
}  // namespace zelvora::testing
