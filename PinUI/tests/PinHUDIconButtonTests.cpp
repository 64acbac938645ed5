#include <gtest/gtest.h>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinHUDIconButton.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

// A button at (10, 10) of a panel at (100, 100): on screen it covers (110, 110) to (138, 138).
struct ButtonFixture {
  ButtonFixture() {
    test.symbols().add(pinSymbolNames());
    window = test.showWindow({100, 100, 200, 100});
    auto content = std::make_shared<View>(Rect{0, 0, 200, 100});
    window->setContentView(content);
    button = PinHUDIconButton::make(test.ui(), "xmark", "Close");
    button->setFrame({10, 10, 28, 28});
    content->addSubview(button);
    button->action = [this] { ++actions; };
    test.runUntilIdle();
  }
  std::optional<Color> fill() const { return button->layer()->model().backgroundColor; }
  std::optional<Color> color(const UiColor& token) { return token.resolved(test.ui().colorContext()); }
  void press(Point at) { test.sendMouse(EventType::leftMouseDown, at); }
  void drag(Point to) { test.sendMouse(EventType::leftMouseDragged, to); }
  void release(Point at) { test.sendMouse(EventType::leftMouseUp, at); }

  static constexpr Point inside{124, 124};
  static constexpr Point outside{180, 180};

  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  std::shared_ptr<Window> window;
  std::shared_ptr<PinHUDIconButton> button;
  int actions = 0;
};

}  // namespace

TEST(PinHUDIconButton, IsARoundClearButtonShowingItsSymbolWithTheLabelAsTooltip) {
  ButtonFixture f;
  const auto& backing = f.button->layer()->model();
  EXPECT_EQ(backing.frame(), Rect(0, 0, 28, 28));
  EXPECT_EQ(backing.cornerRadius, 14);
  EXPECT_EQ(f.fill(), std::nullopt);
  EXPECT_EQ(f.button->alphaValue(), 1);
  EXPECT_EQ(f.button->toolTip(), "Close");
  EXPECT_EQ(f.button->accessibility().label, "Close");
  ASSERT_TRUE(f.button->image());
  EXPECT_EQ((*f.button->image())->name, "xmark");
  EXPECT_EQ((*f.button->image())->size(), Size(14, 14));
  EXPECT_EQ(f.button->imageLayer()->contents.get(), *f.button->image());
  EXPECT_EQ(f.button->imageLayer()->contentsTint, f.color(PinNSColor::hudForeground()));

  f.button->setFrame({10, 10, 40, 20});
  f.test.runUntilIdle();
  EXPECT_EQ(f.button->layer()->model().cornerRadius, 10) << "a capsule of its height after layout";
}

TEST(PinHUDIconButton, FillsByTheFirstLookThatApplies) {
  struct Case {
    const char* name;
    bool pressed;
    bool hovered;
    bool enabled;
    bool destructive;
    std::optional<UiColor> fill;
  };
  const Case cases[] = {
      {"pressed", true, true, true, true, PinNSColor::hudPressFill()},
      {"pressed while disabled", true, false, false, false, PinNSColor::hudPressFill()},
      {"hovered destructive", false, true, true, true, PinNSColor::hudDestructiveHoverFill()},
      {"hovered", false, true, true, false, PinNSColor::hudHoverFill()},
      {"hovered while disabled", false, true, false, true, std::nullopt},
      {"none", false, false, true, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonFixture f;
    f.button->setDestructive(c.destructive);
    f.button->setEnabled(c.enabled);
    if (c.hovered) f.test.moveMouse(ButtonFixture::inside);
    if (c.pressed) f.button->setPressedLook(true);
    EXPECT_EQ(f.button->isHovered(), c.hovered);
    EXPECT_EQ(f.fill(), c.fill ? f.color(*c.fill) : std::nullopt);
  }
}

TEST(PinHUDIconButton, DisabledWhileHoveredItDimsAndLosesTheFillWhichReturnsAtOnceWhenEnabled) {
  ButtonFixture f;
  f.test.moveMouse(ButtonFixture::inside);
  ASSERT_EQ(f.fill(), f.color(PinNSColor::hudHoverFill()));
  f.button->setEnabled(false);
  EXPECT_EQ(f.fill(), std::nullopt);
  EXPECT_EQ(f.button->alphaValue(), 0.45);
  f.button->setEnabled(true);
  EXPECT_EQ(f.fill(), f.color(PinNSColor::hudHoverFill()));
  EXPECT_EQ(f.button->alphaValue(), 1);

  f.test.moveMouse(ButtonFixture::outside);
  EXPECT_EQ(f.fill(), std::nullopt);
}

TEST(PinHUDIconButton, UpdateEnablesOnlyAllowedOperationsAndSaysWhyNot) {
  struct Case {
    const char* name;
    PinOperationAvailability availability;
    bool enabled;
    std::string tooltip;
  };
  ButtonFixture f;
  const L10n::Operation texts(f.l10n);
  const Case cases[] = {
      {"allowed", PinOperationAvailability::allowed(), true, "Refresh"},
      {"not applicable", PinOperationAvailability::notApplicable(), false, "Refresh"},
      {"no screen recording",
       PinOperationAvailability::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording)), false,
       texts.needsScreenRecording()},
      {"widget on the desktop", PinOperationAvailability::widgetOnDesktop(), false, texts.widgetOnDesktop()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.button->update("arrow.clockwise", "Refresh", c.availability, f.l10n);
    EXPECT_EQ(f.button->isEnabled(), c.enabled);
    EXPECT_EQ(f.button->alphaValue(), c.enabled ? 1 : 0.45);
    EXPECT_EQ(f.button->toolTip(), c.tooltip);
    EXPECT_EQ(f.button->accessibility().label, "Refresh");
    ASSERT_TRUE(f.button->image());
    EXPECT_EQ((*f.button->image())->name, "arrow.clockwise");
  }
}

