// Binding a pin runtime to its source: finding the window and the element, the capture region and
// refresh mode, the failures and their retries, and dropping a window-sized anchor.
#include "PinEngine/tests/PinRuntimeFixture.hpp"

namespace zelvora::testing {
namespace {

using PinRuntimeBindingTests = PinRuntimeFixture;

const Rect kTarget(100, 100, 200, 50);

ElementFingerprint fingerprint(std::string role, Rect frameInWindow) {
  ElementFingerprint element;
  element.role = std::move(role);
  element.frameInWindow = frameInWindow;
  return element;
}

TEST_F(PinRuntimeBindingTests, withoutTheWindowOrAMatchItIsLostAndTriesAgainEveryTwoSeconds) {
  // Another application's window does not match the source identity.
  windows->show({AppWindow(9, 200, std::string("com.example.mail"), "Mail", std::nullopt, Rect(0, 0, 800, 600), true)});
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)), notes);
  start();
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::sourceLost}));
  EXPECT_EQ(windows->onWindows.callCount(), 1u);
  EXPECT_EQ(windows->onWindow.callCount(), 1u) << "the remembered window is asked for first";

  env.advance(1900ms);
  EXPECT_EQ(windows->onWindows.callCount(), 1u);
  env.advance(100ms);
  EXPECT_EQ(windows->onWindows.callCount(), 2u);
  EXPECT_EQ(windows->onWindow.callCount(), 1u) << "once forgotten, the window is sought by its identity";

  // The source comes back under a new number.
  const AppWindow reopened = notesWindow(11);
  windows->show({reopened});
  env.advance(2s);
  ASSERT_EQ(capture->streams().size(), 1u);
  EXPECT_EQ(std::get<0>(capture->onStartCapture.calls().at(0)).id, 11u);
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::sourceLost, PinState::binding}));
  env.advance(10s);
  EXPECT_EQ(windows->onWindows.callCount(), 3u) << "no attempt once bound";
}

TEST_F(PinRuntimeBindingTests, aRememberedWindowStillPresentIsBoundOverABetterMatch) {
  AppWindow renamed = notesWindow(7, Rect(0, 0, 500, 400));
  renamed.title = "Something else";
  const AppWindow perfect = notesWindow(8);
  windows->show({perfect, renamed});
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)), notes);
  start();
  ASSERT_EQ(capture->streams().size(), 1u);
  EXPECT_EQ(std::get<0>(capture->onStartCapture.calls().at(0)), renamed);
  EXPECT_EQ(runInTest(env, runtime->sourceWindow()).value(), renamed) << "the window's current description";
}

TEST_F(PinRuntimeBindingTests, captureFailuresGiveTheirStateAndATryTwoSecondsLater) {
  struct Case {
    CaptureFailure failure;
    PinState state;
  };
  for (const Case& c : {Case{CaptureFailure{CaptureStartError::screenRecordingDenied}, PinState::needsScreenRecording},
                        Case{CaptureFailure{CaptureError::streamFailed}, PinState::sourceLost},
                        Case{CaptureFailure{CaptureError::displayNotFound}, PinState::sourceLost}}) {
    events.clear();
    capture->onStartCapture.answerNext(unexpected(c.failure));
    capture->onStartCapture.answerNext(unexpected(c.failure));
    makeRuntime(captureOf(notes, TargetSpec::fixedRegion(kTarget)));
    const std::size_t callsBefore = capture->onStartCapture.callCount();
    start();
    EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, c.state}));
    env.advance(2s);
    EXPECT_EQ(capture->onStartCapture.callCount(), callsBefore + 2);
    EXPECT_EQ(states().size(), 2u) << "a second failure of the same kind publishes nothing";
    env.advance(2s);
    EXPECT_EQ(states().back(), PinState::binding) << "the third try binds";
    stopRuntime();
  }
}

TEST_F(PinRuntimeBindingTests, aTargetOutsideTheWindowIsOutOfViewAndTriedAgain) {
  makeRuntime(captureOf(notes, TargetSpec::fixedRegion(Rect(900, 700, 50, 50))));
  start();
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::outOfView}));
  env.advance(2s);
  EXPECT_EQ(windows->onWindow.callCount(), 1u);
  EXPECT_EQ(windows->onWindows.callCount(), 1u);
  EXPECT_TRUE(capture->streams().empty());
  EXPECT_EQ(resolved.size(), 2u);
}

TEST_F(PinRuntimeBindingTests, aDesktopWidgetIsCapturedPeriodicallyEvenWhenLive) {
  for (const bool widget : {false, true}) {
    const AppWindow window(21, 300, std::string(AppWindow::desktopWidgetBundleID), "Widgets", std::nullopt,
                           Rect(0, 0, 300, 300), true, widget);
    windows->show({window});
    CaptureSpec spec = captureOf(window, TargetSpec::window());
    spec.refresh = RefreshMode::live;
    makeRuntime(spec);
    start();
    EXPECT_EQ(std::get<2>(capture->onStartCapture.calls().back()), widget ? RefreshMode::periodic : RefreshMode::live);
    stopRuntime();
  }
}

