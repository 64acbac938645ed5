#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PinUI/tests/PinWindowMotionFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;

namespace {

Point topLeft(const Rect& frame) { return Point{frame.minX(), frame.maxY()}; }

// A capture pin of 240 x 120 whose top-left stands at (100, 700), pressed at (200, 640): the
// pointer is 100 pt right of and 60 pt above the panel's lower-left corner.
constexpr Point storedOrigin{100, 700};
constexpr Point pressPoint{200, 640};
Point pointerFor(Point panelOrigin) { return Point{panelOrigin.x + 100, panelOrigin.y + 60}; }

}  // namespace

// --- Dragging and snapping ---

TEST(PinWindowDragging, ShiftMovesFreelyWithoutGuidesAndLettingGoOfShiftSnapsAtTheNextStep) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), storedOrigin));
  f.press(pressPoint);
  f.dragTo(pointerFor({5, 580}), true);
  EXPECT_EQ(pin->frame(), (Rect{5, 580, 240, 120})) << "Shift: 5 pt from the screen's edge, not pulled";
  EXPECT_FALSE(f.guidesShown());
  EXPECT_EQ(f.haptics(), 0u);

  f.dragTo(pointerFor({5, 580}));
  EXPECT_EQ(pin->frame(), (Rect{8, 580, 240, 120})) << "pulled 8 pt inside the visible frame";
  EXPECT_TRUE(f.guidesShown());
  EXPECT_EQ(f.motion->dragSteps, (std::vector<Rect>{{5, 580, 240, 120}, {8, 580, 240, 120}}));

  f.release(pointerFor({5, 580}));
  EXPECT_FALSE(f.guidesShown());
  EXPECT_EQ(f.motion->moves, (std::vector<Point>{Point{8, 700}}));
  EXPECT_EQ(pin->spec().display.origin(), (Point{8, 700}));
}

TEST(PinWindowDragging, TheHapticComesOnceWhenThePinCatchesAndAgainAfterItLetGo) {
  struct Step {
    const char* what;
    double panelX;  // where the pointer would put the panel's left edge
    std::size_t haptics;
  };
  const std::vector<Step> steps = {
      {"catches the screen's edge", 5, 1},
      {"stays caught", 3, 1},
      {"lets go", 40, 1},
      {"catches anew", 12, 2},
  };
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), storedOrigin));
  f.press(pressPoint);
  for (const Step& step : steps) {
    f.dragTo(pointerFor({step.panelX, 580}));
    EXPECT_EQ(f.haptics(), step.haptics) << step.what;
  }
  f.release(pointerFor({12, 580}));
  f.press(pointerFor({8, 580}));
  f.dragTo(pointerFor({6, 580}));
  EXPECT_EQ(f.haptics(), 3u) << "a new press starts uncaught, though the pin lies on the edge";
}

TEST(PinWindowDragging, ThePinCatchesOtherPinsEightPointsAway) {
  PinMotionFixture f;
  f.motion->otherPins = {{400, 300, 200, 100}};
  auto pin = f.open(at(capturePin(), storedOrigin));
  f.press(pressPoint);
  f.dragTo(pointerFor({400, 405}));
  EXPECT_EQ(pin->frame(), (Rect{400, 408, 240, 120})) << "8 pt above the other pin, left edges lined up";
  f.release(pointerFor({400, 405}));
  EXPECT_EQ(f.motion->moves, (std::vector<Point>{Point{400, 528}}));
}

TEST(PinWindowDragging, AHiddenPinDoesNotMoveAndStoresNothing) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), storedOrigin));
  pin->setVisible(false);
  EXPECT_EQ(pin->content()->onDrag()({300, 300}, true), (Point{100, 580}));
  pin->content()->onDragEnd()();
  EXPECT_EQ(pin->frame(), (Rect{100, 580, 240, 120}));
  EXPECT_TRUE(f.motion->dragSteps.empty());
  EXPECT_TRUE(f.motion->moves.empty());
}

TEST(PinWindowDragging, AnExpandedWebPinMovesWithoutReportingStepsOrStoringItsPlace) {
  PinMotionFixture f;
  auto pin = f.open(at(webPin("https://example.com"), {300, 700}));
  f.webViews[0]->reportExpanded(true);
  const Point moved = pin->content()->onDrag()({250, 300}, false);
  pin->panel()->setFrameOrigin(moved);
  pin->content()->onDragEnd()();
  EXPECT_EQ(pin->frame().origin, (Point{250, 300}));
  EXPECT_TRUE(f.motion->dragSteps.empty());
  EXPECT_TRUE(f.motion->drops.empty());
  EXPECT_TRUE(f.motion->moves.empty());
  EXPECT_EQ(pin->spec().display.origin(), (Point{300, 700}));
}

