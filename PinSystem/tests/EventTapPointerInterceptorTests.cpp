#include "PinSystem/EventTapPointerInterceptor.hpp"

#include "PinSystem/tests/InterceptionFixture.hpp"

namespace zelvora {

// Readable failures.
void PrintTo(const PointerEvent& event, std::ostream* out) {
  std::visit(
      [out](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, PointerEvent::Scrolled>) {
          *out << "scrolled " << value.steps << " at (" << value.at.x << ", " << value.at.y << ")";
        } else {
          *out << "pointer event at (" << value.location.x << ", " << value.location.y << ")";
        }
      },
      event.value);
}

}  // namespace zelvora

namespace zelvora::testing {
namespace {

using desktop::SimInputFate;
namespace type = desktop::InputEventType;

class EventTapPointerInterceptorTest : public InterceptionFixture {
 protected:
  // Begins a session whose handler records each event and answers with `decide`.
  RegistrationRef beginRecording(std::function<PointerDecision(const PointerEvent&)> decide = nullptr) {
    auto handler = [this, decide = std::move(decide)](const PointerEvent& event) {
      seen.push_back(event);
      handledOnMainActor = handledOnMainActor && runtime::isCurrent(env.mainActor());
      return decide ? decide(event) : PointerDecision::passThrough;
    };
    auto session = interceptor.begin(std::move(handler));
    EXPECT_TRUE(session.has_value());
    return session ? *session : nullptr;
  }

  EventTapPointerInterceptor interceptor{env, sim, sim, sim, sim};
  std::vector<PointerEvent> seen;
  bool handledOnMainActor = true;
};

TEST_F(EventTapPointerInterceptorTest, ASessionPutsOneActiveTapOfPointerEventsInFrontOfTheOthers) {
  const auto earlier = sim.createTap(desktop::TapLocation::session, desktop::TapPlacement::tailAppend,
                                     desktop::TapOptions::listenOnly, 0x20,
                                     [](std::uint32_t, const desktop::InputEvent& event) { return std::optional(event); });
  const RegistrationRef session = beginRecording();

  const auto requests = input.tapRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].location, desktop::TapLocation::session);
  EXPECT_EQ(requests[1].placement, desktop::TapPlacement::headInsert);
  EXPECT_EQ(requests[1].options, desktop::TapOptions::active);
  EXPECT_EQ(requests[1].eventMask, 0x400066u);
  const auto taps = input.liveTaps();
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[0], (desktop::SimTapInfo{*requests[1].tap, 0x400066, true, true}));
  EXPECT_EQ(taps[1].tap, *earlier);
}

TEST_F(EventTapPointerInterceptorTest, TheHandlerDecidesTheFateOfMovesAndLeftButtonEventsAndSeesNothingElse) {
  const RegistrationRef session = beginRecording([](const PointerEvent& event) {
    const bool isButton = std::holds_alternative<PointerEvent::Down>(event.value) ||
                          std::holds_alternative<PointerEvent::Up>(event.value);
    return isButton ? PointerDecision::consume : PointerDecision::passThrough;
  });
  struct Case {
    std::uint32_t eventType;
    SimInputFate fate;
  };
  const Case cases[] = {
      {type::mouseMoved, SimInputFate::delivered},     {type::leftMouseDown, SimInputFate::dropped},
      {type::leftMouseDragged, SimInputFate::delivered}, {type::leftMouseUp, SimInputFate::dropped},
      {type::rightMouseDown, SimInputFate::delivered},   {type::rightMouseUp, SimInputFate::delivered},
      {type::keyDown, SimInputFate::delivered},
  };
  for (const Case& test : cases) {
    const desktop::InputEvent event = events::ofType(test.eventType, kContent);
    const desktop::SimInputOutcome outcome = send(event);
    EXPECT_EQ(outcome.fate, test.fate) << test.eventType;
    if (test.fate == SimInputFate::delivered) {
      EXPECT_EQ(outcome.event, event) << "passed on unchanged";
    }
  }

  EXPECT_EQ(seen, (std::vector<PointerEvent>{{PointerEvent::Moved{kContent}}, {PointerEvent::Down{kContent}},
                                             {PointerEvent::Dragged{kContent}}, {PointerEvent::Up{kContent}}}));
  EXPECT_TRUE(handledOnMainActor);
}