TEST_F(PinRuntimeBindingTests, captureRegionsAreAColumnWhileTextMayBeFollowedAndAMarginOtherwise) {
  const TextAnchor anchor{"Groceries", Rect(100, 90, 80, 16)};
  struct Case {
    const char* name;
    TargetSpec target;
    bool followsContent;
    bool withRecognizer;
    Rect expected;
  };
  const std::vector<Case> cases{
      {"fixed, following, recogniser", TargetSpec::fixedRegion(kTarget), true, true, Rect(4, 0, 392, 600)},
      {"text-anchored, recogniser", TargetSpec::textAnchored(anchor, kTarget), false, true, Rect(4, 0, 392, 600)},
      {"fixed, not following", TargetSpec::fixedRegion(kTarget), false, true, Rect(4, 4, 392, 242)},
      {"fixed, following, no recogniser", TargetSpec::fixedRegion(kTarget), true, false, Rect(4, 4, 392, 242)},
      {"text-anchored, no recogniser", TargetSpec::textAnchored(anchor, kTarget), false, false, Rect(4, 4, 392, 242)},
      {"near the corner", TargetSpec::fixedRegion(Rect(10, 10, 50, 50)), false, false, Rect(0, 0, 156, 156)},
  };
  for (const Case& c : cases) {
    CaptureSpec spec = captureOf(notes, c.target);
    spec.followsContent = c.followsContent;
    makeRuntime(spec, std::nullopt, std::nullopt, false, c.withRecognizer);
    start();
    EXPECT_EQ(startedRegions().back(), c.expected) << c.name;
    stopRuntime();
  }
}

TEST_F(PinRuntimeBindingTests, anElementIsFoundByItsFingerprintAndItsFrameGivesTheTarget) {
  const ElementFingerprint button = fingerprint("AXButton", Rect(10, 10, 40, 20));
  elements->onFind.answer(ElementCandidate{ElementHandle{5}, button, Rect(230, 150, 40, 20)});
  elements->onFrame.answer(Rect(230, 150, 40, 20));
  makeRuntime(captureOf(notes, TargetSpec::element(button)));
  start();
  ASSERT_EQ(capture->streams().size(), 1u);
  EXPECT_EQ(std::get<1>(elements->onFind.calls().at(0)), notes);
  EXPECT_EQ(std::get<0>(elements->onFrame.calls().at(0)), ElementHandle{5});
  // The element at (30, 50) in the window, with 96 points around it, clipped.
  EXPECT_EQ(startedRegions().at(0), Rect(0, 0, 166, 166));
}

TEST_F(PinRuntimeBindingTests, aMissingElementOrItsUnreadableFrameLosesTheSource) {
  const ElementFingerprint button = fingerprint("AXButton", Rect(10, 10, 40, 20));
  makeRuntime(captureOf(notes, TargetSpec::element(button)));
  start();
  EXPECT_EQ(states(), (std::vector<PinState>{PinState::binding, PinState::sourceLost}));
  EXPECT_TRUE(elements->releasedHandles().empty());

  // Found, but its frame cannot be read: the new handle goes back at once.
  elements->onFind.answer(ElementCandidate{ElementHandle{6}, button, Rect(230, 150, 40, 20)});
  env.advance(2s);
  EXPECT_EQ(elements->releasedHandles(), (std::vector<ElementHandle>{{6}}));
  EXPECT_EQ(states().back(), PinState::sourceLost);
  EXPECT_TRUE(capture->streams().empty());

  elements->onFrame.answer(Rect(230, 150, 40, 20));
  env.advance(2s);
  EXPECT_EQ(capture->streams().size(), 1u);
  EXPECT_EQ(states().back(), PinState::binding);
}

TEST_F(PinRuntimeBindingTests, aWindowSizedAnchorBecomesAFixedRegionReportedOnce) {
  const ElementFingerprint wholeWindow = fingerprint("AXGroup", Rect(0, 0, 800, 600));
  const TargetSpec anchored = TargetSpec::anchoredRegion(wholeWindow, Rect(20, 30, 100, 50));
  makeRuntime(captureOf(notes, anchored), notes, ElementHandle{9});
  start();

  ASSERT_EQ(refinements.size(), 1u);
  EXPECT_EQ(refinements[0], CaptureRefinement::droppedWindowSizedAnchor(TargetSpec::fixedRegion(Rect(20, 30, 100, 50))));
  EXPECT_EQ(elements->releasedHandles(), (std::vector<ElementHandle>{{9}}));
  EXPECT_EQ(elements->onRelinquishUnused.callCount(), 1u);
  EXPECT_EQ(elements->onFind.callCount(), 0u) << "a fixed region needs no element";
  EXPECT_EQ(startedRegions().at(0), Rect(0, 0, 216, 176));

  // The next session binds the fixed region without reporting again.
  latestStream()->frames().close();
  env.runUntilIdle();
  EXPECT_EQ(capture->streams().size(), 2u);
  EXPECT_EQ(refinements.size(), 1u);
}

}  // namespace
}  // namespace zelvora::testing