// --- Drops ---

TEST(PinWindowDragging, ADropIsTakenByTheDeckOrStoredRelativeToWhereTheDeckShowsThePin) {
  struct Case {
    const char* name;
    bool takesDrop;
    std::optional<Point> presentedAt;
    std::vector<Point> moves;
    Point panelTopLeft;
    Point storedOrigin;
  };
  const std::vector<Case> cases = {
      {"stored where dropped", false, std::nullopt, {{130, 680}}, {130, 680}, {130, 680}},
      {"taken by a deck: back to the start", true, std::nullopt, {}, {100, 700}, {100, 700}},
      {"shown by the deck elsewhere: the home moves as far", false, Point{600, 500}, {{130, 680}}, {630, 480},
       {130, 680}},
  };
  for (const Case& c : cases) {
    PinMotionFixture f;
    f.motion->takesDrop = c.takesDrop;
    auto pin = f.open(at(capturePin(), storedOrigin));
    if (c.presentedAt) pin->present(*c.presentedAt);
    const Point start = topLeft(pin->frame());
    f.press({start.x + 50, start.y - 50});
    f.dragTo({start.x + 65, start.y - 60});
    f.dragTo({start.x + 80, start.y - 70});
    f.release({start.x + 80, start.y - 70});
    EXPECT_EQ(f.motion->drops.size(), 1u) << c.name;
    EXPECT_EQ(f.motion->moves, c.moves) << c.name;
    EXPECT_EQ(topLeft(pin->frame()), c.panelTopLeft) << c.name;
    EXPECT_EQ(pin->spec().display.origin(), c.storedOrigin) << c.name;
    if (c.presentedAt) {
      EXPECT_EQ(pin->presentedTopLeft(), c.panelTopLeft) << c.name;
    }
  }
}

TEST(PinWindowDragging, APlainClickStoresNothing) {
  PinMotionFixture f;
  auto pin = f.open(at(capturePin(), storedOrigin));
  f.test.click(pressPoint);
  EXPECT_TRUE(f.motion->drops.empty());
  EXPECT_TRUE(f.motion->moves.empty());
  EXPECT_FALSE(pin->isInteracting());
}

// --- Sizes ---

TEST(PinWindowSizing, TheWindowIsTheContentAtTheZoomHeldToItsRange) {
  struct Case {
    double zoom;
    std::optional<Size> frozenContent;
    Size window;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {0, std::nullopt, {48, 24}},
      {10, std::nullopt, {360, 180}},
      {nan, std::nullopt, {240, 120}},
      {0.2, Size{0.5, 0.5}, {1, 1}},
  };
  for (const Case& c : cases) {
    PinMotionFixture f;
    PinSpec spec = at(capturePin(), {100, 700});
    spec.display.setZoom(c.zoom);
    if (c.frozenContent) spec = frozen(spec, *c.frozenContent);
    auto pin = f.open(spec);
    EXPECT_EQ(pin->frame().size, c.window) << c.zoom;
    EXPECT_EQ(topLeft(pin->frame()), (Point{100, 700})) << c.zoom;
  }
}

TEST(PinWindowSizing, AnExpandedWebPinStaysInsideTheVisibleFrameAndCollapsesToItsOldPlace) {
  struct Case {
    Size page;
    Rect expanded;
  };
  const std::vector<Case> cases = {
      {{800, 600}, {628, 12, 800, 600}},     // 12 pt inside the right and bottom edges
      {{2000, 1000}, {12, 12, 2000, 1000}},  // too large: the left and bottom margins win
  };
  for (const Case& c : cases) {
    PinMotionFixture f;
    auto pin = f.open(at(webPin("https://example.com"), {1100, 200}));
    auto& view = *f.webViews[0];
    ASSERT_EQ(pin->frame(), (Rect{1100, 0, 320, 200}));
    view.preferred = c.page;
    view.reportExpanded(true);
    EXPECT_EQ(pin->frame(), c.expanded) << c.page.width;
    EXPECT_TRUE(pin->toolbar()->isWebExpanded());
    view.preferred = {320, 200};
    view.reportExpanded(false);
    EXPECT_EQ(pin->frame(), (Rect{1100, 0, 320, 200})) << c.page.width;
  }
}