TEST_F(EventTapPointerInterceptorTest, ScrollsBecomeSingleStepsAndScrollsThatCompleteNoStepAreDropped) {
  struct Step {
    desktop::InputEvent event;
    std::optional<int> step;  // nothing: dropped without reaching the handler
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const auto smooth = [](std::int64_t points) { return events::continuousScroll(points, kContent); };
  const auto lines = [](std::int64_t count) { return events::lineScroll(count, kContent); };
  const Case cases[] = {
      {"five of 4 points, then the sum starts again from 0",
       {{smooth(4), {}}, {smooth(4), {}}, {smooth(4), {}}, {smooth(4), {}}, {smooth(4), 1},
        {smooth(4), {}}, {smooth(4), {}}, {smooth(4), {}}, {smooth(4), {}}, {smooth(4), 1}}},
      {"+10 then -10 leave a sum of 0", {{smooth(10), {}}, {smooth(-10), {}}, {smooth(10), {}}, {smooth(8), 1}}},
      {"-40 makes one step and the rest is discarded", {{smooth(-40), -1}, {smooth(-10), {}}, {smooth(-8), -1}}},
      {"exactly 18 points make a step", {{smooth(18), 1}, {smooth(-18), -1}}},
      {"a line wheel steps by the sign of its delta", {{lines(3), 1}, {lines(0), {}}, {lines(-2), -1}, {lines(1), 1}}},
      {"a line wheel leaves the continuous sum alone", {{smooth(10), {}}, {lines(1), 1}, {smooth(8), 1}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    seen.clear();
    const RegistrationRef session = beginRecording();
    std::vector<PointerEvent> expected;
    for (const Step& step : test.steps) {
      const desktop::SimInputOutcome outcome = send(step.event);
      EXPECT_EQ(outcome.fate, step.step ? SimInputFate::delivered : SimInputFate::dropped);
      if (step.step) expected.push_back({PointerEvent::Scrolled{*step.step, kContent}});
    }
    EXPECT_EQ(seen, expected);
    session->cancel();
    env.runUntilIdle();
  }
}

TEST_F(EventTapPointerInterceptorTest, ScrollsOverTheMenuBarOrTheDockGoOnUntouchedButMovesThereStillArrive) {
  sim.startDock(kDock);
  const RegistrationRef session = beginRecording([](const PointerEvent&) { return PointerDecision::consume; });

  EXPECT_EQ(send(events::continuousScroll(12, kContent)).fate, SimInputFate::dropped);
  for (const Point chrome : {kMenuBar, kDockStrip}) {
    const desktop::InputEvent scroll = events::continuousScroll(12, chrome);
    const desktop::SimInputOutcome outcome = send(scroll);
    EXPECT_EQ(outcome.fate, SimInputFate::delivered);
    EXPECT_EQ(outcome.event, scroll);
  }
  EXPECT_EQ(send(events::ofType(type::mouseMoved, kMenuBar)).fate, SimInputFate::dropped);
  // Only the 12 points over the content count: 6 more make the step.
  EXPECT_EQ(send(events::continuousScroll(6, kContent)).fate, SimInputFate::dropped);

  EXPECT_EQ(seen, (std::vector<PointerEvent>{{PointerEvent::Moved{kMenuBar}}, {PointerEvent::Scrolled{1, kContent}}}));
  EXPECT_EQ(send(events::ofType(type::mouseMoved, kDockStrip)).fate, SimInputFate::dropped);
}

TEST_F(EventTapPointerInterceptorTest, ATapTheSystemDisabledIsEnabledAgainAndTheNotificationPasses) {
  const RegistrationRef session = beginRecording();
  const desktop::TapID tap = input.liveTaps().at(0).tap;

  for (const std::uint32_t notification : {type::tapDisabledByTimeout, type::tapDisabledByUserInput}) {
    sim.disableTap(tap, notification);
    EXPECT_FALSE(input.liveTaps().at(0).isEnabled);
    env.runUntilIdle();
    EXPECT_TRUE(input.liveTaps().at(0).isEnabled) << notification;
    const desktop::SimInputOutcome told = sim.inputOutcomes().back();
    EXPECT_EQ(told.event.type, notification);
    EXPECT_EQ(told.fate, SimInputFate::delivered);
  }
  EXPECT_TRUE(seen.empty());
  send(events::ofType(type::mouseMoved, kContent));
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EventTapPointerInterceptorTest, ARefusedTapFailsTheBeginAndTheProbeLeavingNoTapEitherWay) {
  input.refuseEventTaps(true);
  bool called = false;
  const auto refused = interceptor.begin([&](const PointerEvent&) {
    called = true;
    return PointerDecision::consume;
  });
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), PointerInterceptionError::tapUnavailable);
  EXPECT_FALSE(EventTapPointerInterceptor::canInterceptPointer(sim));
  EXPECT_EQ(input.tapRequests().back().eventMask, 0x20u);

  input.refuseEventTaps(false);
  EXPECT_TRUE(EventTapPointerInterceptor::canInterceptPointer(sim));
  const auto probe = input.tapRequests().back();
  EXPECT_EQ(probe.eventMask, 0x20u);
  EXPECT_EQ(probe.placement, desktop::TapPlacement::headInsert);
  EXPECT_TRUE(input.liveTaps().empty());
  EXPECT_EQ(input.tapInvalidations(), 1u);

  EXPECT_EQ(send(events::ofType(type::mouseMoved, kContent)).fate, SimInputFate::delivered);
  EXPECT_FALSE(called);
}

TEST_F(EventTapPointerInterceptorTest, EndingASessionRemovesItsTapOnceAndNoEventReachesItsHandlerAfter) {
  RegistrationRef cancelled = beginRecording([](const PointerEvent&) { return PointerDecision::consume; });
  RegistrationRef dropped = beginRecording([](const PointerEvent&) { return PointerDecision::consume; });
  dropped.reset();

  sim.postInputEvent(events::ofType(type::mouseMoved, kContent));  // on its way to the taps
  cancelled->cancel();
  cancelled->cancel();
  env.runUntilIdle();
  cancelled->cancel();
  env.runUntilIdle();

  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(sim.inputOutcomes().back().fate, SimInputFate::delivered);
  EXPECT_TRUE(input.liveTaps().empty());
  EXPECT_EQ(input.tapInvalidations(), 2u);
}

}  // namespace
}  // namespace zelvora::testing
