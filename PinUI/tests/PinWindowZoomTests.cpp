#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PinUI/tests/PinWindowMotionFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;
using ui::EventPhase;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

Point topLeft(const Rect& frame) { return Point{frame.minX(), frame.maxY()}; }

PinSpec zoomed(PinSpec spec, double zoom) {
  spec.display.setZoom(zoom);
  return spec;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void zoomStep(PinWindowController& pin, double delta, PinZoomPhase phase, Point anchor = {160, 620}) {
  pin.content()->onZoom()(PinZoomInput{delta, anchor, phase});
}

}  // namespace

// --- Sessions ---

TEST(PinWindowZoom, APinchStartsItsSessionAtTheFirstStepThatChangesSomething) {
  PinMotionFixture f;
  auto pin = f.open(at(zoomed(capturePin(), 0.5), {100, 700}));
  ASSERT_EQ(pin->frame(), (Rect{100, 640, 120, 60}));
  f.pinch({160, 670}, 0, EventPhase::began);
  EXPECT_FALSE(pin->zoomSession());
  EXPECT_TRUE(f.motion->diagnostics.empty());

  f.pinch({160, 670}, 0.031, EventPhase::began);
  ASSERT_TRUE(pin->zoomSession());
  EXPECT_EQ(f.motion->diagnostics,
            std::vector<std::string>{"session start zoom=0.500 frame=120x60 content=240x120 phase=began delta=0.0310"});
}

TEST(PinWindowZoom, WheelNotchesWithinTheDelayGiveOneCommitScaledAboutTheFirstAnchor) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), {100, 700}));
  f.wheelNotch({220, 640});
  EXPECT_EQ(pin->frame(), (Rect{94, 577, 252, 126}));
  f.test.advance(100ms);
  f.wheelNotch({150, 600});
  f.test.advance(100ms);
  f.wheelNotch({300, 690});
  EXPECT_EQ(pin->frame(), (Rect{81, 571, 278, 139})) << "1.05 cubed about (220, 640), not the later pointers";
  f.test.advance(299ms);
  EXPECT_TRUE(f.motion->zoomCommits.empty());
  f.test.advance(1ms);
  ASSERT_EQ(f.motion->zoomCommits.size(), 1u);
  EXPECT_NEAR(f.motion->zoomCommits[0].zoom, 1.157625, 1e-9);
  EXPECT_EQ(f.motion->zoomCommits[0].origin, (Point{81, 710}));
  EXPECT_EQ(pin->spec().display.origin(), (Point{81, 710}));
  EXPECT_FALSE(pin->zoomSession());
}

TEST(PinWindowZoom, ZoomingInAtTheLimitCommitsNothing) {
  PinMotionFixture f;
  auto pin = f.open(at(zoomed(capturePin(), 1.5), {100, 700}));
  f.pinch({200, 650}, 0.1, EventPhase::began);
  EXPECT_EQ(pin->frame(), (Rect{100, 520, 360, 180}));
  f.test.advance(300ms);
  EXPECT_EQ(f.motion->diagnostics.back(), "commit changed=false zoom=1.500 frame=360x180");
  EXPECT_TRUE(f.motion->performed.empty());
}

TEST(PinWindowZoom, AnEndedStepAppliesItsDeltaAndCommitsAtOnce) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), {100, 700}));
  f.pinch({160, 620}, 0, EventPhase::ended);
  EXPECT_TRUE(f.motion->diagnostics.empty()) << "an end without a session and without a step";
  f.pinch({160, 620}, 0.1, EventPhase::began);
  f.pinch({160, 620}, 0.1, EventPhase::ended);
  ASSERT_EQ(f.motion->zoomCommits.size(), 1u);
  EXPECT_NEAR(f.motion->zoomCommits[0].zoom, std::exp(0.2), 1e-9);
  EXPECT_EQ(f.motion->diagnostics.back(), "commit changed=true zoom=1.221 frame=293x147");
  f.test.advance(1s);
  EXPECT_EQ(f.motion->zoomCommits.size(), 1u);
}

// --- Refusals, deferrals and what commits first ---

