#include <gtest/gtest.h>

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/UndoCloseToast.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

struct Fixture {
  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  std::shared_ptr<Window> pin = test.showWindow({100, 100, 300, 200});
  std::shared_ptr<UndoCloseToast> toast = UndoCloseToast::make(test.ui(), l10n);
  int undos = 0;

  Fixture() {
    toast->onUndo = [this] { ++undos; };
    const Size size = toast->capsule()->preferredSize();
    toast->floating()->setContentFrame({120, 320, size.width, size.height});
    toast->floating()->show(pin, HUDFloatingPanel::Pivot::bottom);
    test.runUntilIdle();
  }

  double textWidth(const std::string& text) const {
    return std::ceil(test.measurer().size(text, PinNSFont::calloutMedium()).width);
  }
  // The button's centre on the screen: the capsule's place plus the button's frame in it.
  Point buttonCentre() const {
    const Rect button = toast->capsule()->undoButton()->frame();
    return {120 + button.midX(), 320 + button.midY()};
  }
  double barScaleX() {
    const auto presented = toast->capsule()->countdown()->presentation(test.env().now());
    return std::get<double>(readKeyPath(*presented, KeyPath::transformScaleX));
  }
};

}  // namespace

TEST(UndoCloseToast, SizesTheCapsuleForItsLabelAndButtonAndLaysThemOut) {
  Fixture f;
  const auto& capsule = *f.toast->capsule();
  const double label = f.textWidth("Pin closed");
  const double button = f.textWidth("Undo") + 24;
  EXPECT_EQ(capsule.preferredSize(), Size(12 + label + 8 + button + 2, 30));
  const double width = capsule.bounds().width();
  EXPECT_EQ(width, 12 + label + 8 + button + 2);
  EXPECT_EQ(capsule.undoButton()->frame(), Rect(width - 2 - button, 2, button, 26));
  EXPECT_EQ(capsule.label()->frame().minX(), 12);
  EXPECT_EQ(capsule.background()->frame(), capsule.bounds());
  EXPECT_EQ(capsule.background()->layer()->model().cornerRadius, 15);
  EXPECT_EQ(capsule.countdown()->model().position, Point(12, 2)) << "its left end, 2 pt above the bottom";
  EXPECT_EQ(capsule.countdown()->model().frame(), Rect(12, 1, width - 24, 2));
  EXPECT_EQ(capsule.countdown()->model().backgroundColor, PinNSColor::accent().resolved(f.test.ui().colorContext()));
  EXPECT_EQ(f.toast->floating()->panel()->level(), WindowLevel::floating);

  f.toast->capsule()->label()->setText("");
  EXPECT_EQ(capsule.preferredSize(), Size(46 + f.textWidth("Undo"), 30)) << "an empty label";
}

TEST(UndoCloseToast, ACapsuleNarrowerThanTheInsetsHasABarOfNoWidth) {
  Fixture f;
  auto& capsule = *f.toast->capsule();
  capsule.setFrame({0, 0, 20, 30});
  capsule.layoutSubtreeIfNeeded();
  EXPECT_EQ(capsule.countdown()->model().bounds, Rect(0, 0, 0, 2));
}

TEST(UndoCloseToast, TheCountdownShrinksTheBarToItsLeftEndAndRestartsFromFull) {
  Fixture f;
  auto& capsule = *f.toast->capsule();
  capsule.startCountdown(3);
  EXPECT_EQ(capsule.countdown()->animationKeys(), std::vector<std::string>{"countdown"});
  EXPECT_EQ(capsule.countdown()->model().anchorPoint, Point(0, 0.5));
  EXPECT_EQ(f.barScaleX(), 1);
  f.test.advance(1500ms);
  EXPECT_DOUBLE_EQ(f.barScaleX(), 0.5);
  f.test.advance(2s);
  EXPECT_EQ(f.barScaleX(), 0) << "held collapsed after the end";

  capsule.startCountdown(3);
  EXPECT_EQ(f.barScaleX(), 1) << "a new countdown starts from full width";
  EXPECT_EQ(capsule.countdown()->animationKeys().size(), 1u);
}

TEST(UndoCloseToast, TheUndoButtonTapsOnlyWhenReleasedInsideIt) {
  Fixture f;
  const auto& button = *f.toast->capsule()->undoButton();
  const Point centre = f.buttonCentre();
  EXPECT_FALSE(f.toast->floating()->panel()->isKeyWindow());
  f.test.click(centre);
  EXPECT_EQ(f.undos, 1) << "the first click counts while the panel is not key";

  f.test.sendMouse(EventType::leftMouseDown, centre);
  EXPECT_TRUE(button.isPressed());
  f.test.sendMouse(EventType::leftMouseDragged, {centre.x, centre.y + 40});
  f.test.sendMouse(EventType::leftMouseUp, {centre.x, centre.y + 40});
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(f.undos, 1) << "dragged out before release: no undo";
}

TEST(UndoCloseToast, TheButtonHoldsItsToastWeakly) {
  Fixture f;
  auto button = f.toast->capsule()->undoButton();
  std::weak_ptr<UndoCloseToast> weak = f.toast;
  f.toast.reset();
  EXPECT_TRUE(weak.expired());
  button->onTap();
  EXPECT_EQ(f.undos, 0) << "a tap after the toast is gone undoes nothing";
}

TEST(HUDTextButton, TakesTheWholeFrameAndTheFirstClickAndLightsUpWhenHoveredOrPressed) {
  UiTestEnvironment test;
  auto window = test.showWindow({100, 100, 200, 100}, WindowStyle{});  // activates the application
  auto content = std::make_shared<View>(Rect{0, 0, 200, 100});
  window->setContentView(content);
  auto button = HUDTextButton::make(test.ui(), "Undo");
  button->setFrame({50, 30, 60, 26});
  content->addSubview(button);
  test.runUntilIdle();
  EXPECT_EQ(button->accessibility().role, "button");
  EXPECT_EQ(button->accessibility().label, "Undo");
  EXPECT_EQ(button->layer()->model().cornerRadius, 13);
  EXPECT_EQ(button->label()->frame().minX(), 12);
  EXPECT_EQ(content->hitTest({button->label()->frame().midX() + 50, 43}), button) << "never the label";

  int taps = 0;
  button->onTap = [&] { ++taps; };
  ASSERT_FALSE(test.ui().windows().appIsActive());
  test.click({180, 143});
  EXPECT_EQ(taps, 1) << "the click that activates the application taps too";

  const auto colors = test.ui().colorContext();
  test.moveMouse({180, 143});
  EXPECT_TRUE(button->isHovered());
  EXPECT_EQ(button->layer()->model().backgroundColor, PinNSColor::hudHoverFill().resolved(colors));
  test.sendMouse(EventType::leftMouseDown, {180, 143});
  EXPECT_EQ(button->layer()->model().backgroundColor, PinNSColor::hudPressFill().resolved(colors));
  test.sendMouse(EventType::leftMouseUp, {180, 143});
  test.moveMouse({10 + 100, 10 + 100});
  EXPECT_FALSE(button->isHovered());
  EXPECT_EQ(button->layer()->model().backgroundColor, std::nullopt);
}
