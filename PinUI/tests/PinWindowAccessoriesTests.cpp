#include <gtest/gtest.h>

#include "PinUI/PinToolbarPlacement.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;

namespace {

// Hears the hover and the toolbar's frames, and answers with other pins' frames.
class HoverDelegate final : public PinWindowDelegate {
 public:
  using PinWindowDelegate::PinWindowDelegate;
  std::vector<bool> hovers;
  std::vector<std::optional<Rect>> toolbarFrames;
  std::vector<Rect> otherPins;

  void perform(const PinID&, const PinAction&) override {}
  void didMoveTo(const PinID&, Point) override {}
  std::vector<Rect> framesOfOtherPins(const PinID&) override { return otherPins; }
  void hoverChanged(const PinID&, bool hovering) override { hovers.push_back(hovering); }
  void toolbarFrameChanged(const PinID&, const std::optional<Rect>& frame) override { toolbarFrames.push_back(frame); }
};

struct PinHoverFixture : PinWindowFixture {
  std::shared_ptr<HoverDelegate> hover = std::make_shared<HoverDelegate>(test.ui().screens());

  std::shared_ptr<PinWindowController> open(PinSpec spec) {
    auto controller =
        PinWindowController::make({test.ui(), l10n, runtime, times}, std::move(spec), hover, std::nullopt, nullptr);
    test.runUntilIdle();
    return controller;
  }
};

const Rect home{100, 680, 240, 120};
const Point outside{1000, 200};

Point centre(const Rect& frame) { return {frame.midX(), frame.midY()}; }

// Option over the point, no button, for one poll of the click-through monitor.
void peekAt(PinHoverFixture& f, Point location, std::uint32_t modifiers = ui::ModifierFlag::option) {
  f.test.pointer().setLocation(location);
  f.test.pointer().setModifierFlags(modifiers);
  f.test.advance(ClickThroughMonitor::pollInterval + ClickThroughMonitor::pollTolerance);
}

PinSpec clickThroughPin() {
  PinSpec spec = at(capturePin(), {100, 800});
  spec.display.clickThrough = true;
  return spec;
}

}  // namespace

// --- Hover ---

TEST(PinWindowHover, TheToolbarFollowsHoverIntentAndExitGrace) {
  // Where the pointer goes: a move sends the events a real pointer would; a jump only changes what
  // the pointer reads, as when an event has not arrived yet.
  enum class Place { pin, toolbar, corridor, outside };
  enum class Kind { move, jump, wait };
  struct Step {
    Kind kind;
    Place place = Place::outside;
    runtime::Duration wait{};
  };
  auto move = [](Place place) { return Step{Kind::move, place}; };
  auto jump = [](Place place) { return Step{Kind::jump, place}; };
  auto wait = [](runtime::Duration duration) { return Step{Kind::wait, Place::outside, duration}; };
  struct Case {
    std::string name;
    std::vector<Step> steps;
    bool shown;
  };
  const std::vector<Case> cases{
      {"staying the intent delay", {move(Place::pin), wait(40ms)}, true},
      {"a pass shorter than the delay", {move(Place::pin), wait(30ms), move(Place::outside), wait(1s)}, false},
      {"gone when the delay ends", {move(Place::pin), jump(Place::outside), wait(40ms)}, false},
      {"on into the toolbar", {move(Place::pin), wait(40ms), move(Place::toolbar), wait(1s)}, true},
      {"within the grace", {move(Place::pin), wait(40ms), move(Place::outside), wait(170ms)}, true},
      {"leaving both", {move(Place::pin), wait(40ms), move(Place::outside), wait(180ms)}, false},
      {"back over the pin", {move(Place::pin), wait(40ms), move(Place::outside), jump(Place::pin), wait(180ms)}, true},
      {"in the corridor", {move(Place::pin), wait(40ms), move(Place::outside), jump(Place::corridor), wait(180ms)},
       true},
  };
  for (const Case& c : cases) {
    PinHoverFixture f;
    auto pin = f.open(at(capturePin(), {100, 800}));
    f.test.moveMouse(outside);
    auto where = [&](Place place) {
      const Rect bar = pin->toolbar()->contentFrame();
      switch (place) {
        case Place::pin:
          return centre(home);
        case Place::toolbar:
          return centre(bar);
        case Place::corridor:
          return Point{bar.midX(), (home.maxY() + bar.minY()) / 2};
        case Place::outside:
          break;
      }
      return outside;
    };
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Kind::move:
          f.test.moveMouse(where(step.place));
          break;
        case Kind::jump:
          f.test.pointer().setLocation(where(step.place));
          break;
        case Kind::wait:
          f.test.advance(step.wait);
          break;
      }
    }
    EXPECT_EQ(pin->toolbar()->isShown(), c.shown) << c.name;
    EXPECT_EQ(pin->content()->isHovered(), c.shown) << c.name << ": the content's hover look follows";
  }
}

