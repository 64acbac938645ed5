#include <gtest/gtest.h>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"
#include "PinEngine/tests/PinCoordinatorTestProbe.hpp"

namespace zelvora::testing {
namespace {

using Probe = PinCoordinatorTestProbe;

class PinCoordinatorRuntimeSessionTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
    env.runUntilIdle();
  }

  PinSpec pinned(std::uint32_t windowID = 1) {
    PinSpec made = coordinator->pin(regionPick(windowID), Point(0, 0));
    env.runUntilIdle();
    events.clear();
    specsChanges.clear();
    return made;
  }

  std::size_t framesOf(const PinID& id) const {
    std::size_t count = 0;
    for (const PinEvent& event : events) {
      count += event.pinID == id && std::holds_alternative<PinEvent::Frame>(event.value) ? 1 : 0;
    }
    return count;
  }
};

CapturedFrame frameNumbered(int number) {
  return CapturedFrame(ImageRef(), Rect(number, 0, 10, 10), static_cast<double>(number), std::nullopt);
}

TEST_F(PinCoordinatorRuntimeSessionTest, ASecondStartLeavesOneCurrentRuntimeAndSilencesTheFirst) {
  const PinSpec made = pinned();
  auto first = runtimes.latest(made.id);

  Probe::start(*coordinator, made.id, *made.capture());
  first->emitState(PinState::sourceLost);
  first->emit(PinEvent::frame(made.id, frameNumbered(1)));
  env.runUntilIdle();

  auto second = runtimes.latest(made.id);
  ASSERT_NE(first, second);
  EXPECT_TRUE(first->wasStopped());
  EXPECT_FALSE(second->wasStopped());
  EXPECT_TRUE(events.empty());

  second->emitState(PinState::live);
  env.runUntilIdle();
  EXPECT_EQ(statesOf(made.id), std::vector<PinState>{PinState::live});
}

TEST_F(PinCoordinatorRuntimeSessionTest, ABurstOfFramesDeliversTheLastAndEveryStateEvent) {
  const PinSpec made = pinned();
  auto runtime = runtimes.latest(made.id);

  // The main actor is busy: nothing runs until the whole burst has been emitted.
  for (int number = 0; number < 100; ++number) {
    runtime->emit(PinEvent::frame(made.id, frameNumbered(number)));
    if (number == 50) runtime->emitState(PinState::live);
  }
  env.runUntilIdle();

  EXPECT_LE(framesOf(made.id), 2u);
  ASSERT_GE(framesOf(made.id), 1u);
  const PinEvent* lastFrame = nullptr;
  for (const PinEvent& event : events) {
    if (std::holds_alternative<PinEvent::Frame>(event.value)) lastFrame = &event;
  }
  EXPECT_EQ(std::get<PinEvent::Frame>(lastFrame->value).frame.region.origin.x, 99);
  EXPECT_EQ(statesOf(made.id), std::vector<PinState>{PinState::live});
}

TEST_F(PinCoordinatorRuntimeSessionTest, StatesAndNoticesArriveInEmissionOrder) {
  const PinSpec made = pinned();
  auto runtime = runtimes.latest(made.id);

  runtime->emitState(PinState::binding);
  runtime->emit(PinEvent::notice(made.id, PinNotice::noTextAnchor));
  runtime->emitState(PinState::live);
  runtime->emit(PinEvent::activity(made.id, PinActivity::changed()));
  env.runUntilIdle();

  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(std::get<PinEvent::State>(events[0].value).state, PinState::binding);
  EXPECT_EQ(std::get<PinEvent::Notice>(events[1].value).notice, PinNotice::noTextAnchor);
  EXPECT_EQ(std::get<PinEvent::State>(events[2].value).state, PinState::live);
  EXPECT_TRUE(std::holds_alternative<PinEvent::Activity>(events[3].value));
}

TEST_F(PinCoordinatorRuntimeSessionTest, ThePauseRuleDecidesHowARuntimeStarts) {
  struct Case {
    bool capturePaused;
    ChangeAlert alert;
    bool startsPaused;
  };
  const Case cases[] = {
      {false, ChangeAlert::off(), false},
      {true, ChangeAlert::off(), true},
      {true, ChangeAlert::onChange(), false},
      {true, ChangeAlert::onSettle(10), false},
  };
  const PinSpec made = pinned();
  for (const Case& test : cases) {
    coordinator->setCapturePaused(test.capturePaused);
    CaptureSpec capture = *made.capture();
    capture.alert = test.alert;
    Probe::start(*coordinator, made.id, capture);
    EXPECT_EQ(runtimes.latest(made.id)->setup.paused, test.startsPaused)
        << "paused " << test.capturePaused << ", alert kind " << static_cast<int>(test.alert.kind());
  }
  env.runUntilIdle();
}

