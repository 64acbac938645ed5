// The pin runtime's lifecycle: start, stop, pause and resume, and the published state.
#include "PinEngine/tests/PinRuntimeFixture.hpp"

namespace zelvora::testing {
namespace {

using PinRuntimeLifecycleTests = PinRuntimeFixture;

const Rect kTarget(100, 100, 200, 50);

TEST_F(PinRuntimeLifecycleTests, createdPausedPublishesBindingOnceAndBindsOnlyWhenResumed) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)), std::nullopt, std::nullopt, /*paused=*/true);
  env.runUntilIdle();
  EXPECT_TRUE(events.empty()) << "nothing before start()";

  start();
  start();
  env.advance(5s);
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding}));
  EXPECT_EQ(windows->onWindows.callCount(), 0u);
  EXPECT_TRUE(capture->streams().empty());

  setPaused(false);
  ASSERT_EQ(capture->streams().size(), 1u);
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding})) << "the session's binding is already published";
  ASSERT_EQ(resolved.size(), 1u);
  EXPECT_EQ(resolved[0].id, notes.id);
}

TEST_F(PinRuntimeLifecycleTests, startOnAStoppedRuntimeDoesNothing) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
  stopRuntime();
  start();
  setPaused(true);
  setPaused(false);
  env.advance(5s);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(windows->onWindows.callCount(), 0u);
  EXPECT_EQ(elements->onRelinquishUnused.callCount(), 1u) << "stop() gives back what no search needs";
}

TEST_F(PinRuntimeLifecycleTests, stopWhileStartCaptureIsPendingStopsTheStreamThatArrives) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
  capture->onStartCapture.hold();
  start();
  ASSERT_EQ(capture->onStartCapture.pendingCount(), 1u);
  const std::size_t eventsBeforeStop = events.size();

  stopRuntime();
  // The pending start answers after stop() returned (the fake answers once its caller gives up).
  env.advance(10s);

  ASSERT_EQ(capture->streams().size(), 1u);
  EXPECT_TRUE(stream(0)->isStopped()) << "the stream that arrives late is stopped at once";
  EXPECT_EQ(events.size(), eventsBeforeStop) << "nothing is published after stop()";
  EXPECT_EQ(capture->onStartCapture.callCount(), 1u) << "no attempt after stop()";
}

TEST_F(PinRuntimeLifecycleTests, pausingInASessionStopsTheStreamWithoutAStateAndResumingRebinds) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
  start();
  produce(frameOf(Rect(4, 4, 392, 242)));
  ASSERT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::live}));

  setPaused(true);
  EXPECT_TRUE(stream(0)->isStopped());
  EXPECT_EQ(states().size(), 2u) << "pausing publishes nothing";
  setPaused(true);
  env.advance(5s);
  EXPECT_EQ(capture->streams().size(), 1u) << "no binding while paused";

  setPaused(false);
  ASSERT_EQ(capture->streams().size(), 2u);
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::live, PinState::binding}));
  setPaused(false);
  EXPECT_EQ(capture->streams().size(), 2u) << "resuming again changes nothing";
}

TEST_F(PinRuntimeLifecycleTests, resumingBeforeTheFirstFrameRepublishesNothing) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
  start();
  setPaused(true);
  setPaused(false);
  EXPECT_EQ(capture->streams().size(), 2u);
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding}));
}

TEST_F(PinRuntimeLifecycleTests, sourceWindowAnswersTheLastResolvedWindow) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
  EXPECT_EQ(runInTest(env, runtime->sourceWindow()).value(), std::nullopt);
  start();
  EXPECT_EQ(runInTest(env, runtime->sourceWindow()).value(), notes);
}

TEST_F(PinRuntimeLifecycleTests, stopGivesBackTheHeldElementHandle) {
  ElementFingerprint button;
  button.role = "AXButton";
  button.frameInWindow = Rect(10, 10, 40, 20);
  elements->onFrame.answer(Rect(210, 110, 40, 20));
  makeRuntime(captureOf(notes, TargetSpec::element(button)), notes, ElementHandle{42});
  start();
  ASSERT_EQ(capture->streams().size(), 1u);

  stopRuntime();
  EXPECT_TRUE(stream(0)->isStopped());
  EXPECT_EQ(elements->releasedHandles(), (std::vector<ElementHandle>{{42}}));
  EXPECT_GE(elements->onRelinquishUnused.callCount(), 1u);
}

TEST_F(PinRuntimeLifecycleTests, aRuntimeDroppedWithoutStopGivesBackItsCaptureAndHandle) {
  ElementFingerprint button;
  button.role = "AXButton";
  elements->onFrame.answer(Rect(210, 110, 40, 20));
  makeRuntime(captureOf(notes, TargetSpec::element(button)), notes, ElementHandle{42});
  start();
  ASSERT_EQ(capture->streams().size(), 1u);

  runtime.reset();
  env.runUntilIdle();
  EXPECT_TRUE(stream(0)->isStopped());
  EXPECT_EQ(elements->releasedHandles(), (std::vector<ElementHandle>{{42}}));
}

}  // namespace
}  // namespace zelvora::testing