TEST(PinWindowHover, TheToolbarReportsItsFrameThenNoneAndTheDelegateHearsTheHover) {
  PinHoverFixture f;
  auto pin = f.open(at(capturePin(), {100, 800}));
  f.test.moveMouse(centre(home));
  f.test.advance(40ms);
  ASSERT_EQ(f.hover->toolbarFrames.size(), 1u);
  ASSERT_TRUE(f.hover->toolbarFrames[0]);
  EXPECT_EQ(f.hover->toolbarFrames[0]->maxX(), home.maxX()) << "right edges aligned";
  EXPECT_GE(f.hover->toolbarFrames[0]->minY(), home.maxY()) << "above the pin";

  f.test.moveMouse(outside);
  f.test.advance(180ms);
  ASSERT_EQ(f.hover->toolbarFrames.size(), 2u);
  EXPECT_EQ(f.hover->toolbarFrames[1], std::nullopt);
  EXPECT_EQ(f.hover->hovers, (std::vector<bool>{true, false}));
}

TEST(PinWindowHover, AnOpenCardMenuKeepsTheToolbar) {
  PinHoverFixture f;
  auto pin = f.open(at(capturePin(), {100, 800}));
  f.test.moveMouse(centre(home));
  f.test.advance(40ms);
  ASSERT_TRUE(pin->toolbar()->isShown());

  const auto& more = *pin->toolbar()->bar()->moreButton();
  const auto moreOrigin = more.convertToScreen({0, 0});
  ASSERT_TRUE(moreOrigin);
  bool shownWhileOpen = false;
  f.test.drivers().onNextMenu([&](ui::MenuSession& menu, ui::testing::SessionClock& clock) {
    f.test.pointer().setLocation(outside);
    pin->content()->onHoverChange()(false);
    clock.advance(1s);
    shownWhileOpen = pin->toolbar()->isShown();
    menu.dismiss();
  });
  f.test.click(Point{moreOrigin->x + more.bounds().midX(), moreOrigin->y + more.bounds().midY()});
  EXPECT_TRUE(shownWhileOpen);
  f.test.advance(180ms);
  EXPECT_FALSE(pin->toolbar()->isShown()) << "once the menu closes with the pointer away, the toolbar goes";
}

TEST(PinWindowHover, ThePlacedToolbarAvoidsOtherPinsAndFollowsAMove) {
  PinHoverFixture f;
  f.hover->otherPins = {Rect{100, 800, 240, 100}};  // right above the pin
  auto pin = f.open(at(capturePin(), {100, 800}));
  f.test.moveMouse(centre(home));
  f.test.advance(40ms);
  ASSERT_TRUE(pin->toolbar()->isShown());
  EXPECT_EQ(pin->toolbar()->edge(), PinToolbarPlacement::Edge::below);
  EXPECT_LE(pin->toolbar()->contentFrame().maxY(), home.minY());

  f.hover->otherPins.clear();
  pin->present(Point{500, 600});
  EXPECT_EQ(pin->toolbar()->edge(), PinToolbarPlacement::Edge::above);
  EXPECT_EQ(pin->toolbar()->contentFrame().maxX(), 740);
  EXPECT_GE(pin->toolbar()->contentFrame().minY(), 600);
}

TEST(PinWindowHover, AHoveredWebPinTakesTheKeyboardAndGivesItBackUnlessClicked) {
  for (bool clicked : {false, true}) {
    PinHoverFixture f;
    auto pin = f.open(at(webPin("https://example.com"), {100, 800}));
    const Rect frame = pin->frame();
    f.test.pointer().setLocation(centre(frame));
    pin->content()->onHoverChange()(true);
    EXPECT_TRUE(pin->isKeyFromHover()) << clicked;
    EXPECT_TRUE(pin->panel()->isKeyWindow()) << clicked;
    if (clicked) f.webViews[0]->onMouseDownInside();

    f.test.pointer().setLocation(outside);
    pin->content()->onHoverChange()(false);
    f.test.advance(179ms);
    EXPECT_TRUE(pin->panel()->isKeyWindow()) << clicked << ": kept until the toolbar hides";
    f.test.advance(1ms);
    EXPECT_EQ(pin->panel()->isKeyWindow(), clicked);
    EXPECT_FALSE(pin->isKeyFromHover());
  }
}

// --- Click-through ---