TEST_F(PinCoordinatorRuntimeSessionTest, LiveWithoutTheLiveCapabilityRunsPeriodicButStaysStoredLive) {
  const PinSpec made = pinned();
  coordinator->update(made.id, [](PinSpec& spec) {
    spec.updateCapture([](CaptureSpec& capture) { capture.refresh = RefreshMode::live; });
  });
  const CaptureSpec stored = *coordinator->spec(made.id)->capture();

  coordinator->setPinCapabilities([] {
    return CapabilityTable({{Capability::shareFreeCapture,
                             CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording))}});
  });
  Probe::start(*coordinator, made.id, stored);
  EXPECT_EQ(runtimes.latest(made.id)->setup.capture.refresh, RefreshMode::periodic);

  coordinator->setPinCapabilities([] {
    return CapabilityTable({{Capability::shareFreeCapture, CapabilityStatus::available()}});
  });
  Probe::start(*coordinator, made.id, stored);
  EXPECT_EQ(runtimes.latest(made.id)->setup.capture.refresh, RefreshMode::live);

  EXPECT_EQ(coordinator->spec(made.id)->capture()->refresh, RefreshMode::live);
  env.runUntilIdle();
}

TEST_F(PinCoordinatorRuntimeSessionTest, AResolvedSourceIsStoredOnlyWhenItsWindowIsNewAndOnlyFromTheCurrentRuntime) {
  const PinSpec made = pinned(1);
  auto first = runtimes.latest(made.id);

  // Same window as stored: nothing to write.
  first->resolve(sourceWindow(1));
  EXPECT_TRUE(specsChanges.empty());

  // Another window: stored and saved.
  first->resolve(sourceWindow(9));
  ASSERT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(coordinator->spec(made.id)->capture()->source.lastWindowID, 9u);
  EXPECT_EQ(pinStore().load().value()[0].capture()->source.lastWindowID, 9u);

  // A replaced runtime's report changes nothing.
  Probe::start(*coordinator, made.id, *coordinator->spec(made.id)->capture());
  specsChanges.clear();
  first->resolve(sourceWindow(12));
  EXPECT_TRUE(specsChanges.empty());
  EXPECT_EQ(coordinator->spec(made.id)->capture()->source.lastWindowID, 9u);
  env.runUntilIdle();
}

TEST_F(PinCoordinatorRuntimeSessionTest, AnElementPickedInABrowserGainsItsPageLocator) {
  const WebLocator locator{"#send", "https://example.com/mail"};
  webElements->onWebLocator.answer(locator);
  const PinSpec made = coordinator->pin(elementPick(1, ElementHandle{3}), Point(0, 0));
  env.runUntilIdle();

  const PinSpec stored = *coordinator->spec(made.id);
  const auto* element = stored.capture()->target.as<TargetSpec::Element>();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->fingerprint.web, locator);
  auto runtime = runtimes.latest(made.id);
  ASSERT_EQ(runtime->targets.size(), 1u);
  EXPECT_EQ(runtime->targets[0], coordinator->spec(made.id)->capture()->target);
  EXPECT_EQ(pinStore().load().value()[0].capture()->target, coordinator->spec(made.id)->capture()->target);
}

TEST_F(PinCoordinatorRuntimeSessionTest, ALocatorArrivingAfterThePinClosedChangesNothing) {
  webElements->onWebLocator.answer(WebLocator{"#send", "https://example.com/mail"});
  webElements->onWebLocator.hold();
  const PinSpec made = coordinator->pin(elementPick(1, ElementHandle{3}), Point(0, 0));
  env.runUntilIdle();
  ASSERT_EQ(webElements->onWebLocator.pendingCount(), 1u);

  coordinator->close(made.id);
  specsChanges.clear();
  env.runUntilIdle();
  webElements->onWebLocator.complete(WebLocator{"#send", "https://example.com/mail"});
  env.runUntilIdle();

  EXPECT_TRUE(specsChanges.empty());
  EXPECT_TRUE(runtimes.latest(made.id)->targets.empty());
}

}  // namespace
}  // namespace zelvora::testing
