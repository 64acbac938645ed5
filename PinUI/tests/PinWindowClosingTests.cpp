// Closing a pin with undo, on the manual clock: the fade, the toast and its place, the countdown,
// undo, the expiry and what a pending close does to the pin's other rules.
#include <gtest/gtest.h>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;

namespace {

using Pivot = HUDFloatingPanel::Pivot;

struct ClosingFixture : PinWindowFixture {
  explicit ClosingFixture(PinSpec spec = at(capturePin(), {400, 600})) {
    spec.display.opacity = Opacity::medium;
    pin = open(std::move(spec));
  }

  void pressClose() { pin->toolbar()->onAction(PinAction::close()); }

  // Hovers the pin with the pointer over its middle until its toolbar shows.
  void hover() {
    const Rect frame = pin->frame();
    test.pointer().setLocation({frame.midX(), frame.midY()});
    pin->content()->onHoverChange()(true);
    test.advance(200ms);
  }

  Rect toastFrame() const {
    const double margin = PinMetrics::hudPanelMargin;
    return pin->undoCloseToast()->floating()->panel()->frame().insetBy(margin, margin);
  }

  // The edge the toast grows from, read from its pop-in's first frame: it rises from below the
  // bottom pivot and drops from above the top one.
  Pivot toastPivot() const {
    const auto presented = pin->undoCloseToast()->floating()->motionView()->layer()->presentation();
    return presented && presented->transform.m[3][1] > 0 ? Pivot::top : Pivot::bottom;
  }

  void clickUndo() {
    const auto& button = *pin->undoCloseToast()->capsule()->undoButton();
    const auto centre = button.convertToScreen({button.bounds().midX(), button.bounds().midY()});
    ASSERT_TRUE(centre);
    test.click(*centre);
  }

  std::shared_ptr<PinWindowController> pin;
};

}  // namespace

TEST(PinWindowClosing, TheCloseFadesThePinOutBehindTheToastAndIsSentOnceAfterThreeSeconds) {
  ClosingFixture f;
  PinSpec spec = f.pin->spec();
  spec.display.clickThrough = true;
  f.pin->apply(spec);
  ASSERT_EQ(f.runtime.clickThroughMonitor().entryCount(), 1u);
  ASSERT_TRUE(f.pin->badge().panel()->isVisible());

  f.pressClose();
  auto toast = f.pin->undoCloseToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_FALSE(f.pin->badge().panel()->isVisible()) << "the badge leaves at once";
  EXPECT_EQ(f.runtime.clickThroughMonitor().entryCount(), 0u);
  EXPECT_TRUE(toast->floating()->panel()->isVisible());
  EXPECT_EQ(toast->floating()->panel()->parent(), nullptr) << "shown without a parent window";
  EXPECT_NE(toast->capsule()->countdown()->animation(UndoCapsuleView::countdownAnimationKey), nullptr);

  f.test.advance(90ms);
  EXPECT_TRUE(f.pin->isShownOnScreen()) << "still fading";
  EXPECT_GT(f.pin->panel()->alphaValue(), 0);
  EXPECT_LT(f.pin->panel()->alphaValue(), 0.7);
  f.test.advance(90ms);
  EXPECT_FALSE(f.pin->isShownOnScreen()) << "ordered out once the fade is over";
  EXPECT_DOUBLE_EQ(f.pin->panel()->alphaValue(), 0);

  f.test.advance(820ms);
  f.pressClose();
  EXPECT_EQ(f.pin->undoCloseToast(), toast) << "a second press within the undo time starts nothing";
  f.test.advance(1990ms);
  EXPECT_TRUE(f.delegate->performed.empty());
  f.test.advance(10ms);
  EXPECT_EQ(f.delegate->performed, std::vector<PinAction::Kind>{PinAction::Kind::close});
  EXPECT_TRUE(f.pin->isClosing());
  EXPECT_FALSE(f.pin->isPendingClose());
  f.test.advance(1s);
  EXPECT_FALSE(toast->floating()->panel()->isVisible()) << "the toast has faded out";

  f.pin->setVisible(true);
  f.pressClose();
  f.test.advance(5s);
  EXPECT_FALSE(f.pin->isShownOnScreen()) << "a sent close keeps the pin hidden until it is closed";
  EXPECT_EQ(f.delegate->performed.size(), 1u);
}

TEST(PinWindowClosing, UndoBringsThePinBackAtItsOpacityAndItsToolbarWhenThePointerIsOverIt) {
  struct Case {
    const char* name;
    std::chrono::milliseconds undoAfter;
    bool pointerOverPin;
  };
  const std::vector<Case> cases{
      {"after the fade, pointer over the pin", 2s, true},
      {"after the fade, pointer elsewhere", 2s, false},
      {"during the fade, pointer over the pin", 100ms, true},
  };
  for (const Case& c : cases) {
    ClosingFixture f;
    f.pressClose();
    auto toast = f.pin->undoCloseToast();
    f.test.advance(c.undoAfter);
    const Rect frame = f.pin->frame();
    // The toast lies over the pin, so a click on it would put the pointer there.
    f.test.pointer().setLocation(c.pointerOverPin ? Point{frame.midX(), frame.midY()} : Point{10, 10});
    toast->onUndo();

    EXPECT_FALSE(f.pin->isPendingClose()) << c.name;
    EXPECT_TRUE(f.pin->isShownOnScreen()) << c.name;
    EXPECT_TRUE(f.pin->badge().panel()->isVisible()) << c.name;
    EXPECT_EQ(f.pin->toolbar()->isShown(), c.pointerOverPin) << c.name << ": the toolbar at once";
    f.test.advance(180ms);
    EXPECT_DOUBLE_EQ(f.pin->panel()->alphaValue(), 0.7) << c.name;
    f.test.advance(5s);
    EXPECT_TRUE(f.delegate->performed.empty()) << c.name;
    EXPECT_TRUE(f.pin->isShownOnScreen()) << c.name;
    EXPECT_FALSE(toast->floating()->panel()->isVisible()) << c.name << ": the toast has faded out";
  }
}