TEST(PinWindowZoom, AnExpandedOrChallengedWebPinRefusesToZoomAndDropsTheSession) {
  struct Case {
    bool expanded;
    std::optional<Size> verification;
    std::string diagnostic;
  };
  const std::vector<Case> cases = {
      {true, std::nullopt, "blocked canZoom=false expanded=true verifying=false"},
      {false, Size{500, 700}, "blocked canZoom=false expanded=false verifying=true"},
  };
  for (const Case& c : cases) {
    PinMotionFixture f;
    auto pin = f.open(at(webPin("https://example.com"), {100, 700}));
    auto& view = *f.webViews[0];
    zoomStep(*pin, 0.1, PinZoomPhase::began);
    ASSERT_TRUE(pin->zoomSession());
    view.expanded = c.expanded;
    view.verificationSize = c.verification;
    view.calls.clear();
    zoomStep(*pin, 0.1, PinZoomPhase::changed);
    EXPECT_EQ(f.motion->diagnostics.back(), c.diagnostic);
    EXPECT_FALSE(pin->zoomSession());
    EXPECT_EQ(view.calls, std::vector<std::string>{"endInteractiveZoom"});
    f.test.advance(1s);
    EXPECT_TRUE(f.motion->zoomCommits.empty()) << c.diagnostic;
  }
}

TEST(PinWindowZoom, AWebContentSizeDuringAZoomWaitsForTheCommitAndTheLastOneWins) {
  PinMotionFixture f;
  f.runtime.makeWebContent = FakeWebPinContent::maker(f.webViews, {240, 120});
  auto pin = f.open(at(webPin("https://example.com"), {100, 700}));
  auto& view = *f.webViews[0];
  zoomStep(*pin, 0.1, PinZoomPhase::began);
  EXPECT_EQ(view.calls.back(), "setZoom:interactive");
  const Rect zooming = pin->frame();
  view.reportContentSize({300, 150});
  view.reportContentSize({280, 140});
  EXPECT_TRUE(contains(f.motion->diagnostics, "contentSize deferred during zoom 240x120\u2192300x150"));
  EXPECT_TRUE(contains(f.motion->diagnostics, "contentSize deferred during zoom 240x120\u2192280x140"));
  EXPECT_EQ(pin->frame(), zooming);
  EXPECT_EQ(pin->contentSize(), (Size{240, 120}));
  f.test.advance(300ms);
  EXPECT_EQ(pin->contentSize(), (Size{280, 140}));
  EXPECT_EQ(pin->frame().size, (Size{309, 155})) << "280 x 140 at e^0.1";
  EXPECT_EQ(view.calls.back(), "endInteractiveZoom");
}

TEST(PinWindowZoom, ADragStepOrAScreenReconciliationCommitsARunningZoomFirst) {
  struct Case {
    const char* name;
    std::function<void(PinWindowController&)> interrupt;
  };
  const std::vector<Case> cases = {
      {"drag step", [](PinWindowController& pin) { pin.content()->onDrag()({300, 300}, true); }},
      {"screen reconciliation", [](PinWindowController& pin) { pin.reconcileScreenPlacement(); }},
  };
  for (const Case& c : cases) {
    PinMotionFixture f;
    auto pin = f.open(at(capturePin(), {100, 700}));
    zoomStep(*pin, 0.1, PinZoomPhase::began);
    c.interrupt(*pin);
    EXPECT_EQ(f.motion->zoomCommits.size(), 1u) << c.name;
    EXPECT_FALSE(pin->zoomSession()) << c.name;
  }
}

TEST(PinWindowZoom, AFrameOfAnotherSizeDropsTheSessionButNotItsCommit) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), {100, 700}));
  zoomStep(*pin, 0.1, PinZoomPhase::began);
  pin->show(frameOfRegion({300, 100}));
  EXPECT_FALSE(pin->zoomSession());
  f.test.advance(300ms);
  EXPECT_EQ(f.motion->zoomCommits.size(), 1u);
}

// --- Pinches the application intercepted ---

TEST(PinWindowZoom, AnInterceptedPinchDropsANaNStepButStillEndsTheGesture) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), {100, 700}));
  f.test.pointer().setLocation({160, 620});
  pin->handleInterceptedMagnify(notANumber, GesturePhase::changed);
  EXPECT_FALSE(pin->zoomSession());
  EXPECT_TRUE(f.motion->diagnostics.empty());
  pin->handleInterceptedMagnify(0.1, GesturePhase::began);
  ASSERT_TRUE(pin->zoomSession());
  EXPECT_EQ(pin->zoomSession()->anchor, (Point{160, 620})) << "the pointer";
  pin->handleInterceptedMagnify(notANumber, GesturePhase::ended);
  EXPECT_FALSE(pin->zoomSession());
  EXPECT_EQ(f.motion->zoomCommits.size(), 1u);
}

