#include "PinSystem/EventTapMagnifyInterceptor.hpp"

#include "PinSystem/tests/InterceptionFixture.hpp"

namespace zelvora::testing {
namespace {

using desktop::SimInputFate;
namespace kind = desktop::GestureKind;
namespace phase = desktop::GesturePhaseBit;

class EventTapMagnifyInterceptorTest : public InterceptionFixture {
 protected:
  RegistrationRef beginRecording(PointerDecision decision) {
    auto handler = [this, decision](const MagnifyGesture& gesture) {
      seen.push_back(gesture);
      return decision;
    };
    auto session = interceptor.begin(std::move(handler));
    EXPECT_TRUE(session.has_value());
    return session ? *session : nullptr;
  }

  EventTapMagnifyInterceptor interceptor{env, sim};
  std::vector<MagnifyGesture> seen;
};

TEST(MagnifyPhaseTest, EndedOrCancelledEndsBeganBeginsAnythingElseChanges) {
  struct Case {
    std::uint32_t bits;
    GesturePhase phase;
  };
  const Case cases[] = {
      {phase::began, GesturePhase::began},
      {phase::changed, GesturePhase::changed},
      {phase::stationary, GesturePhase::changed},
      {0, GesturePhase::changed},
      {phase::ended, GesturePhase::ended},
      {phase::cancelled, GesturePhase::ended},
      {phase::began | phase::ended, GesturePhase::ended},
      {phase::began | phase::cancelled, GesturePhase::ended},
      {phase::began | phase::changed, GesturePhase::began},
  };
  for (const Case& test : cases) EXPECT_EQ(MagnifyTapSession::phase(test.bits), test.phase) << test.bits;
}

TEST_F(EventTapMagnifyInterceptorTest, APinchArrivesPhaseByPhaseAndTheHandlerDecidesItsFate) {
  const RegistrationRef session = beginRecording(PointerDecision::consume);
  EXPECT_EQ(input.liveTaps().at(0).eventMask, 0x20000000u);
  EXPECT_EQ(input.tapRequests().at(0).placement, desktop::TapPlacement::headInsert);

  const Point at{420, 380};
  for (const auto& event : {events::gesture(kind::magnify, phase::began, 0.0, at),
                            events::gesture(kind::magnify, phase::changed, 0.05, at),
                            events::gesture(kind::magnify, phase::changed, 0.125, at),
                            events::gesture(kind::magnify, phase::ended, 0.0, at),
                            events::gesture(kind::magnify, phase::began, 0.0, at),
                            events::gesture(kind::magnify, phase::cancelled, -0.25, at)}) {
    EXPECT_EQ(send(event).fate, SimInputFate::dropped);
  }

  EXPECT_EQ(seen, (std::vector<MagnifyGesture>{{at, 0.0, GesturePhase::began},
                                               {at, 0.05, GesturePhase::changed},
                                               {at, 0.125, GesturePhase::changed},
                                               {at, 0.0, GesturePhase::ended},
                                               {at, 0.0, GesturePhase::began},
                                               {at, -0.25, GesturePhase::ended}}));
}

TEST_F(EventTapMagnifyInterceptorTest, SwipesRotationsAndPassedPinchesGoOnUnchanged) {
  const RegistrationRef consuming = beginRecording(PointerDecision::consume);
  for (const std::uint32_t other : {kind::swipe, kind::rotate, kind::none}) {
    const desktop::InputEvent gesture = events::gesture(other, phase::began, 0.5, kContent);
    const desktop::SimInputOutcome outcome = send(gesture);
    EXPECT_EQ(outcome.fate, SimInputFate::delivered) << other;
    EXPECT_EQ(outcome.event, gesture);
    EXPECT_EQ(outcome.pid, kEditor);
  }
  EXPECT_TRUE(seen.empty());
  consuming->cancel();
  env.runUntilIdle();

  const RegistrationRef passing = beginRecording(PointerDecision::passThrough);
  const desktop::InputEvent pinch = events::gesture(kind::magnify, phase::changed, 0.5, kContent);
  EXPECT_EQ(send(pinch), (desktop::SimInputOutcome{pinch, SimInputFate::delivered, kEditor}));
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EventTapMagnifyInterceptorTest, ADisabledTapIsEnabledAgain) {
  const RegistrationRef session = beginRecording(PointerDecision::consume);
  sim.disableTap(input.liveTaps().at(0).tap, desktop::InputEventType::tapDisabledByTimeout);
  env.runUntilIdle();

  EXPECT_TRUE(input.liveTaps().at(0).isEnabled);
  EXPECT_EQ(sim.inputOutcomes().back().fate, SimInputFate::delivered);
  EXPECT_TRUE(seen.empty());
}

TEST_F(EventTapMagnifyInterceptorTest, ARefusedTapFailsAndEndingRemovesTheTapOnce) {
  input.refuseEventTaps(true);
  const auto refused = interceptor.begin([](const MagnifyGesture&) { return PointerDecision::consume; });
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), PointerInterceptionError::tapUnavailable);
  EXPECT_TRUE(input.liveTaps().empty());

  input.refuseEventTaps(false);
  RegistrationRef session = beginRecording(PointerDecision::consume);
  sim.postInputEvent(events::gesture(kind::magnify, phase::began, 0, kContent));  // on its way
  session->cancel();
  session->cancel();
  session.reset();
  env.runUntilIdle();

  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(sim.inputOutcomes().back().fate, SimInputFate::delivered);
  EXPECT_TRUE(input.liveTaps().empty());
  EXPECT_EQ(input.tapInvalidations(), 1u);
}

}  // namespace
}  // namespace zelvora::testing
