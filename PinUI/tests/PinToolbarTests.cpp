#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinMenu.hpp"
#include "PinUI/PinToolbar.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using namespace ui;
using namespace std::chrono_literals;
using zelvora::ui::testing::MenuShown;
using zelvora::ui::testing::SessionClock;
using zelvora::ui::testing::UiTestEnvironment;

// 2024-03-08 10:30 UTC.
constexpr double kMorning = 1709893800;

// A toolbar for a 300 x 200 pin at (500, 400) on the standard screen, frozen times in UTC, the
// wall clock at 2024-03-08 10:30.
struct ToolbarFixture {
  ToolbarFixture() {
    test.symbols().add(pinSymbolNames());
    test.env().setWallTime(runtime::WallTime(std::chrono::duration<double>(Date::fromSecondsSince1970(kMorning).secondsSinceReferenceDate)));
    pin = test.showWindow(pinFrame);
    toolbar = PinToolbar::make(test.ui(), l10n, "UTC");
    toolbar->onAction = [this](const PinAction& action) { actions.push_back(action.kind()); };
    toolbar->onFrameChange = [this](std::optional<Rect> frame) { frames.push_back(frame); };
    toolbar->setOnHoverChange([this](bool hovered) { hovers.push_back(hovered); });
    test.runUntilIdle();
  }

  void show(std::vector<Rect> obstacles = {}) {
    toolbar->show(pinFrame, pin, visible, std::move(obstacles));
    test.runUntilIdle();
  }
  Point centre(const View& view) {
    const auto onScreen = view.convertToScreen({view.bounds().midX(), view.bounds().midY()});
    return onScreen.value_or(Point{});
  }
  Rect screenFrame(const View& view) {
    const auto origin = view.convertToScreen({0, 0});
    return {origin.value_or(Point{}), view.bounds().size};
  }
  double presentedLift() {
    const auto presented = toolbar->floating()->motionView()->layer()->presentation(test.env().now());
    return presented ? presented->transform.m[3][1] : 0;
  }

  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  const Rect pinFrame{500, 400, 300, 200};
  const Rect visible{0, 0, 1440, 875};
  std::shared_ptr<Window> pin;
  std::shared_ptr<PinToolbar> toolbar;
  std::vector<PinAction::Kind> actions;
  std::vector<std::optional<Rect>> frames;
  std::vector<bool> hovers;
};

FrozenSnapshot frozenAt(double secondsSince1970) {
  return FrozenSnapshot{{300, 200}, Date::fromSecondsSince1970(secondsSince1970)};
}

TEST(PinToolbar, ShowsAsAChildPanelAboveThePinAndReportsTheCapsulesFrame) {
  ToolbarFixture f;
  f.show();
  const Rect capsule{712, 606, 88, 30};
  EXPECT_TRUE(f.toolbar->isShown());
  EXPECT_EQ(f.toolbar->edge(), PinToolbarPlacement::Edge::above);
  EXPECT_EQ(f.toolbar->floating()->panel()->frame(), capsule.insetBy(-12, -12));
  EXPECT_EQ(f.toolbar->floating()->panel()->parent(), f.pin);
  EXPECT_EQ(f.toolbar->contentFrame(), capsule);
  EXPECT_EQ(f.frames, (std::vector<std::optional<Rect>>{capsule}));
  EXPECT_LT(f.presentedLift(), 0) << "above the pin it pops in from below (pivot bottom)";
}

TEST(PinToolbar, BelowAndInsideItPopsInFromTheTop) {
  for (const auto& [name, obstacles, edge] :
       std::vector<std::tuple<const char*, std::vector<Rect>, PinToolbarPlacement::Edge>>{
           {"below", {{600, 610, 300, 50}}, PinToolbarPlacement::Edge::below},
           {"inside", {{600, 610, 300, 50}, {600, 350, 300, 40}}, PinToolbarPlacement::Edge::inside}}) {
    SCOPED_TRACE(name);
    ToolbarFixture f;
    f.show(obstacles);
    EXPECT_EQ(f.toolbar->edge(), edge);
    EXPECT_GT(f.presentedLift(), 0);
  }
}

