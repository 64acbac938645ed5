// A pin runtime following its element or its window while a session runs, on the manual clock.
#include "PinEngine/tests/PinRuntimeFixture.hpp"

namespace zelvora::testing {
namespace {

// The button stands at (300, 200) in the window, at (500, 300) on screen.
const Rect kButtonOnScreen(500, 300, 40, 20);
const Rect kButtonRegion(204, 104, 232, 212);

class PinRuntimeFollowingTests : public PinRuntimeFixture {
 protected:
  ElementFingerprint button;
  std::optional<Rect> buttonFrame = kButtonOnScreen;
  std::vector<runtime::Instant> passes;

  PinRuntimeFollowingTests() {
    button.role = "AXButton";
    button.frameInWindow = Rect(300, 200, 40, 20);
    elements->onFrame.answerWith([this](const ElementHandle&) {
      passes.push_back(env.now());
      return buttonFrame;
    });
  }

  void startFollowing() {
    makeRuntime(captureOf(notes, TargetSpec::element(button)), notes, ElementHandle{5});
    start();
    ASSERT_EQ(startedRegions().back(), kButtonRegion);
    produce(frameOf(kButtonRegion));
    ASSERT_EQ(states().back(), PinState::live);
  }
  std::vector<Rect> updatedRegions() const {
    std::vector<Rect> regions;
    for (const auto& [region] : latestStream()->onUpdate.calls()) regions.push_back(region);
    return regions;
  }
};

TEST_F(PinRuntimeFollowingTests, aSmallMoveMovesTheShownTargetButNotTheCapture) {
  startFollowing();
  buttonFrame = kButtonOnScreen.offsetBy(5, 3);
  env.advance(600ms);
  EXPECT_EQ(shownFrames().back().region, Rect(305, 203, 40, 20));
  EXPECT_TRUE(updatedRegions().empty());
}

TEST_F(PinRuntimeFollowingTests, aFarMoveCapturesTheTargetWithItsMarginAgain) {
  startFollowing();
  buttonFrame = Rect(950, 650, 40, 20);  // at (750, 550) in the window
  env.advance(600ms);
  EXPECT_EQ(shownFrames().size(), 1u) << "the new target lies outside the frames captured so far";
  // The target grown by 96 points, clipped to the window.
  EXPECT_EQ(updatedRegions(), (std::vector<Rect>{Rect(654, 454, 146, 146)}));
}

TEST_F(PinRuntimeFollowingTests, aVanishedElementIsSoughtAgainEveryTwoSecondsAndComesBack) {
  startFollowing();
  // Passes come 0.5 s after the session's start, then 0.18 s apart while frames arrive.
  buttonFrame.reset();
  env.advance(600ms);
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::live, PinState::searching,
                                             PinState::sourceLost}));
  EXPECT_EQ(elements->releasedHandles(), (std::vector<ElementHandle>{{5}}));
  EXPECT_EQ(elements->onFind.callCount(), 1u);

  env.advance(1800ms);
  EXPECT_EQ(elements->onFind.callCount(), 1u) << "no search within 2 s of the last";
  env.advance(200ms);
  EXPECT_EQ(elements->onFind.callCount(), 2u);
  EXPECT_EQ(states().size(), 6u) << "searching, then lost again";

  buttonFrame = kButtonOnScreen.offsetBy(0, 10);
  elements->onFind.answer(ElementCandidate{ElementHandle{6}, button, *buttonFrame});
  const std::size_t shownBefore = shownFrames().size();
  env.advance(2s);
  EXPECT_EQ(states().back(), PinState::live);
  EXPECT_EQ(shownFrames().size(), shownBefore + 1);
  EXPECT_EQ(shownFrames().back().region, Rect(300, 210, 40, 20));
  stopRuntime();
  EXPECT_EQ(elements->releasedHandles(), (std::vector<ElementHandle>{{5}, {6}})) << "stop() gives back the new one";
}

TEST_F(PinRuntimeFollowingTests, hiddenSourcesAreNotFollowedButOnesOnAnotherSpaceAre) {
  startFollowing();
  report(SourceVisibility::hidden);
  const std::size_t before = passes.size();
  env.advance(3s);
  EXPECT_EQ(passes.size(), before);
  report(SourceVisibility::onAnotherSpace);
  env.advance(1s);
  EXPECT_EQ(passes.size(), before + 2);
}

TEST_F(PinRuntimeFollowingTests, passesComeQuicklyWhileFramesArriveAndSlowlyOtherwise) {
  startFollowing();
  env.advance(3s);
  passes.clear();
  for (int frame = 0; frame < 10; ++frame) {
    produce(frameOf(kButtonRegion, std::vector<Rect>{}));
    env.advance(100ms);
  }
  const std::vector<runtime::Instant> whileDrawing = passes;
  ASSERT_GE(whileDrawing.size(), 4u);
  for (std::size_t i = 2; i < whileDrawing.size(); ++i) EXPECT_EQ(whileDrawing[i] - whileDrawing[i - 1], 180ms);

  env.advance(2s);
  passes.clear();
  env.advance(2s);
  ASSERT_EQ(passes.size(), 4u);
  for (std::size_t i = 1; i < passes.size(); ++i) EXPECT_EQ(passes[i] - passes[i - 1], 500ms);
}

TEST_F(PinRuntimeFollowingTests, aResizedWindowIsCapturedExactly) {
  makeRuntime(captureOf(notes, TargetSpec::window()));
  start();
  produce(frameOf(Rect(0, 0, 800, 600)));
  const AppWindow resized = notesWindow(7, Rect(200, 100, 900, 650));
  windows->show({resized});
  env.advance(600ms);
  EXPECT_EQ(updatedRegions(), (std::vector<Rect>{Rect(0, 0, 900, 650)}));
  EXPECT_EQ(runInTest(env, runtime->sourceWindow()).value(), resized);
  env.advance(2s);
  EXPECT_EQ(updatedRegions().size(), 1u) << "captured exactly from then on";
}

TEST_F(PinRuntimeFollowingTests, aPassOverlappingAStopOrAPauseChangesNothingAndKeepsNoHandle) {
  for (const bool pause : {false, true}) {
    events.clear();
    buttonFrame = kButtonOnScreen;
    startFollowing();
    const std::size_t releasedBefore = elements->releasedHandles().size();
    const std::size_t relinquishedBefore = elements->onRelinquishUnused.callCount();
    // The element is lost; the search for it is still out when the runtime stops or pauses.
    buttonFrame.reset();
    elements->onFind.hold();
    elements->onFind.answer(ElementCandidate{ElementHandle{8}, button, kButtonOnScreen});
    env.advance(600ms);
    ASSERT_EQ(elements->onFind.pendingCount(), 1u);
    events.clear();
    if (pause) {
      setPaused(true);
    } else {
      stopRuntime();
    }
    elements->onFind.hold(false);
    env.advance(5s);
    EXPECT_TRUE(events.empty()) << (pause ? "paused" : "stopped");
    const auto released = elements->releasedHandles();
    EXPECT_EQ(std::vector<ElementHandle>(released.begin() + static_cast<std::ptrdiff_t>(releasedBefore), released.end()),
              (std::vector<ElementHandle>{{5}, {8}}));
    EXPECT_GT(elements->onRelinquishUnused.callCount(), relinquishedBefore);
    if (pause) stopRuntime();
  }
}

}  // namespace
}  // namespace zelvora::testing