TEST(PinWindowClosing, TheToastTakesTheToolbarsPlaceAndGrowsFromThePinsSide) {
  struct Case {
    const char* name;
    Point origin;
    bool withToolbar;
    Pivot pivot;
  };
  const std::vector<Case> cases{
      {"toolbar above the pin", {400, 600}, true, Pivot::bottom},
      {"toolbar below a pin at the top of the screen", {400, 875}, true, Pivot::top},
      {"no toolbar: over the middle of the pin", {400, 600}, false, Pivot::bottom},
  };
  for (const Case& c : cases) {
    ClosingFixture f(at(capturePin(), c.origin));
    if (c.withToolbar) f.hover();
    ASSERT_EQ(f.pin->toolbar()->isShown(), c.withToolbar) << c.name;
    const Rect toolbar = f.pin->toolbar()->contentFrame();
    const Rect pin = f.pin->frame();
    f.pressClose();
    EXPECT_FALSE(f.pin->toolbar()->isShown()) << c.name << ": hidden at once";
    const Rect toast = f.toastFrame();
    const Rect under = c.withToolbar ? toolbar : pin;
    if (c.withToolbar) {
      EXPECT_DOUBLE_EQ(toast.maxX(), toolbar.maxX()) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(toast.midX(), pin.midX()) << c.name;
    }
    EXPECT_DOUBLE_EQ(toast.midY(), under.midY()) << c.name;
    EXPECT_EQ(f.toastPivot(), c.pivot) << c.name;
  }
}

TEST(PinWindowClosing, APinNearTheRightEdgeGetsItsToastInsideTheVisibleFrame) {
  ClosingFixture f;
  f.pin->show(frameOfRegion({40, 40}));
  f.pin->present(Point{1400, 600});  // a narrow pin flush with the right edge of the visible frame
  ASSERT_EQ(f.pin->frame(), (Rect{1400, 560, 40, 40}));
  f.pressClose();
  EXPECT_DOUBLE_EQ(f.toastFrame().maxX(), 1440);
}

TEST(PinWindowClosing, WhileACloseIsPendingThePinStaysHiddenAndKeepsItsFadedAlpha) {
  ClosingFixture f;
  f.pressClose();
  f.test.advance(1s);
  f.pin->setVisible(false);
  f.pin->setVisible(true);
  EXPECT_FALSE(f.pin->isShownOnScreen()) << "showing all pins leaves it hidden";
  PinSpec spec = f.pin->spec();
  spec.display.opacity = Opacity::full;
  f.pin->apply(spec);
  EXPECT_DOUBLE_EQ(f.pin->panel()->alphaValue(), 0);
  f.pin->content()->onHoverChange()(true);
  f.test.advance(200ms);
  EXPECT_FALSE(f.pin->toolbar()->isShown());

  f.clickUndo();
  f.test.advance(180ms);
  EXPECT_TRUE(f.pin->isShownOnScreen());
  EXPECT_DOUBLE_EQ(f.pin->panel()->alphaValue(), 1) << "the opacity of the spec applied meanwhile";
}

TEST(PinWindowClosing, ClosingThePinWhileItsCloseIsPendingSendsNothingAndHidesTheToastAtOnce) {
  ClosingFixture f;
  f.pressClose();
  auto toast = f.pin->undoCloseToast();
  f.test.advance(1s);
  f.pin->close();
  EXPECT_FALSE(toast->floating()->panel()->isVisible());
  EXPECT_FALSE(f.pin->isPendingClose());
  f.test.advance(5s);
  EXPECT_TRUE(f.delegate->performed.empty());
}

TEST(PinWindowClosing, APendingCloseCountsAsHiddenForTheSleepOfAWebPin) {
  ClosingFixture f(at(webPin("https://example.com"), {400, 600}));
  auto view = f.webViews[0];
  view->snapshot = stillImage(320, 200);
  view->calls.clear();
  f.pressClose();
  f.test.advance(180ms);
  EXPECT_EQ(view->calls, std::vector<std::string>{"takeFullResolutionSnapshot"}) << "the hide still";

  f.test.advance(1820ms);
  f.clickUndo();
  f.test.advance(15min);
  EXPECT_EQ(f.pin->webSleepPhase(), PinWindowController::WebSleepPhase::awake);
  EXPECT_EQ(f.pin->webContent(), view) << "the page is kept";
  EXPECT_EQ(view->teardowns, 0);
}
