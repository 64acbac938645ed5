#include <gtest/gtest.h>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;

namespace {

// A capture pin at (100, 800) whose rest alpha (0.7) tells a settled panel from a fading one.
PinSpec restingPin() {
  PinSpec spec = at(capturePin(), {100, 800});
  spec.display.opacity = Opacity::medium;
  return spec;
}

constexpr double restAlpha = 0.7;
const Rect home{100, 680, 240, 120};

Point centre(const Rect& frame) { return {frame.midX(), frame.midY()}; }

Rect shifted(Rect frame, double dx) {
  frame.origin.x += dx;
  return frame;
}

void expectFrameNear(const Rect& actual, const Rect& expected, const std::string& note) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-6) << note;
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-6) << note;
  EXPECT_EQ(actual.size, expected.size) << note;
}

bool badgeShown(const PinWindowController& pin) {
  return pin.badge().panel()->isVisible() && pin.badge().panel()->parent() == pin.panel();
}

}  // namespace

// --- The visibility rule ---

TEST(PinWindowVisibility, ThePinShowsOnlyWhenMeantVisibleNotSuppressedAndNoCloseIsAhead) {
  enum class Reason { none, userHidden, suppressed, closePending, closing };
  struct Case {
    Reason reason;
    bool shown;
  };
  for (const Case& c : {Case{Reason::none, true}, Case{Reason::userHidden, false}, Case{Reason::suppressed, false},
                        Case{Reason::closePending, false}, Case{Reason::closing, false}}) {
    PinWindowFixture f;
    PinSpec spec = restingPin();
    spec.display.clickThrough = true;
    auto pin = f.open(spec);
    // Peeking (Option over the pin) with the toolbar shown, so that hiding has something to undo.
    f.test.pointer().setLocation(centre(home));
    f.test.pointer().setModifierFlags(ui::ModifierFlag::option);
    f.test.advance(ClickThroughMonitor::pollInterval + ClickThroughMonitor::pollTolerance);
    ASSERT_TRUE(pin->clickThroughState().isTemporarilyInteractive);
    ASSERT_TRUE(pin->toolbar()->isShown());

    switch (c.reason) {
      case Reason::none:
        break;
      case Reason::userHidden:
        pin->setVisible(false);
        break;
      case Reason::suppressed:
        pin->setSuppressedForExpansion(true);
        break;
      case Reason::closePending:
        pin->beginPendingClose();
        break;
      case Reason::closing:
        pin->beginPendingClose();
        f.test.advance(3s);
        break;
    }
    // A pin may fade out before it leaves the screen.
    f.test.advance(1s);
    const auto note = "reason " + std::to_string(int(c.reason));
    EXPECT_EQ(pin->isShownOnScreen(), c.shown) << note;
    EXPECT_EQ(badgeShown(*pin), c.shown) << note;
    if (c.shown) continue;
    EXPECT_FALSE(pin->badge().panel()->isVisible()) << note;
    EXPECT_FALSE(pin->toolbar()->isShown()) << note;
    EXPECT_FALSE(pin->clickThroughState().isTemporarilyInteractive) << note;
    EXPECT_TRUE(pin->panel()->ignoresMouseEvents()) << note << ": a hidden click-through pin lets clicks through";
    EXPECT_FALSE(pin->clickThroughBadge()->isTemporarilyInteractive()) << note;
    EXPECT_EQ(f.runtime.clickThroughMonitor().entryCount(), 0u) << note;
  }
}

TEST(PinWindowVisibility, APinHiddenForAnExpansionShowsOnlyOnceBothReasonsAreGone) {
  for (bool suppressionEndsFirst : {true, false}) {
    PinWindowFixture f;
    auto pin = f.open(restingPin());
    pin->setVisible(false);
    pin->setSuppressedForExpansion(true);
    if (suppressionEndsFirst) {
      pin->setSuppressedForExpansion(false);
    } else {
      pin->setVisible(true);
    }
    EXPECT_FALSE(pin->isShownOnScreen()) << suppressionEndsFirst;
    if (suppressionEndsFirst) {
      pin->setVisible(true);
    } else {
      pin->setSuppressedForExpansion(false);
    }
    EXPECT_TRUE(pin->isShownOnScreen()) << suppressionEndsFirst;
  }
}

TEST(PinWindowVisibility, BringToFrontMakesAShownPinKeyAndLeavesAHiddenOneHidden) {
  PinWindowFixture f;
  auto pin = f.open(restingPin());
  pin->bringToFront();
  EXPECT_EQ(f.test.ui().windows().keyWindow(), pin->panel());

  for (int reason = 0; reason < 3; ++reason) {
    PinWindowFixture g;
    auto hidden = g.open(restingPin());
    if (reason == 0) hidden->setVisible(false);
    if (reason == 1) hidden->setSuppressedForExpansion(true);
    if (reason == 2) hidden->beginPendingClose();
    g.test.advance(1s);
    hidden->bringToFront();
    g.test.advance(1s);
    EXPECT_FALSE(hidden->isShownOnScreen()) << reason;
    EXPECT_EQ(g.test.ui().windows().keyWindow(), nullptr) << reason;
  }
}