TEST(PinToolbar, HideDropsTheHoverLooksAndReportsOnlyWhenItWasShown) {
  ToolbarFixture f;
  f.toolbar->hide(false);
  EXPECT_TRUE(f.frames.empty()) << "never shown";

  f.show();
  const auto& more = *f.toolbar->bar()->moreButton();
  f.test.moveMouse(f.centre(more));
  ASSERT_TRUE(more.isHovered());
  f.toolbar->hide(false);
  EXPECT_FALSE(more.isHovered());
  EXPECT_FALSE(more.layer()->model().backgroundColor);
  EXPECT_FALSE(f.toolbar->isShown());
  EXPECT_EQ(f.frames, (std::vector<std::optional<Rect>>{Rect{712, 606, 88, 30}, std::nullopt}));
  f.toolbar->hide(true);
  EXPECT_EQ(f.frames.size(), 2u);
}

TEST(PinToolbar, SettingTheSameStateOrSnapshotAgainLeavesThePrimaryAsItIs) {
  ToolbarFixture f;
  f.toolbar->setState(PinState::sourceLost);
  const auto& chip = *f.toolbar->bar()->recoveryChip();
  const std::string explained = chip.toolTip();
  f.toolbar->bar()->recoveryChip()->setToolTip("marker");
  f.toolbar->setState(PinState::sourceLost);
  EXPECT_EQ(chip.toolTip(), "marker") << "not rebuilt";
  f.toolbar->setWebInteractive(false);
  EXPECT_EQ(chip.toolTip(), explained) << "always rebuilt";

  f.toolbar->setFrozenSnapshot(frozenAt(kMorning - 3600));
  const auto& label = *f.toolbar->bar()->frozenChip()->label();
  EXPECT_EQ(label.text(), "09:30") << "the same day shows the time only";
  f.toolbar->bar()->frozenChip()->label()->setText("marker");
  f.toolbar->setFrozenSnapshot(frozenAt(kMorning - 3600));
  EXPECT_EQ(label.text(), "marker") << "equal size and time";
  f.toolbar->setFrozenSnapshot(frozenAt(kMorning - 86400));
  EXPECT_EQ(label.text(), "03-07 10:30") << "a new time shows at once, with its day";
}

TEST(PinToolbar, TheRefreshButtonIsDisabledWhileAFrozenImageIsRefreshed) {
  ToolbarFixture f;
  f.toolbar->setFrozenSnapshot(frozenAt(kMorning));
  const auto& refresh = *f.toolbar->bar()->refreshFrozenButton();
  f.toolbar->setRefreshingFrozen(true);
  EXPECT_FALSE(refresh.isEnabled());
  EXPECT_EQ(refresh.alphaValue(), PinOpacity::disabledControl);
  f.toolbar->setState(PinState::live);  // a rebuilt primary keeps it disabled
  EXPECT_FALSE(refresh.isEnabled());
  f.toolbar->setRefreshingFrozen(false);
  EXPECT_TRUE(refresh.isEnabled());
  EXPECT_EQ(refresh.alphaValue(), 1);
}

TEST(PinToolbar, EachTapSendsTheActionOfThePrimaryShownNow) {
  ToolbarFixture f;
  f.show();
  const auto tapPrimary = [&] {
    const auto& bar = *f.toolbar->bar();
    const View& primary = bar.recoveryChip()->isHidden() ? static_cast<const View&>(*bar.primaryButton())
                                                         : static_cast<const View&>(*bar.recoveryChip());
    f.test.click(f.centre(primary));
  };
  tapPrimary();
  f.toolbar->setState(PinState::sourceLost);
  tapPrimary();
  f.toolbar->setWebInteractive(true);
  f.toolbar->setState(PinState::needsLogin);
  tapPrimary();
  f.toolbar->setState(PinState::loadFailed);
  tapPrimary();
  f.toolbar->setWebExpanded(true);
  tapPrimary();
  f.toolbar->setFrozenSnapshot(frozenAt(kMorning));
  tapPrimary();
  f.test.click(f.centre(*f.toolbar->bar()->refreshFrozenButton()));
  f.test.click(f.centre(*f.toolbar->bar()->closeButton()));
  EXPECT_EQ(f.actions, (std::vector<PinAction::Kind>{
                           PinAction::Kind::bringSourceToFront, PinAction::Kind::relocate, PinAction::Kind::toggleExpandWeb,
                           PinAction::Kind::reloadWeb, PinAction::Kind::toggleExpandWeb, PinAction::Kind::unfreeze,
                           PinAction::Kind::refreshFrozen, PinAction::Kind::close}));
}

