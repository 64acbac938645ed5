#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "PinUI/ExtensionPinTipCardView.hpp"
#include "PinUI/ExtensionPinTipController.hpp"
#include "PinUI/ExtensionPinTipPlacement.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr Size kCard{340, 120};
const Rect kScreen{0, 0, 1440, 875};

TEST(ExtensionPinTipPlacementTest, UnderThePinInsideTheScreenWithTheArrowOnThePin) {
  struct Case {
    const char* name;
    Rect pin;
    std::vector<Rect> screens;
    ExtensionPinTipPlacement expected;
  };
  const Rect right{1440, 0, 1440, 875};
  const std::vector<Case> cases{
      {"under the pin, arrow 40 in", {100, 500, 300, 200}, {kScreen}, {{100, 375, 340, 120}, 40}},
      {"near the right side: moved left, the arrow follows the pin", {1300, 500, 300, 200}, {kScreen},
       {{1088, 375, 340, 120}, 252}},
      {"at the left side: 12 inside", {0, 500, 300, 200}, {kScreen}, {{12, 375, 340, 120}, 28}},
      {"near the bottom: 12 above it, over the pin", {100, 50, 300, 200}, {kScreen}, {{100, 12, 340, 120}, 40}},
      {"straddling: the screen with the larger part", {1340, 500, 300, 200}, {kScreen, right},
       {{1452, 375, 340, 120}, 40 - 112}},
      {"equal parts: the first screen", {1290, 500, 300, 200}, {kScreen, right}, {{1088, 375, 340, 120}, 242}},
      {"no screens: under the pin, arrow 40", {100, 500, 300, 200}, {}, {{100, 375, 340, 120}, 40}},
  };
  for (const auto& c : cases) {
    auto expected = c.expected;
    // The arrow never leaves the straight part of the top edge: [19, 321].
    expected.arrowLeading = std::clamp(expected.arrowLeading, 19.0, 321.0);
    EXPECT_EQ(ExtensionPinTipPlacement::compute(kCard, c.pin, c.screens), expected) << c.name;
  }
}

struct TipFixture {
  TipFixture() : tip(ExtensionPinTipController::make(test.ui(), l10n)) {
    tip->onInstall = [this] {
      calls.push_back(tip->isVisible() ? "install while shown" : "install");
    };
    tip->onDismissForever = [this] {
      calls.push_back(tip->isVisible() ? "dismissForever while shown" : "dismissForever");
    };
  }

  void showUnder(std::optional<Rect>* pin) {
    tip->show([pin] { return *pin; });
  }
  ui::DeclarativeHost& host() { return *tip->hostIfMade(); }

  ui::testing::UiTestEnvironment test;
  testing::RecordedLog log;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring("en"), log.sink()};
  std::shared_ptr<ExtensionPinTipController> tip;
  std::vector<std::string> calls;
};

TEST(ExtensionPinTipControllerTest, FollowsThePinUntilItGoesAndFadesAfterTenSeconds) {
  TipFixture fixture;
  std::optional<Rect> pin = Rect{100, 500, 300, 200};
  fixture.showUnder(&pin);
  ASSERT_TRUE(fixture.tip->isVisible());
  EXPECT_EQ(fixture.tip->panelIfMade()->frame().size.width, 340);
  EXPECT_EQ(fixture.tip->panelIfMade()->frame().minX(), 100);

  // The pin moves: the card follows at the next tick.
  pin = Rect{300, 400, 300, 200};
  fixture.test.advance(ExtensionPinTipController::followInterval);
  EXPECT_EQ(fixture.tip->panelIfMade()->frame().minX(), 300);

  // Ten seconds after it showed, it fades out over 0.25 s and is gone.
  fixture.test.advance(10s - ExtensionPinTipController::followInterval);
  EXPECT_TRUE(fixture.tip->isFadingOut());
  fixture.test.advance(250ms);
  fixture.test.runUntilIdle();
  EXPECT_FALSE(fixture.tip->isVisible());
  EXPECT_FALSE(fixture.tip->isFollowing());
  EXPECT_EQ(fixture.tip->panelIfMade()->alphaValue(), 1);

  // A pin that closes while its tip shows takes the tip with it at the next tick.
  fixture.showUnder(&pin);
  pin.reset();
  fixture.test.advance(ExtensionPinTipController::followInterval);
  EXPECT_FALSE(fixture.tip->isVisible());
}