TEST(PinHUDIconButton, AnUnknownSymbolGivesNoImageAndNothingToDraw) {
  ButtonFixture f;
  f.button->update("no.such.symbol", "Odd", PinOperationAvailability::allowed(), f.l10n);
  EXPECT_EQ(f.button->image(), std::nullopt);
  EXPECT_EQ(f.button->imageLayer()->contents, nullptr);
  EXPECT_TRUE(f.button->isEnabled());

  auto made = PinHUDIconButton::make(f.test.ui(), "", "Empty");
  EXPECT_EQ(made->image(), std::nullopt);
  EXPECT_EQ(made->imageLayer()->contents, nullptr);
}

TEST(PinHUDIconButton, ActsOnlyWhenThePressIsReleasedInsideAndLooksPressedMeanwhile) {
  struct Case {
    const char* name;
    Point releasedAt;
    int actions;
    bool hoveredAfter;
  };
  for (const Case c : {Case{"released inside", ButtonFixture::inside, 1, true},
                       Case{"dragged out and released outside", ButtonFixture::outside, 0, false}}) {
    SCOPED_TRACE(c.name);
    ButtonFixture f;
    f.test.moveMouse(ButtonFixture::inside);
    f.press(ButtonFixture::inside);
    EXPECT_TRUE(f.button->isPressedLook());
    EXPECT_EQ(f.fill(), f.color(PinNSColor::hudPressFill()));
    f.drag(ButtonFixture::outside);
    EXPECT_EQ(f.fill(), f.color(PinNSColor::hudPressFill())) << "pressed until released";
    f.drag(c.releasedAt);
    f.release(c.releasedAt);
    EXPECT_EQ(f.actions, c.actions);
    EXPECT_FALSE(f.button->isPressedLook());
    EXPECT_EQ(f.button->isHovered(), c.hoveredAfter);
    EXPECT_EQ(f.fill(), c.hoveredAfter ? f.color(PinNSColor::hudHoverFill()) : std::nullopt);
  }
}

TEST(PinHUDIconButton, ADisabledButtonLetsThePressGoByWithoutActing) {
  ButtonFixture f;
  f.button->setEnabled(false);
  f.test.click(ButtonFixture::inside);
  EXPECT_EQ(f.actions, 0);
  EXPECT_FALSE(f.button->isPressedLook());
}

TEST(PinHUDIconButton, LettingGoOfAPressedLookReadsTheHoverFromWhereThePointerIsNow) {
  struct Case {
    const char* name;
    Point before;
    Point after;  // reached while nothing told the button, as under an open menu
    bool hovered;
  };
  for (const Case c : {Case{"left while pressed", ButtonFixture::inside, ButtonFixture::outside, false},
                       Case{"came over while pressed", ButtonFixture::outside, ButtonFixture::inside, true}}) {
    SCOPED_TRACE(c.name);
    ButtonFixture f;
    f.test.moveMouse(c.before);
    f.button->setPressedLook(true);
    f.test.pointer().setLocation(c.after);
    f.button->setPressedLook(false);
    EXPECT_EQ(f.button->isHovered(), c.hovered);
    EXPECT_EQ(f.fill(), c.hovered ? f.color(PinNSColor::hudHoverFill()) : std::nullopt);
  }
}
