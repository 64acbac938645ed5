#include <gtest/gtest.h>

#include "PinUI/ZoomHUDView.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using namespace std::chrono_literals;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

struct Fixture {
  UiTestEnvironment test;
  std::shared_ptr<Window> pin;
  std::shared_ptr<View> host;
  std::shared_ptr<ZoomHUDView> hud;

  explicit Fixture(Rect hostBounds = {0, 0, 400, 200}) {
    pin = test.showWindow({100, 100, hostBounds.width(), hostBounds.height()});
    host = std::make_shared<View>(hostBounds);
    host->setFlipped(true);
    pin->setContentView(host);
    hud = ZoomHUDView::make(test.ui());
    host->addSubview(hud);
  }

  bool isShowing() const { return !hud->isHidden() && hud->alphaValue() == 1; }
  bool isFading() const { return hud->layer()->animation("zoomHUD.fade") != nullptr; }
};

}  // namespace

TEST(ZoomHUDView, StartsHiddenAndTakesNoClicks) {
  Fixture f;
  EXPECT_TRUE(f.hud->isHidden());
  EXPECT_EQ(f.hud->alphaValue(), 0);
  f.hud->show(1.0);
  EXPECT_EQ(f.hud->hitTest({200, 100}), nullptr);
  EXPECT_EQ(f.test.ui().windows().windowForPointer({300, 200}), f.pin) << "the pin still gets the click";
}

TEST(ZoomHUDView, EveryShowRestartsTheSecondBeforeTheFade) {
  Fixture f;
  f.hud->show(1.05);
  EXPECT_EQ(f.hud->label()->text(), "105%");
  f.test.advance(900ms);
  f.hud->show(1.1);
  EXPECT_EQ(f.hud->label()->text(), "110%");
  f.test.advance(950ms);
  EXPECT_TRUE(f.isShowing());
  EXPECT_FALSE(f.isFading()) << "1.85 s after the first show, 0.95 s after the second";
  f.test.advance(100ms);
  EXPECT_TRUE(f.isFading());
  EXPECT_FALSE(f.hud->isHidden()) << "visible while it fades";
  f.test.advance(300ms);
  EXPECT_TRUE(f.hud->isHidden());
  EXPECT_EQ(f.hud->alphaValue(), 0);
}

TEST(ZoomHUDView, AShowDuringTheFadeKeepsTheHUD) {
  Fixture f;
  f.hud->show(0.5);
  f.test.advance(1100ms);
  ASSERT_TRUE(f.isFading());
  const int fadingGeneration = f.hud->generation();
  f.hud->show(0.6);  // removes the fade: its completion runs and finds a newer generation
  EXPECT_GT(f.hud->generation(), fadingGeneration);
  f.test.runUntilIdle();
  EXPECT_TRUE(f.isShowing());
  EXPECT_EQ(f.hud->layer()->model().opacity, 1);
  f.test.advance(900ms);
  EXPECT_TRUE(f.isShowing());
}

TEST(ZoomHUDView, HideImmediatelyEndsEveryState) {
  const struct {
    const char* state;
    runtime::Duration after;
  } rows[] = {{"waiting", 500ms}, {"fading", 1100ms}, {"hidden", 2s}};
  for (const auto& row : rows) {
    Fixture f;
    f.hud->show(1.2);
    f.test.advance(row.after);
    f.hud->hideImmediately();
    EXPECT_TRUE(f.hud->isHidden()) << row.state;
    EXPECT_EQ(f.hud->alphaValue(), 0) << row.state;
    EXPECT_FALSE(f.hud->isFadePending()) << row.state;
    EXPECT_FALSE(f.hud->layer()->hasAnimations()) << row.state;
    f.test.advance(2s);
    EXPECT_TRUE(f.hud->isHidden()) << row.state;
  }
}

TEST(ZoomHUDView, UnderReduceMotionTheFadeTakesNoTime) {
  Fixture f;
  f.test.appearance().setReduceMotion(true);
  f.hud->show(1.0);
  f.test.advance(1s);
  EXPECT_FALSE(f.isFading());
  f.test.runUntilIdle();
  EXPECT_TRUE(f.hud->isHidden());
}

TEST(ZoomHUDView, SitsCentredAtLeastMinimumWideButInsideANarrowHost) {
  const struct {
    double hostWidth;
    Rect expected;
  } rows[] = {
      {400, {171, 86, 58, 28}},
      {70, {8, 86, 54, 28}},  // the host less 16 wins over the minimum
      {10, {5, 86, 0, 28}},
  };
  for (const auto& row : rows) {
    Fixture f({0, 0, row.hostWidth, 200});
    f.hud->show(1.5);
    EXPECT_EQ(f.hud->frame(), row.expected) << row.hostWidth;
    EXPECT_EQ(f.hud->background()->frame(), Rect(0, 0, row.expected.width(), 28)) << row.hostWidth;
    EXPECT_EQ(f.hud->label()->frame(), Rect(0, 5, row.expected.width(), 18)) << row.hostWidth;
  }
  // A text wider than the minimum widens the HUD by the padding on both sides.
  Fixture f;
  f.hud->label()->setText("1234567890%");
  f.hud->layoutIn(f.host->bounds());
  const double text = std::ceil(f.hud->label()->cellSize().width);
  EXPECT_EQ(f.hud->frame().width(), text + 24);
}