TEST(PinWindowClickThrough, AClickThroughPinShowsNoToolbarOnHover) {
  PinHoverFixture f;
  auto pin = f.open(clickThroughPin());
  f.test.pointer().setLocation(centre(home));
  pin->content()->onHoverChange()(true);
  f.test.advance(1s);
  EXPECT_FALSE(pin->toolbar()->isShown());
  EXPECT_FALSE(pin->content()->isHovered());
}

TEST(PinWindowClickThrough, APeekTakesTheMouseWithTheToolbarAtOnceAndItsEndLetsBothGo) {
  PinHoverFixture f;
  auto pin = f.open(clickThroughPin());
  ASSERT_TRUE(pin->panel()->ignoresMouseEvents());
  ASSERT_EQ(f.runtime.clickThroughMonitor().entryCount(), 1u);

  peekAt(f, centre(home));
  EXPECT_TRUE(pin->clickThroughState().isTemporarilyInteractive);
  EXPECT_FALSE(pin->panel()->ignoresMouseEvents());
  EXPECT_TRUE(pin->clickThroughBadge()->isTemporarilyInteractive());
  EXPECT_TRUE(pin->toolbar()->isShown()) << "shown at once, without the hover delay";

  peekAt(f, outside, 0);
  EXPECT_FALSE(pin->clickThroughState().isTemporarilyInteractive);
  EXPECT_TRUE(pin->panel()->ignoresMouseEvents());
  EXPECT_FALSE(pin->toolbar()->isShown());
  EXPECT_FALSE(pin->toolbar()->floating()->panel()->isVisible()) << "hidden at once";
}

TEST(PinWindowClickThrough, EnablingShowsTheNoticeOnceAndTurningOffUnregisters) {
  PinHoverFixture f;
  auto pin = f.open(at(webPin("https://example.com"), {100, 800}));
  auto& view = *f.webViews[0];
  PinSpec next = pin->spec();
  next.display.clickThrough = true;
  pin->apply(next);
  EXPECT_EQ(view.notices, (std::vector<std::string>{"Click-through on: clicks pass to the window below"}));
  next.display.opacity = Opacity::low;
  pin->apply(next);
  EXPECT_EQ(view.notices.size(), 1u) << "still enabled: no second notice";
  EXPECT_EQ(f.runtime.clickThroughMonitor().entryCount(), 1u);

  next.display.clickThrough = false;
  pin->apply(next);
  EXPECT_EQ(f.runtime.clickThroughMonitor().entryCount(), 0u);
  EXPECT_FALSE(pin->panel()->ignoresMouseEvents());
}

TEST(PinWindowClickThrough, APinSlidingOutIgnoresSamples) {
  PinHoverFixture f;
  auto pin = f.open(clickThroughPin());
  pin->slideOut(DockEdge::right);
  peekAt(f, centre(home));
  EXPECT_FALSE(pin->clickThroughState().isTemporarilyInteractive);
  EXPECT_FALSE(pin->toolbar()->isShown());
  f.test.advance(200ms);
  EXPECT_EQ(f.runtime.clickThroughMonitor().entryCount(), 0u) << "unregistered once hidden";
}

// --- Gestures ---

TEST(PinWindowHover, ADragHoldsTheToolbarBackAndItsEndShowsItOnlyUnderThePointer) {
  for (bool endsOverPin : {true, false}) {
    PinHoverFixture f;
    auto pin = f.open(at(capturePin(), {100, 800}));
    f.test.moveMouse(centre(home));
    f.test.advance(40ms);
    ASSERT_TRUE(pin->toolbar()->isShown());

    f.test.sendMouse(ui::EventType::leftMouseDown, centre(home));
    const Point step{centre(home).x + 20, centre(home).y};
    f.test.sendMouse(ui::EventType::leftMouseDragged, step);
    EXPECT_TRUE(pin->isToolbarSuppressedByGesture()) << endsOverPin;
    EXPECT_FALSE(pin->toolbar()->isShown()) << endsOverPin << ": hidden at once";
    pin->content()->onHoverChange()(true);
    f.test.advance(1s);
    EXPECT_FALSE(pin->toolbar()->isShown()) << endsOverPin << ": no hover shows it meanwhile";

    f.test.sendMouse(ui::EventType::leftMouseUp, endsOverPin ? step : outside);
    EXPECT_FALSE(pin->isToolbarSuppressedByGesture()) << endsOverPin;
    EXPECT_EQ(pin->toolbar()->isShown(), endsOverPin) << endsOverPin;
    EXPECT_EQ(pin->content()->isHovered(), endsOverPin) << endsOverPin;
  }
}
