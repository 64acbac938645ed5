#include <gtest/gtest.h>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;
using Pivot = HUDFloatingPanel::Pivot;

namespace {

struct Fixture {
  UiTestEnvironment test;
  std::shared_ptr<Window> pin = test.showWindow({100, 100, 300, 200});
  std::shared_ptr<HUDFloatingPanel> hud = HUDFloatingPanel::make(test.ui());

  Fixture() { hud->setContentFrame({200, 306, 100, 28}); }
  LayerState presented() { return *hud->motionView()->layer()->presentation(test.env().now()); }
  std::vector<std::string> keys() { return hud->motionView()->layer()->animationKeys(); }
};

runtime::Duration seconds(double value) {
  return std::chrono::duration_cast<runtime::Duration>(std::chrono::duration<double>(value));
}

}  // namespace

TEST(HUDFloatingPanel, IsANonActivatingUncapturedPanelLargerThanItsContentByTheMargin) {
  Fixture f;
  const auto& panel = *f.hud->panel();
  EXPECT_EQ(panel.frame(), Rect(188, 294, 124, 52)) << "100 x 28 content makes a 124 x 52 panel";
  EXPECT_EQ(panel.sharingType(), SharingType::none);
  EXPECT_EQ(panel.level(), WindowLevel::floating);
  EXPECT_FALSE(panel.hasShadow());
  EXPECT_EQ(f.hud->motionView()->frame(), Rect(12, 12, 100, 28));
  // A view's backing layer lies in the view's own coordinates: the shadow and the pop-in's pivot
  // sit on the content, not a margin off.
  EXPECT_EQ(f.hud->motionView()->layer()->model().frame(), Rect(0, 0, 100, 28));
  EXPECT_EQ(f.hud->motionView()->layer()->shadowPath, Path::roundedRect({0, 0, 100, 28}, 14));

  f.hud->show(f.pin, Pivot::bottom);
  EXPECT_FALSE(f.test.ui().windows().appIsActive());
  EXPECT_EQ(f.test.ui().windows().keyWindow(), nullptr);
  EXPECT_EQ(panel.parent(), f.pin);
  // Hit testing follows only the content rectangle: the shadow margin takes no click.
  EXPECT_EQ(f.hud->root()->hitTest({5, 5}), nullptr);
  EXPECT_NE(f.hud->root()->hitTest({20, 20}), nullptr);
}

TEST(HUDFloatingPanel, ShowPopsInWithTheSpringAndHideShrinksOut) {
  Fixture f;
  f.hud->show(f.pin, Pivot::bottom);
  EXPECT_EQ(f.keys(), (std::vector<std::string>{"fadeIn", "popIn"}));
  const auto start = f.presented();
  EXPECT_DOUBLE_EQ(start.opacity, 0);
  // Collapsed toward the bottom-right corner, 6 pt lower, at 0.9 scale.
  EXPECT_DOUBLE_EQ(start.transform.m[0][0], 0.9);
  EXPECT_DOUBLE_EQ(start.transform.m[3][1], -6 + (0 - 14) * (1 - 0.9));
  f.test.advance(70ms);
  EXPECT_NEAR(f.presented().opacity, CubicBezier::easeOut().value(0.5), 1e-9);
  const double settling = Spring{1, 420, 26, 0}.settlingDuration();
  f.test.advance(seconds(settling));
  EXPECT_TRUE(f.presented().transform.isIdentity());
  EXPECT_DOUBLE_EQ(f.presented().opacity, 1);
  EXPECT_TRUE(f.keys().empty());

  int completions = 0;
  f.hud->hide(true, Pivot::bottom, [&] { ++completions; });
  EXPECT_EQ(f.keys(), (std::vector<std::string>{"fadeOut", "shrink"}));
  EXPECT_TRUE(f.hud->panel()->isVisible()) << "still on screen while it fades";
  f.test.advance(120ms);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(f.hud->panel()->isVisible());
  EXPECT_EQ(f.hud->panel()->parent(), nullptr);
  EXPECT_TRUE(f.keys().empty());
}

TEST(HUDFloatingPanel, AShowDuringAnAnimatedHideKeepsThePanelShown) {
  Fixture f;
  f.hud->show(f.pin, Pivot::top);
  f.test.advance(1s);
  int completions = 0;
  f.hud->hide(true, Pivot::top, [&] { ++completions; });
  f.test.advance(60ms);
  const double visible = f.presented().opacity;
  EXPECT_GT(visible, 0);
  EXPECT_LT(visible, 1);
  f.hud->show(f.pin, Pivot::top);
  EXPECT_NEAR(f.presented().opacity, visible, 1e-9) << "the fade restarts from what is visible";
  f.test.advance(2s);
  EXPECT_EQ(completions, 0) << "the overtaken hide never completes";
  EXPECT_TRUE(f.hud->isShown());
  EXPECT_TRUE(f.hud->panel()->isVisible());
  EXPECT_DOUBLE_EQ(f.presented().opacity, 1);
}

TEST(HUDFloatingPanel, HidesAndShowsThatDoNotAnimate) {
  Fixture f;
  int completions = 0;
  f.hud->hide(true, Pivot::bottom, [&] { ++completions; });
  EXPECT_EQ(completions, 1) << "hiding a hidden panel completes at once";
  EXPECT_EQ(f.hud->generation(), 0);

  f.hud->show(f.pin, Pivot::bottom);
  f.test.advance(1s);
  f.hud->show(f.pin, Pivot::bottom);
  EXPECT_EQ(f.hud->generation(), 2);
  EXPECT_TRUE(f.keys().empty()) << "showing a shown panel only orders it front";

  f.hud->hide(false, Pivot::bottom, [&] { ++completions; });
  EXPECT_EQ(completions, 2) << "a hide without animation completes before it returns";
  EXPECT_FALSE(f.hud->panel()->isVisible());
  f.hud->hide(true, Pivot::bottom, [&] { ++completions; });
  EXPECT_EQ(completions, 3);
}

TEST(HUDFloatingPanel, ReduceMotionLeavesOnlyFades) {
  Fixture f;
  f.test.appearance().setReduceMotion(true);
  f.hud->show(f.pin, Pivot::bottom);
  EXPECT_EQ(f.keys(), std::vector<std::string>{"fadeIn"});
  EXPECT_TRUE(f.presented().transform.isIdentity());
  f.test.advance(140ms);
  EXPECT_DOUBLE_EQ(f.presented().opacity, 1);
  bool hidden = false;
  f.hud->hide(true, Pivot::bottom, [&] { hidden = true; });
  EXPECT_EQ(f.keys(), std::vector<std::string>{"fadeOut"});
  f.test.advance(120ms);
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(f.hud->panel()->isVisible());
}

TEST(HUDSurface, TheBackdropIsDarkHUDMaterialWithAHairlineBorder) {
  UiTestEnvironment test;
  auto background = HUDSurface::makeBackground(test.ui(), 15);
  EXPECT_EQ(background->material, Material::hudWindow);
  EXPECT_EQ(background->state, EffectState::active);
  EXPECT_EQ(background->appearance, AppearanceName::vibrantDark);
  const auto& layer = background->layer()->model();
  EXPECT_EQ(layer.cornerRadius, 15);
  EXPECT_EQ(layer.cornerCurve, CornerCurve::continuous);
  EXPECT_TRUE(layer.masksToBounds);
  EXPECT_EQ(layer.borderWidth, 0.5);
  EXPECT_EQ(layer.borderColor, Color::white().withAlpha(0.18));
}
