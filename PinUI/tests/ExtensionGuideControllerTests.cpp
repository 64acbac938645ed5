#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "PinUI/ExtensionGuideCardView.hpp"
#include "PinUI/ExtensionGuideController.hpp"
#include "PinUI/PermissionGuidePlacement.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Stage = ExtensionGuideStage;

constexpr auto kTick = ExtensionGuideController::pollInterval;

struct FakeBrowser {
  std::optional<Rect> window;
  bool running = false;
  std::optional<Hotkey> hotkey = Hotkey::startPicking;

  ExtensionGuideController::Environment make() {
    return {[this] { return window; }, [this] { return running; }, [this] { return hotkey; }};
  }
};

struct ExtensionGuideFixture {
  ExtensionGuideFixture() : guide(ExtensionGuideController::make(test.ui(), l10n, browser.make())) {}

  // A run started with the browser running and its window on screen, the card already shown.
  void startWithWindow() {
    browser.running = true;
    browser.window = Rect{100, 300, 1200, 700};
    guide->start();
  }

  bool cardShown() const { return guide->panelIfMade() && guide->panelIfMade()->isVisible(); }
  Rect expectedFrame(std::optional<Rect> chromeFrame) {
    std::vector<Rect> frames;
    for (const auto& screen : test.ui().screens().screens()) frames.push_back(screen.visibleFrame);
    return PermissionGuidePlacement::frame(guide->panelIfMade()->frame().size, chromeFrame, frames);
  }

  ui::testing::UiTestEnvironment test{ui::testing::twoScreens()};
  testing::RecordedLog log;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring("en"), log.sink()};
  FakeBrowser browser;
  std::shared_ptr<ExtensionGuideController> guide;
};

TEST(ExtensionGuideControllerTest, ShowsAtOnceTwelvePointsUnderTheBrowserWindow) {
  ExtensionGuideFixture fixture;
  fixture.startWithWindow();
  ASSERT_TRUE(fixture.cardShown());
  const Rect frame = fixture.guide->panelIfMade()->frame();
  EXPECT_EQ(frame.size.width, 380);
  EXPECT_EQ(frame, fixture.expectedFrame(fixture.browser.window));
  EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height, 300 - 12);
}

TEST(ExtensionGuideControllerTest, WithoutAWindowTheRunEndsAtThirtySeconds) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running);
    ExtensionGuideFixture fixture;
    fixture.browser.running = running;
    fixture.guide->start();
    fixture.test.advance(30s - kTick);
    EXPECT_TRUE(fixture.guide->isActive());
    EXPECT_FALSE(fixture.cardShown());
    fixture.test.advance(kTick);
    EXPECT_FALSE(fixture.guide->isActive());
    EXPECT_FALSE(fixture.guide->isPolling());
  }
}

TEST(ExtensionGuideControllerTest, AShownCardHidesWithItsWindowAndReturnsWithoutLimit) {
  ExtensionGuideFixture fixture;
  fixture.startWithWindow();
  fixture.browser.window.reset();
  fixture.test.advance(kTick);
  EXPECT_FALSE(fixture.cardShown());
  fixture.test.advance(60s);
  EXPECT_TRUE(fixture.guide->isActive());
  fixture.browser.window = Rect{400, 500, 800, 400};
  fixture.test.advance(kTick);
  ASSERT_TRUE(fixture.cardShown());
  EXPECT_EQ(fixture.guide->panelIfMade()->frame(), fixture.expectedFrame(fixture.browser.window));
}

TEST(ExtensionGuideControllerTest, QuittingEndsTheRunOnlyAfterAPollSawTheBrowserRunning) {
  ExtensionGuideFixture fixture;
  fixture.guide->start();
  fixture.test.advance(5s);
  EXPECT_TRUE(fixture.guide->isActive());  // never seen running: only the time limit applies
  fixture.browser.running = true;
  fixture.test.advance(kTick);
  fixture.browser.running = false;
  fixture.test.advance(kTick);
  EXPECT_FALSE(fixture.guide->isActive());
}

TEST(ExtensionGuideControllerTest, TheConnectedCardShowsAtOnceAndGoesTwoSecondsLater) {
  for (const bool withWindow : {false, true}) {
    SCOPED_TRACE(withWindow);
    ExtensionGuideFixture fixture;
    fixture.browser.running = true;
    if (withWindow) fixture.browser.window = Rect{100, 300, 1200, 700};
    fixture.guide->start();
    fixture.test.advance(1s);
    fixture.guide->notifyChromeExtensionConnected();
    ASSERT_TRUE(fixture.cardShown());
    EXPECT_EQ(fixture.guide->model().stage.get(), Stage::connected);
    EXPECT_EQ(fixture.guide->panelIfMade()->frame(), fixture.expectedFrame(fixture.browser.window));
    fixture.test.advance(1s);
    fixture.guide->notifyChromeExtensionConnected();  // does not extend the two seconds
    fixture.test.advance(1s - kTick);
    EXPECT_TRUE(fixture.cardShown());
    fixture.test.advance(kTick);
    EXPECT_FALSE(fixture.cardShown());
    EXPECT_FALSE(fixture.guide->isActive());
  }
}

TEST(ExtensionGuideControllerTest, AConnectionWithoutARunTouchesNothing) {
  ExtensionGuideFixture fixture;
  fixture.guide->notifyChromeExtensionConnected();
  EXPECT_EQ(fixture.guide->panelIfMade(), nullptr);
  EXPECT_EQ(fixture.guide->model().stage.get(), Stage::waiting);
}

TEST(ExtensionGuideControllerTest, StartingAgainCountsTheLimitFromTheNewStart) {
  ExtensionGuideFixture fixture;
  fixture.guide->start();
  fixture.test.advance(20s);
  fixture.guide->start();
  fixture.test.advance(20s);
  EXPECT_TRUE(fixture.guide->isActive());
  fixture.test.advance(10s);
  EXPECT_FALSE(fixture.guide->isActive());
}

TEST(ExtensionGuideControllerTest, OnlyTheWaitingCardCanBeClosed) {
  ExtensionGuideFixture fixture;
  fixture.startWithWindow();
  auto& host = *fixture.guide->hostIfMade();
  host.renderIfNeeded();
  EXPECT_EQ(host.layout().find(ExtensionGuideCardView::badgeId), nullptr);
  ASSERT_TRUE(host.tap(ExtensionGuideCardView::closeId));
  EXPECT_FALSE(fixture.guide->isActive());
  EXPECT_FALSE(fixture.cardShown());

  fixture.guide->start();
  fixture.guide->notifyChromeExtensionConnected();
  host.renderIfNeeded();
  EXPECT_NE(host.layout().find(ExtensionGuideCardView::badgeId), nullptr);
  EXPECT_FALSE(host.tap(ExtensionGuideCardView::closeId));
  EXPECT_TRUE(fixture.guide->isActive());
}

TEST(ExtensionGuideControllerTest, AHotkeyChangedWhileShownShowsAtTheNextPoll) {
  ExtensionGuideFixture fixture;
  fixture.startWithWindow();
  fixture.guide->notifyChromeExtensionConnected();
  fixture.browser.hotkey.reset();
  fixture.test.advance(kTick);
  EXPECT_EQ(fixture.guide->model().startPickingHotkey.get(), std::nullopt);
}

}  // namespace
}  // namespace zelvora
