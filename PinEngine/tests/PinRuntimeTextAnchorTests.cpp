// A pin runtime following text: picking an anchor line for a fixed region and relocating it as the
// text scrolls, with a fake recogniser whose answers the test releases.
#include "PinEngine/tests/PinRuntimeFixture.hpp"

namespace zelvora::testing {
namespace {

const Rect kRegion(100, 100, 200, 50);
const Rect kColumn(4, 0, 392, 600);

// Recognised lines of a list, scrolled up by `scroll` points.
std::vector<RecognizedText> listLines(double scroll, const char* second = "Milk and eggs") {
  return {RecognizedText{"Shopping list", Rect(104, 104 - scroll, 120, 16)},
          RecognizedText{second, Rect(104, 124 - scroll, 120, 16)},
          RecognizedText{"Bread and butter", Rect(104, 300 - scroll, 140, 16)}};
}
const TextAnchor kAnchor{"Shopping list", Rect(104, 104, 120, 16)};

class PinRuntimeTextAnchorTests : public PinRuntimeFixture {
 protected:
  PinRuntimeTextAnchorTests() { recognizer->onRecognize.hold(); }

  void startFollowingText(ChangeAlert alert = ChangeAlert::off()) {
    CaptureSpec spec = captureOf(notes, TargetSpec::fixedRegion(kRegion));
    spec.followsContent = true;
    spec.alert = alert;
    makeRuntime(spec, std::nullopt, std::nullopt, false, /*withRecognizer=*/true);
    start();
    ASSERT_EQ(startedRegions().back(), kColumn);
  }
  // Starts following text and picks the anchor from the first frame.
  void anchor(ChangeAlert alert = ChangeAlert::off()) {
    startFollowingText(alert);
    produce(frameOf(kColumn));
    recognize(listLines(0));
    ASSERT_EQ(refinements.size(), 1u);
  }
  // Releases the oldest recognition held with these lines.
  void recognize(std::vector<RecognizedText> lines) {
    ASSERT_TRUE(recognizer->onRecognize.complete(std::move(lines)));
    env.runUntilIdle();
  }
  // A frame of the column whose text moved, a moment later.
  void scrollFrame() {
    env.advance(100ms);
    produce(frameOf(kColumn, std::vector<Rect>{Rect(100, 0, 200, 400)}));
  }
  std::vector<Rect> updatedRegions() const {
    std::vector<Rect> regions;
    for (const auto& [region] : latestStream()->onUpdate.calls()) regions.push_back(region);
    return regions;
  }
};

TEST_F(PinRuntimeTextAnchorTests, aClearLineAnchorsTheRegionAndKeepsTheColumn) {
  startFollowingText();
  produce(frameOf(kColumn));
  ASSERT_EQ(recognizer->onRecognize.callCount(), 1u);
  EXPECT_EQ(std::get<1>(recognizer->onRecognize.calls()[0]), kColumn) << "the whole captured column is read";
  EXPECT_EQ(shownFrames().size(), 1u) << "the frame is shown while the pick runs";
  recognize(listLines(0));

  EXPECT_EQ(refinements, (std::vector<CaptureRefinement>{CaptureRefinement::anchored(
                             TargetSpec::textAnchored(kAnchor, kRegion))}));
  EXPECT_TRUE(updatedRegions().empty());
  produce(frameOf(kColumn, std::vector<Rect>{Rect(350, 500, 10, 10)}));
  EXPECT_EQ(recognizer->onRecognize.callCount(), 1u) << "picked once";
}

TEST_F(PinRuntimeTextAnchorTests, noUsableTextIsReportedOnceAndShrinksTheCapture) {
  startFollowingText();
  produce(frameOf(kColumn));
  recognize({RecognizedText{"12:30", Rect(104, 104, 40, 16)}});
  EXPECT_EQ(refinements, (std::vector<CaptureRefinement>{CaptureRefinement::noAnchor()}));
  std::size_t notices = 0;
  for (const PinEvent& event : events) notices += std::holds_alternative<PinEvent::Notice>(event.value) ? 1 : 0;
  EXPECT_EQ(notices, 1u);
  EXPECT_EQ(updatedRegions(), (std::vector<Rect>{Rect(4, 4, 392, 242)}));

  for (int frame = 0; frame < 3; ++frame) produce(frameOf(kColumn));
  EXPECT_EQ(recognizer->onRecognize.callCount(), 1u);
  EXPECT_EQ(refinements.size(), 1u);
}

TEST_F(PinRuntimeTextAnchorTests, aScrollMovesTheTargetWithItsAnchorAndShowsTheFrameAfterwards) {
  anchor();
  const std::size_t shownBefore = shownFrames().size();
  scrollFrame();
  ASSERT_EQ(recognizer->onRecognize.callCount(), 2u);
  EXPECT_EQ(shownFrames().size(), shownBefore) << "not shown before the target is placed";

  recognize(listLines(30));
  ASSERT_GT(shownFrames().size(), shownBefore);
  EXPECT_EQ(shownFrames().back().region, Rect(100, 70, 200, 50));
  EXPECT_EQ(states().back(), PinState::live);

  // The anchor is found where it was last seen, not where it was picked.
  scrollFrame();
  recognize(listLines(50));
  EXPECT_EQ(shownFrames().back().region, Rect(100, 50, 200, 50));
}

TEST_F(PinRuntimeTextAnchorTests, scrollsDuringARelocationGiveOneCatchUpOnTheNewestFrame) {
  anchor();
  scrollFrame();
  scrollFrame();
  scrollFrame();
  const double newest = env.wallNow().time_since_epoch().count();  // the last frame's timestamp
  ASSERT_EQ(recognizer->onRecognize.callCount(), 2u) << "one recognition at a time";

  recognize(listLines(10));
  ASSERT_EQ(recognizer->onRecognize.callCount(), 3u);
  EXPECT_EQ(std::get<0>(recognizer->onRecognize.calls()[2]).timestamp, newest);
  recognize(listLines(30));
  env.advance(5s);
  EXPECT_EQ(recognizer->onRecognize.callCount(), 3u);
  EXPECT_EQ(shownFrames().back().region, Rect(100, 70, 200, 50));
}

TEST_F(PinRuntimeTextAnchorTests, anAnchorScrolledOutIsOutOfViewAndSoughtAtMostEveryTwoSeconds) {
  anchor();
  scrollFrame();
  recognize({RecognizedText{"Bread and butter", Rect(104, 40, 140, 16)}});
  EXPECT_EQ(states().back(), PinState::outOfView);
  const std::size_t shownBefore = shownFrames().size();

  for (int frame = 0; frame < 18; ++frame) scrollFrame();  // 1.8 s of frames
  EXPECT_EQ(recognizer->onRecognize.callCount(), 2u);
  EXPECT_EQ(shownFrames().size(), shownBefore) << "nothing is shown while out of view";
  scrollFrame();
  scrollFrame();
  ASSERT_EQ(recognizer->onRecognize.callCount(), 3u);

  recognize(listLines(20));
  EXPECT_EQ(states().back(), PinState::live);
  EXPECT_EQ(shownFrames().back().region, Rect(100, 80, 200, 50));
}

TEST_F(PinRuntimeTextAnchorTests, aTextChangeCountsOnlyWithChangeInformationAndOtherTexts) {
  struct Case {
    const char* name;
    bool changeInformation;
    const char* secondLine;
    bool counts;
  };
  for (const Case& c : {Case{"other text", true, "Milk and honey", true},
                        Case{"same text", true, "Milk and eggs", false},
                        Case{"no change information", false, "Milk and honey", false}}) {
    events.clear();
    anchor(ChangeAlert::onChange());
    env.advance(4s);
    if (c.changeInformation) {
      scrollFrame();
    } else {
      produce(frameOf(kColumn));
    }
    recognize(listLines(0, c.secondLine));
    EXPECT_EQ(activities().size(), c.counts ? 1u : 0u) << c.name;
    stopRuntime();
    refinements.clear();
  }
}

TEST_F(PinRuntimeTextAnchorTests, aResizedWindowGetsItsColumnAtTheNextRelocation) {
  anchor();
  windows->show({notesWindow(7, Rect(200, 100, 800, 700))});
  env.advance(5s);
  EXPECT_TRUE(updatedRegions().empty()) << "fixed and text targets are not polled";
  scrollFrame();
  recognize(listLines(0));
  EXPECT_EQ(updatedRegions(), (std::vector<Rect>{Rect(4, 0, 392, 700)}));
}

TEST_F(PinRuntimeTextAnchorTests, withoutARecogniserNothingIsPickedOrRelocated) {
  CaptureSpec spec = captureOf(notes, TargetSpec::textAnchored(kAnchor, kRegion));
  makeRuntime(spec);
  start();
  produce(frameOf(Rect(4, 4, 392, 242)));
  scrollFrame();
  EXPECT_EQ(recognizer->onRecognize.callCount(), 0u);
  EXPECT_EQ(shownFrames().size(), 2u) << "a changed frame is shown where the target was last placed";
  EXPECT_EQ(shownFrames().back().region, kRegion);
}

}  // namespace
}  // namespace zelvora::testing