TEST(PinWindowZoom, AnInterceptedPinchOverAWebPinGoesToItsViewAsATap) {
  PinMotionFixture f;
  auto pin = f.open(webPin("https://example.com"));
  f.webViews[0]->calls.clear();
  pin->handleInterceptedMagnify(0.2, GesturePhase::changed);
  EXPECT_EQ(f.webViews[0]->calls, std::vector<std::string>{"handleMagnify:tap"});
  EXPECT_FALSE(pin->zoomSession());
}

TEST(PinWindowZoom, OnlyAShownPinThatTakesTheMouseAcceptsPointerGestures) {
  struct Case {
    const char* name;
    std::function<void(PinWindowController&)> change;
    bool accepts;
  };
  const std::vector<Case> cases = {
      {"shown", [](PinWindowController&) {}, true},
      {"hidden", [](PinWindowController& pin) { pin.setVisible(false); }, false},
      {"click-through",
       [](PinWindowController& pin) {
         PinSpec spec = pin.spec();
         spec.display.clickThrough = true;
         pin.apply(spec);
       },
       false},
  };
  for (const Case& c : cases) {
    PinMotionFixture f;
    auto pin = f.open(at(capturePin(), {100, 700}));
    c.change(*pin);
    EXPECT_EQ(pin->acceptsPointerGestures(), c.accepts) << c.name;
  }
}

// A spec that arrives mid-gesture (a save of the old place, say) neither snaps the panel back nor
// takes its zoom: the panel stays where the gesture has it, and the spec takes that place.
TEST(PinWindowZoom, ASpecArrivingDuringAZoomKeepsThePanelsCurrentTopLeft) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), {100, 700}));
  f.pinch({160, 670}, 0.1, EventPhase::began);
  ASSERT_TRUE(pin->zoomSession());
  const Point during = topLeft(pin->frame());
  ASSERT_NE(during, (Point{100, 700})) << "the gesture moved the panel";
  PinSpec incoming = pin->spec();
  incoming.display.setOrigin({300, 300});
  incoming.display.setZoom(1);
  incoming.display.opacity = Opacity::medium;
  pin->apply(incoming);
  EXPECT_EQ(topLeft(pin->frame()), during);
  EXPECT_EQ(pin->spec().display.origin(), during);
  EXPECT_NEAR(pin->spec().display.zoom(), std::exp(0.1), 1e-9) << "the gesture's zoom wins";
  EXPECT_EQ(pin->spec().display.opacity, Opacity::medium) << "the rest of the spec is taken";
}

// --- A pin the deck shows at a place of its own ---

TEST(PinWindowZoom, ACommittedZoomOfADeckPresentedPinMovesItsHomeOnlyByTheZoomsOffset) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), {100, 700}));
  pin->present(Point{600, 500});
  f.pinch({720, 440}, 0.1, EventPhase::began);
  f.pinch({720, 440}, 0, EventPhase::ended);
  EXPECT_EQ(pin->frame(), (Rect{588, 374, 265, 133})) << "scaled about the middle";
  ASSERT_EQ(f.motion->zoomCommits.size(), 1u);
  EXPECT_EQ(f.motion->zoomCommits[0].origin, (Point{88, 707})) << "the home moved as the panel did: (-12, +7)";
  EXPECT_EQ(pin->spec().display.origin(), (Point{88, 707}));
  EXPECT_EQ(pin->presentedTopLeft(), (Point{588, 507}));
}

TEST(PinWindowZoom, ASpecArrivingDuringTheZoomOfADeckPresentedPinKeepsItsOrigin) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), {100, 700}));
  pin->present(Point{600, 500});
  f.pinch({720, 440}, 0.1, EventPhase::began);
  PinSpec incoming = pin->spec();
  incoming.display.setOrigin({100, 700});
  incoming.display.setZoom(1);
  incoming.display.opacity = Opacity::medium;
  pin->apply(incoming);
  EXPECT_EQ(pin->spec().display.origin(), (Point{100, 700})) << "not the deck's place";
  EXPECT_NEAR(pin->spec().display.zoom(), std::exp(0.1), 1e-9) << "the gesture's zoom wins";
  f.test.advance(300ms);
  ASSERT_EQ(f.motion->zoomCommits.size(), 1u);
  const Point shown = topLeft(pin->frame());
  EXPECT_EQ(f.motion->zoomCommits[0].origin, (Point{100 + shown.x - 600, 700 + shown.y - 500}));
}