TEST(ExtensionPinTipControllerTest, AProviderWithoutAFrameShowsNothingAndStillDismissesTheOldTip) {
  TipFixture fixture;
  std::optional<Rect> pin = Rect{100, 500, 300, 200};
  fixture.showUnder(&pin);
  std::optional<Rect> gone;
  fixture.showUnder(&gone);
  EXPECT_FALSE(fixture.tip->isVisible());
  EXPECT_FALSE(fixture.tip->isFollowing());
}

TEST(ExtensionPinTipControllerTest, ThePointerOnTheCardKeepsItAndLeavingStartsAFullDelay) {
  TipFixture fixture;
  std::optional<Rect> pin = Rect{100, 500, 300, 200};
  fixture.showUnder(&pin);
  ASSERT_TRUE(fixture.host().hover(ExtensionPinTipCardView::cardId, true));
  fixture.test.advance(15s);
  EXPECT_TRUE(fixture.tip->isVisible());
  EXPECT_FALSE(fixture.tip->isFadingOut());
  fixture.host().hover(ExtensionPinTipCardView::cardId, false);
  fixture.test.advance(10s - 1ms);
  EXPECT_FALSE(fixture.tip->isFadingOut());
  fixture.test.advance(1ms);
  EXPECT_TRUE(fixture.tip->isFadingOut());

  // Entering during the fade: opaque at once, and the fade's end does not dismiss it.
  fixture.host().hover(ExtensionPinTipCardView::cardId, true);
  EXPECT_FALSE(fixture.tip->isFadingOut());
  EXPECT_EQ(fixture.tip->panelIfMade()->alphaValue(), 1);
  fixture.test.advance(1s);
  fixture.test.runUntilIdle();
  EXPECT_TRUE(fixture.tip->isVisible());
}

TEST(ExtensionPinTipControllerTest, WithReduceMotionItGoesAtTenSecondsWithoutAFade) {
  TipFixture fixture;
  fixture.test.appearance().setReduceMotion(true);
  std::optional<Rect> pin = Rect{100, 500, 300, 200};
  fixture.showUnder(&pin);
  fixture.test.advance(10s);
  EXPECT_FALSE(fixture.tip->isFadingOut());
  EXPECT_FALSE(fixture.tip->isVisible());
}

TEST(ExtensionPinTipControllerTest, ASecondPinsTipDuringAFadeIsNotEndedByTheOldFade) {
  TipFixture fixture;
  std::optional<Rect> first = Rect{100, 500, 300, 200};
  std::optional<Rect> second = Rect{600, 500, 300, 200};
  fixture.showUnder(&first);
  fixture.test.advance(10s + 100ms);
  ASSERT_TRUE(fixture.tip->isFadingOut());
  fixture.showUnder(&second);
  fixture.test.advance(1s);
  fixture.test.runUntilIdle();
  ASSERT_TRUE(fixture.tip->isVisible());
  EXPECT_EQ(fixture.tip->panelIfMade()->frame().minX(), 600);
  EXPECT_EQ(fixture.tip->panelIfMade()->alphaValue(), 1);
  // Its own ten seconds.
  fixture.test.advance(9s - 1ms);
  EXPECT_FALSE(fixture.tip->isFadingOut());
  fixture.test.advance(1ms);
  EXPECT_TRUE(fixture.tip->isFadingOut());
}

TEST(ExtensionPinTipControllerTest, EachButtonDismissesFirstAndThenTellsTheOwner) {
  struct Case {
    const char* button;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases{
      {ExtensionPinTipCardView::installId, {"install"}},
      {ExtensionPinTipCardView::dontShowAgainId, {"dismissForever"}},
      {ExtensionPinTipCardView::closeId, {}},
  };
  for (const auto& c : cases) {
    TipFixture fixture;
    std::optional<Rect> pin = Rect{100, 500, 300, 200};
    fixture.showUnder(&pin);
    ASSERT_TRUE(fixture.host().tap(c.button)) << c.button;
    EXPECT_FALSE(fixture.tip->isVisible()) << c.button;
    EXPECT_EQ(fixture.calls, c.calls) << c.button;
  }
}

}  // namespace
}  // namespace zelvora
