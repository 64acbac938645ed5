// A pin runtime's session: frames turned live and cropped to the target, what is sent on, source
// visibility, and the end of the frame stream.
#include "PinEngine/tests/PinRuntimeFixture.hpp"

namespace zelvora::testing {
namespace {

using PinRuntimeFrameTests = PinRuntimeFixture;

const Rect kTarget(100, 100, 200, 50);
const Rect kRegion(4, 4, 392, 242);

class PinRuntimeSessionTests : public PinRuntimeFixture {
 protected:
  void SetUp() override {
    makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
    start();
    ASSERT_EQ(capture->streams().size(), 1u);
  }
  void goLive() {
    produce(frameOf(kRegion));
    ASSERT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::live}));
  }
};

TEST_F(PinRuntimeSessionTests, theFirstFrameGoesLiveAndIsShownCroppedToTheTarget) {
  produce(frameOf(kRegion, std::vector<Rect>{}));
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::live}));
  const auto shown = shownFrames();
  ASSERT_EQ(shown.size(), 1u) << "a new target is shown even when nothing changed";
  EXPECT_EQ(shown[0].region, kTarget);
  EXPECT_EQ(shown[0].crop, Rect(96, 96, 200, 50)) << "the target's pixels within the captured region";
}

TEST_F(PinRuntimeSessionTests, laterFramesAreSentOnlyWhenTheTargetMayHaveChanged) {
  goLive();
  struct Case {
    const char* name;
    std::optional<std::vector<Rect>> changes;
    bool sent;
  };
  const std::vector<Case> cases{
      {"nothing changed", std::vector<Rect>{}, false},
      {"changes outside the target", std::vector<Rect>{Rect(4, 4, 50, 50), Rect(320, 100, 20, 20)}, false},
      {"a change touching the target", std::vector<Rect>{Rect(290, 140, 20, 20)}, true},
      {"no change information", std::nullopt, true},
  };
  for (const Case& c : cases) {
    const std::size_t before = shownFrames().size();
    produce(frameOf(kRegion, c.changes));
    EXPECT_EQ(shownFrames().size(), before + (c.sent ? 1 : 0)) << c.name;
  }
  EXPECT_EQ(states().size(), 2u);
}

TEST_F(PinRuntimeSessionTests, hiddenSourcesKeepTheirFrameUntilVisibleAgain) {
  goLive();
  report(SourceVisibility::hidden);
  EXPECT_EQ(states().back(), PinState::sourceHidden);
  const std::size_t shownBefore = shownFrames().size();
  produce(frameOf(kRegion, std::vector<Rect>{kTarget}));
  EXPECT_EQ(shownFrames().size(), shownBefore) << "nothing is shown while hidden";

  report(SourceVisibility::visible);
  EXPECT_EQ(states().back(), PinState::live) << "tracking stayed live all along";
  EXPECT_EQ(shownFrames().size(), shownBefore + 1) << "the kept frame is shown at once";

  report(SourceVisibility::visible);
  EXPECT_EQ(states().size(), 4u) << "an unchanged state is not published again";
}

TEST_F(PinRuntimeSessionTests, visibilityIsPublishedThroughTheTrackingState) {
  goLive();
  struct Case {
    SourceVisibility visibility;
    bool keepsDrawing;
    PinState published;
  };
  for (const Case& c : {Case{SourceVisibility::notDrawing, false, PinState::sourceNotDrawing},
                        Case{SourceVisibility::onAnotherSpace, false, PinState::sourceHidden},
                        Case{SourceVisibility::onAnotherSpace, true, PinState::live},
                        Case{SourceVisibility::hidden, true, PinState::sourceHidden}}) {
    report(SourceVisibility::visible);
    keepsDrawing = c.keepsDrawing;
    report(c.visibility);
    EXPECT_EQ(states().back(), c.published);
  }
}

TEST_F(PinRuntimeSessionTests, anotherSpaceWithoutAKnownWindowIsHidden) {
  // Pausing keeps the last visibility, so failed attempts afterwards show through it.
  goLive();
  keepsDrawing = true;
  report(SourceVisibility::onAnotherSpace);
  EXPECT_EQ(states().back(), PinState::live);
  setPaused(true);
  windows->show({});
  setPaused(false);
  EXPECT_EQ(states().back(), PinState::sourceHidden) << "sourceLost seen through onAnotherSpace, no window known";
}

TEST_F(PinRuntimeSessionTests, theEndOfTheStreamPublishesOneSourceLostAndRebinds) {
  goLive();
  stream(0)->frames().close();
  env.runUntilIdle();
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::live, PinState::sourceLost,
                                             PinState::binding}));
  EXPECT_TRUE(stream(0)->isStopped());
  ASSERT_EQ(capture->streams().size(), 2u);
  produce(frameOf(kRegion, std::vector<Rect>{}));
  EXPECT_EQ(states().back(), PinState::live);
  EXPECT_EQ(shownFrames().size(), 2u);
}

TEST_F(PinRuntimeFrameTests, theEndOfTheStreamAfterAStopOrAPausePublishesNothing) {
  for (const bool pause : {false, true}) {
    makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
    start();
    produce(frameOf(kRegion));
    ASSERT_EQ(states().back(), PinState::live);
    events.clear();
    const auto ending = latestStream();
    const std::size_t startsBefore = capture->onStartCapture.callCount();
    // The session's end waits in stopping its stream while the runtime is stopped or paused.
    ending->onStop.hold();
    ending->frames().close();
    env.runUntilIdle();
    ASSERT_EQ(ending->onStop.pendingCount(), 1u);
    if (pause) {
      setPaused(true);
    } else {
      stopRuntime();
    }
    ASSERT_TRUE(ending->onStop.complete(Done{}));
    env.advance(5s);
    EXPECT_TRUE(events.empty()) << (pause ? "paused" : "stopped");
    EXPECT_EQ(capture->onStartCapture.callCount(), startsBefore) << "no binding";
    if (pause) stopRuntime();
  }
}

TEST_F(PinRuntimeFrameTests, aWindowTargetShowsWhatTheFrameCoversOfIt) {
  makeRuntime(captureOf(notes, TargetSpec::window()));
  start();
  EXPECT_EQ(startedRegions().at(0), Rect(0, 0, 800, 600));
  produce(frameOf(Rect(0, 0, 800, 300)));
  const auto shown = shownFrames();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].region, Rect(0, 0, 800, 300));
  EXPECT_EQ(shown[0].crop, Rect(0, 0, 800, 300));
}

TEST_F(PinRuntimeFrameTests, aTargetOutsideTheFrameIsNotShownButKept) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
  start();
  produce(frameOf(Rect(400, 400, 100, 100)));
  EXPECT_EQ(states().back(), PinState::live);
  EXPECT_TRUE(shownFrames().empty());
}

}  // namespace
}  // namespace zelvora::testing