// --- Slides ---

TEST(PinWindowVisibility, ASlideInStartsAtTheEdgeTransparentAndArrivesHomeAlongItsCurve) {
  struct Case {
    DockEdge edge;
    bool reduceMotion;
    double travel;
  };
  const ui::CubicBezier curve{0.2, 0.9, 0.3, 1.0};
  for (const Case& c : {Case{DockEdge::right, false, 28}, Case{DockEdge::left, false, -28},
                        Case{DockEdge::right, true, 0}}) {
    PinWindowFixture f;
    f.test.appearance().setReduceMotion(c.reduceMotion);
    auto pin = f.open(restingPin());
    pin->setVisible(false);

    pin->slideIn(c.edge);
    const auto note = std::string(rawValue(c.edge)) + (c.reduceMotion ? " reduced" : "");
    EXPECT_TRUE(pin->isShownOnScreen()) << note;
    EXPECT_TRUE(pin->isUserVisible()) << note;
    expectFrameNear(pin->frame(), shifted(home, c.travel), note + " at the start");
    EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), 0) << note;
    EXPECT_FALSE(badgeShown(*pin)) << note << ": no badge while sliding";

    f.test.advance(100ms);
    const double progress = curve.value(0.5);
    expectFrameNear(pin->frame(), shifted(home, c.travel * (1 - progress)), note + " halfway");
    EXPECT_NEAR(pin->panel()->alphaValue(), restAlpha * progress, 1e-6) << note;

    f.test.advance(100ms);
    EXPECT_EQ(pin->frame(), home) << note;
    EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), restAlpha) << note;
    EXPECT_FALSE(pin->isSliding()) << note;
    EXPECT_FALSE(pin->panel()->isAnimating()) << note;
    EXPECT_TRUE(badgeShown(*pin)) << note;
  }
}

TEST(PinWindowVisibility, ASlideOutEasesTowardTheEdgeThenLeavesTheScreenSettledAtItsStart) {
  PinWindowFixture f;
  auto pin = f.open(restingPin());
  pin->slideOut(DockEdge::right);
  EXPECT_FALSE(pin->isUserVisible());
  EXPECT_TRUE(pin->isShownOnScreen()) << "on screen while it slides";
  EXPECT_FALSE(badgeShown(*pin));

  f.test.advance(70ms);
  const double progress = ui::CubicBezier::easeIn().value(0.5);
  expectFrameNear(pin->frame(), shifted(home, 28 * progress), "halfway");
  EXPECT_NEAR(pin->panel()->alphaValue(), restAlpha * (1 - progress), 1e-6);

  f.test.advance(70ms);
  EXPECT_FALSE(pin->isShownOnScreen());
  EXPECT_FALSE(pin->isSliding());
  EXPECT_EQ(pin->frame(), home) << "settled at its start for the next show";
  EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), restAlpha);
  EXPECT_FALSE(pin->badge().panel()->isVisible());
}

TEST(PinWindowVisibility, SlidingInAShownPinOrOutAHiddenOneDoesNothing) {
  PinWindowFixture f;
  auto shown = f.open(restingPin());
  shown->slideIn(DockEdge::right);
  EXPECT_FALSE(shown->isSliding());
  EXPECT_FALSE(shown->panel()->isAnimating());
  EXPECT_EQ(shown->frame(), home);

  auto hidden = f.open(at(capturePin(), {500, 500}));
  hidden->setVisible(false);
  hidden->slideOut(DockEdge::left);
  EXPECT_FALSE(hidden->isSliding());
  EXPECT_FALSE(hidden->panel()->isAnimating());
  f.test.advance(1s);
  EXPECT_FALSE(hidden->isShownOnScreen());
}

TEST(PinWindowVisibility, ShowingDuringASlideOutSettlesHomeAtOnceAndTheOldEndDoesNothing) {
  // What follows the show: the deck places the pin elsewhere, or slides it out again.
  for (bool slidesOutAgain : {false, true}) {
    PinWindowFixture f;
    auto pin = f.open(restingPin());
    pin->slideOut(DockEdge::left);
    f.test.advance(70ms);
    pin->setVisible(true);
    EXPECT_TRUE(pin->isShownOnScreen()) << slidesOutAgain;
    EXPECT_FALSE(pin->isSliding()) << slidesOutAgain;
    EXPECT_EQ(pin->frame(), home) << slidesOutAgain;
    EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), restAlpha) << slidesOutAgain;

    f.test.advance(30ms);
    if (slidesOutAgain) {
      pin->slideOut(DockEdge::left);
    } else {
      pin->present(Point{400, 500});
    }
    f.test.advance(40ms);  // the first slide-out's end is due now
    EXPECT_TRUE(pin->isShownOnScreen()) << slidesOutAgain;
    if (slidesOutAgain) {
      EXPECT_TRUE(pin->isSliding()) << "the new slide is not cut short";
      f.test.advance(100ms);
      EXPECT_FALSE(pin->isShownOnScreen());
    } else {
      EXPECT_EQ(pin->frame(), (Rect{400, 380, 240, 120})) << "the old end does not put the panel back";
      EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), restAlpha);
    }
  }
}