TEST(PinWindowSizing, AVerificationPageSizesTheWindowFromItsTopLeftAndThePinReturnsWhenItGoes) {
  PinMotionFixture f;
  auto pin = f.open(at(webPin("https://example.com"), {900, 600}));
  auto& view = *f.webViews[0];
  view.verificationSize = Size{500, 700};
  view.onVerificationLayoutChange();
  EXPECT_EQ(pin->frame(), (Rect{900, 0, 500, 700})) << "700 pt down from y 600, held on the screen";
  view.verificationSize.reset();
  view.onVerificationLayoutChange();
  EXPECT_EQ(pin->frame(), (Rect{900, 400, 320, 200}));
}

TEST(PinWindowSizing, DraggingWhileAVerificationPageShowsMovesThePlaceThePinReturnsTo) {
  PinMotionFixture f;
  auto pin = f.open(at(webPin("https://example.com"), {300, 800}));
  auto& view = *f.webViews[0];
  view.verificationSize = Size{500, 700};
  view.onVerificationLayoutChange();
  ASSERT_EQ(pin->frame(), (Rect{300, 100, 500, 700}));
  pin->panel()->setFrameOrigin(pin->content()->onDrag()({350, 50}, false));
  pin->content()->onDragEnd()();
  EXPECT_EQ(f.motion->moves, (std::vector<Point>{Point{350, 750}}));
  view.verificationSize.reset();
  view.onVerificationLayoutChange();
  EXPECT_EQ(pin->frame(), (Rect{350, 550, 320, 200}));
}

TEST(PinWindowSizing, AWebPinTakesItsNewContentSizeAtItsTopLeftButNotWhileExpandedNorOneNoWindowCanHave) {
  PinMotionFixture f;
  auto pin = f.open(at(webPin("https://example.com"), {100, 800}));
  auto& view = *f.webViews[0];
  view.reportContentSize({200, 50});
  EXPECT_EQ(pin->frame(), (Rect{100, 750, 200, 50}));
  const double infinity = std::numeric_limits<double>::infinity();
  for (const Size unusable : {Size{infinity, 50}, Size{200, std::nan("")}, Size{-1, 50}}) {
    view.onContentSizeChange(unusable);
    EXPECT_EQ(pin->contentSize(), (Size{200, 50})) << unusable.width << " x " << unusable.height;
    EXPECT_EQ(pin->frame(), (Rect{100, 750, 200, 50}));
  }
  view.expanded = true;
  view.onContentSizeChange(Size{400, 100});
  EXPECT_EQ(pin->contentSize(), (Size{200, 50})) << "ignored while expanded";
}

// --- Screens ---

TEST(PinWindowScreens, APinWhoseScreenGoesMovesOntoTheNearestAndReturnsWhenItComesBack) {
  PinMotionFixture f;
  f.test.ui().screens().setScreens(ui::testing::twoScreens());
  auto pin = f.open(at(capturePin(), {2000, 900}));
  ASSERT_EQ(pin->frame(), (Rect{2000, 780, 240, 120}));

  f.test.ui().screens().setScreens(ui::testing::oneScreen());
  EXPECT_EQ(pin->frame(), (Rect{1192, 747, 240, 120})) << "8 pt inside the first screen's right and top edges";
  EXPECT_EQ(pin->spec().display.origin(), (Point{2000, 900})) << "the stored origin stays";
  EXPECT_EQ(pin->pinnedFrame(), (Rect{2000, 780, 240, 120}));

  pin->show(frameOfRegion({300, 100}));
  EXPECT_EQ(pin->frame(), (Rect{1132, 767, 300, 100})) << "a new size is placed from the stored origin again";

  f.test.ui().screens().setScreens(ui::testing::twoScreens());
  EXPECT_EQ(pin->frame(), (Rect{2000, 800, 300, 100}));
  EXPECT_TRUE(f.motion->moves.empty());
}

TEST(PinWindowScreens, NoScreensOrADeckPresentedPinChangeNothing) {
  for (const bool presented : {false, true}) {
    PinMotionFixture f;
    f.test.ui().screens().setScreens(ui::testing::twoScreens());
    auto pin = f.open(at(capturePin(), {2000, 900}));
    if (presented) pin->present(Point{1900, 1000});
    const Rect before = pin->frame();
    f.test.ui().screens().setScreens(presented ? ui::testing::oneScreen() : std::vector<ui::Screen>{});
    EXPECT_EQ(pin->frame(), before) << presented;
  }
}