TEST(PinToolbar, AChipReplacingAButtonWhileShownIsPlacedAgainAtItsWidth) {
  ToolbarFixture f;
  f.show();
  f.toolbar->setState(PinState::sourceLost);
  const double width = f.toolbar->bar()->frame().width();
  ASSERT_GT(width, 88);
  const Rect wider{800 - width, 606, width, 30};
  EXPECT_EQ(f.toolbar->contentFrame(), wider);
  ASSERT_EQ(f.frames.size(), 2u);
  EXPECT_EQ(f.frames.back(), wider);

  f.toolbar->hide(false);
  f.toolbar->setState(PinState::live);
  EXPECT_EQ(f.frames.back(), std::nullopt) << "hidden, it reports nothing";
}

TEST(PinToolbar, WithoutAVisibleFrameTheScreenHoldingThePinBoundsThePlace) {
  ToolbarFixture f;
  // The standard screen's visible frame ends below 860: above would leave it.
  const Rect nearTop{500, 700, 300, 150};
  f.toolbar->place(nearTop, std::nullopt, {});
  EXPECT_EQ(f.toolbar->edge(), PinToolbarPlacement::Edge::below);
}

TEST(PinToolbar, TheMoreButtonOpensTheMenuPressedAndAlignedUnderItself) {
  ToolbarFixture f;
  f.show();
  const auto& more = *f.toolbar->bar()->moreButton();
  f.test.click(f.centre(more));
  EXPECT_TRUE(f.test.backend().entriesOf<MenuShown>().empty()) << "no menu without a provider";

  PinSpec spec = zelvora::testing::capturePin();
  const FrozenTimeFormat times("UTC");
  std::shared_ptr<Menu> shownMenu;
  f.toolbar->menuProvider = [&] {
    shownMenu = PinMenu(f.l10n).card(spec, PinOperations(spec.content, CapabilityTable{}), false, false,
                                     std::nullopt, f.toolbar->onAction, {}, times);
    return shownMenu;
  };
  bool openWhileShown = false;
  bool pressedWhileShown = false;
  f.test.drivers().onNextMenu([&](MenuSession& menu, SessionClock& clock) {
    clock.advance(200ms);
    openWhileShown = f.toolbar->isMenuOpen();
    pressedWhileShown = more.isPressedLook();
    f.test.pointer().setLocation({100, 100});  // outside the capsule when the menu closes
    menu.choose({f.l10n.string("menu.freeze")});
  });
  f.hovers.clear();
  f.test.click(f.centre(more));
  EXPECT_TRUE(openWhileShown);
  EXPECT_TRUE(pressedWhileShown);
  EXPECT_FALSE(f.toolbar->isMenuOpen());
  EXPECT_FALSE(more.isPressedLook());
  EXPECT_EQ(f.actions, (std::vector<PinAction::Kind>{PinAction::Kind::freeze}));
  EXPECT_EQ(f.hovers, (std::vector<bool>{false})) << "the pointer left while the menu was open";

  const auto shown = f.test.backend().entriesOf<MenuShown>();
  ASSERT_EQ(shown.size(), 1u);
  const Rect button = f.screenFrame(more);
  const double width = f.test.ui().menus().size(*shownMenu).width;
  EXPECT_EQ(shown[0].location, Point(button.maxX() - width, button.minY() - 4));

  // Closed with the pointer still on the capsule, the toolbar stays hovered.
  f.test.drivers().onNextMenu([](MenuSession& menu, SessionClock&) { menu.dismiss(); });
  f.hovers.clear();
  f.test.click(f.centre(more));
  EXPECT_EQ(f.hovers.back(), true);
}

}  // namespace
}  // namespace zelvora