TEST(PinWindowVisibility, AMousePressFinishesASlideInAtOnceButNotASlideOut) {
  PinWindowFixture f;
  auto pin = f.open(restingPin());
  pin->setVisible(false);
  pin->slideIn(DockEdge::right);
  f.test.advance(50ms);
  f.test.sendMouse(ui::EventType::leftMouseDown, centre(pin->frame()));
  f.test.sendMouse(ui::EventType::leftMouseUp, centre(pin->frame()));
  EXPECT_FALSE(pin->isSliding());
  EXPECT_EQ(pin->frame(), home);
  EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), restAlpha);
  EXPECT_TRUE(badgeShown(*pin));

  pin->slideOut(DockEdge::right);
  f.test.advance(50ms);
  f.test.sendMouse(ui::EventType::leftMouseDown, centre(pin->frame()));
  f.test.sendMouse(ui::EventType::leftMouseUp, centre(pin->frame()));
  EXPECT_TRUE(pin->isSliding()) << "a slide-out runs to its end";
  f.test.advance(100ms);
  EXPECT_FALSE(pin->isShownOnScreen());
}

TEST(PinWindowVisibility, AClickIntoAWebPinFinishesItsSlideIn) {
  PinWindowFixture f;
  auto pin = f.open(at(webPin("https://example.com"), {100, 800}));
  pin->setVisible(false);
  pin->slideIn(DockEdge::left);
  ASSERT_EQ(f.webViews.size(), 1u);
  f.webViews[0]->onMouseDownInside();
  EXPECT_FALSE(pin->isSliding());
  EXPECT_EQ(pin->frame(), (Rect{100, 600, 320, 200}));
}

// --- Deck placement ---

TEST(PinWindowVisibility, PresentingMovesToThePointOnceAndMovingLeavesBothOriginsAlone) {
  PinWindowFixture f;
  auto pin = f.open(restingPin());
  pin->present(Point{400, 500});
  EXPECT_EQ(pin->frame(), (Rect{400, 380, 240, 120}));
  EXPECT_EQ(pin->presentedTopLeft(), (Point{400, 500}));

  pin->move(Point{420, 520});
  EXPECT_EQ(pin->frame(), (Rect{420, 400, 240, 120}));
  EXPECT_EQ(pin->presentedTopLeft(), (Point{400, 500})) << "a move keeps the presented point";
  EXPECT_EQ(pin->spec().display.origin(), (Point{100, 800})) << "and the stored origin";

  pin->present(Point{400, 500});
  EXPECT_EQ(pin->frame(), (Rect{420, 400, 240, 120})) << "the same point again does nothing";
}

TEST(PinWindowVisibility, MovingHidesAShownToolbarAtOnceAndTheBadgeFollows) {
  PinWindowFixture f;
  auto pin = f.open(restingPin());
  f.test.moveMouse(centre(home));
  f.test.advance(40ms);
  ASSERT_TRUE(pin->toolbar()->isShown());

  pin->move(Point{600, 500});
  EXPECT_FALSE(pin->toolbar()->isShown());
  EXPECT_FALSE(pin->toolbar()->floating()->panel()->isAnimating()) << "hidden without animation";
  const Rect badge = pin->badge().panel()->frame();
  EXPECT_EQ(centre(badge), (Point{600, 500}));
}

TEST(PinWindowVisibility, GivingUpThePresentedPointDuringASlideOutWaitsForItsEnd) {
  PinWindowFixture f;
  auto pin = f.open(restingPin());
  pin->present(Point{400, 500});
  pin->slideOut(DockEdge::right);
  pin->present(std::nullopt);
  EXPECT_EQ(pin->presentedTopLeft(), (Point{400, 500})) << "kept while the panel slides out";

  f.test.advance(140ms);
  EXPECT_FALSE(pin->isShownOnScreen());
  EXPECT_EQ(pin->presentedTopLeft(), std::nullopt);
  EXPECT_EQ(pin->frame(), home) << "back at its stored origin";
}

// --- Screenshots ---

TEST(PinWindowVisibility, HidingFromScreenshotsTakesTheBadgeAlong) {
  PinWindowFixture f;
  auto pin = f.open(restingPin());
  EXPECT_FALSE(pin->isHiddenFromScreenshots());
  pin->setHiddenFromScreenshots(true);
  EXPECT_TRUE(pin->isHiddenFromScreenshots());
  EXPECT_EQ(pin->panel()->sharingType(), ui::SharingType::none);
  EXPECT_EQ(pin->badge().panel()->sharingType(), ui::SharingType::none);
  pin->setHiddenFromScreenshots(false);
  EXPECT_EQ(pin->panel()->sharingType(), ui::SharingType::readOnly);
  EXPECT_EQ(pin->badge().panel()->sharingType(), ui::SharingType::readOnly);
}
