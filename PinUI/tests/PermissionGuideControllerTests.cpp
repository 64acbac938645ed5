#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PermissionGuidePlacement.hpp"
#include "PinUI/PermissionGuideView.hpp"
#include "PinUI/tests/PermissionGuideTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Stage = PermissionGuideStage;

constexpr runtime::Duration kTick = PermissionGuideController::pollInterval;
const Rect kSettingsWindow{420, 300, 600, 500};

bool isShown(const PermissionGuideController& guide) {
  return guide.panelIfMade() && guide.panelIfMade()->isVisible();
}

std::string shownText(PermissionGuideController& guide, const char* id) {
  auto* content = static_cast<PermissionGuideHostingView*>(guide.panelIfMade()->contentView().get());
  content->host().renderIfNeeded();
  const auto* node = content->host().find(id);
  return node ? node->title : std::string();
}

std::string badgeSymbol(PermissionGuideController& guide) {
  auto* content = static_cast<PermissionGuideHostingView*>(guide.panelIfMade()->contentView().get());
  content->host().renderIfNeeded();
  const auto* badge = content->host().find(PermissionGuideView::badgeId);
  if (!badge) return {};
  return badge->children.back().title;
}

// How the application fills the environment on each desktop, and what the guide then does.
struct FormCase {
  std::string name;
  Permission permission;
  bool standsAlone;  // no settings application owns a window (X11)
  std::optional<Rect> settingsWindow;
  bool effectiveAtStart;
  bool expectShown;
};

TEST(PermissionGuideControllerTest, DesktopFormsShowOrGrantAtTheFirstTick) {
  const std::vector<FormCase> cases = {
      {"X11: screen recording is granted from the start", Permission::screenRecording, true, std::nullopt, true, false},
      {"simulated desktop: already effective at start", Permission::accessibility, false, kSettingsWindow, true, false},
      {"X11: accessibility off shows at once", Permission::accessibility, true, std::nullopt, false, true},
      {"simulated desktop: the settings window is open", Permission::accessibility, false, kSettingsWindow, false, true},
  };
  for (const auto& form : cases) {
    SCOPED_TRACE(form.name);
    testing::GuideFixture fixture;
    fixture.outside.settingsWindow = form.settingsWindow;
    fixture.outside.effective = form.effectiveAtStart;
    auto environment = fixture.outside.make();
    environment.showsWithoutSettingsWindow = form.standsAlone;
    auto guide = fixture.make(std::move(environment));
    guide->start(form.permission, Stage::waiting);
    EXPECT_FALSE(isShown(*guide));
    fixture.test.advance(kTick);
    EXPECT_EQ(isShown(*guide), form.expectShown);
    if (form.expectShown) {
      EXPECT_TRUE(fixture.granted.empty());
      EXPECT_TRUE(guide->isPolling());
    } else {
      EXPECT_EQ(fixture.granted, std::vector<Permission>{form.permission});
      EXPECT_FALSE(guide->isPolling());
      EXPECT_FALSE(guide->panelIfMade());
    }
    fixture.test.advance(40s);
    EXPECT_EQ(isShown(*guide), form.expectShown);
  }
}

TEST(PermissionGuideControllerTest, AStandAloneGuideSitsAtTheBottomCentreUntilTheGrant) {
  testing::GuideFixture fixture;
  auto environment = fixture.outside.make();
  environment.showsWithoutSettingsWindow = true;
  environment.runningApplicationsNeedRestart = true;
  auto guide = fixture.make(std::move(environment));
  guide->start(Permission::accessibility, Stage::waiting);
  fixture.test.advance(kTick);
  ASSERT_TRUE(isShown(*guide));
  const Rect frame = guide->panelIfMade()->frame();
  EXPECT_EQ(frame.midX(), 720);
  EXPECT_EQ(frame.minY(), 28);
  EXPECT_EQ(shownText(*guide, PermissionGuideView::noteId), L10n::PermissionGuide(fixture.l10n).restartApplications());

  fixture.outside.effective = true;  // the accessibility status turned on
  fixture.test.advance(4 * kTick);
  EXPECT_EQ(fixture.granted, std::vector<Permission>{Permission::accessibility});
  EXPECT_EQ(badgeSymbol(*guide), "checkmark.circle.fill");
  EXPECT_TRUE(shownText(*guide, PermissionGuideView::noteId).empty());
  fixture.test.advance(2s);
  EXPECT_FALSE(isShown(*guide));
}

TEST(PermissionGuideControllerTest, StartingTwiceRunsOneGuideAndReportsOnlyItsGrant) {
  testing::GuideFixture fixture;
  auto guide = fixture.make(fixture.outside.make());
  guide->start(Permission::accessibility, Stage::waiting);
  guide->start(Permission::screenRecording, Stage::waiting);
  fixture.outside.effective = true;
  fixture.test.advance(1s);
  EXPECT_EQ(guide->tick(), 5);
  EXPECT_EQ(fixture.outside.windowAsks, 5);
  EXPECT_EQ(fixture.granted, std::vector<Permission>{Permission::screenRecording});
  fixture.test.advance(5s);
  EXPECT_EQ(fixture.granted, std::vector<Permission>{Permission::screenRecording});
}

TEST(PermissionGuideControllerTest, TheGrantWhileShownTurnsTheBadgeAndClosesTwoSecondsLater) {
  testing::GuideFixture fixture;
  auto guide = fixture.startWithSettingsWindow(Permission::screenRecording, Stage::stale);
  ASSERT_TRUE(isShown(*guide));
  EXPECT_EQ(badgeSymbol(*guide), "exclamationmark.circle.fill");
  const L10n::PermissionGuide texts(fixture.l10n);
  EXPECT_EQ(shownText(*guide, PermissionGuideView::detailId), texts.staleAdd("Zelvora"));

  fixture.outside.effective = true;
  fixture.test.advance(4 * kTick);  // the fifth tick asks again
  EXPECT_EQ(fixture.granted, std::vector<Permission>{Permission::screenRecording});
  EXPECT_EQ(guide->model().stage.get(), Stage::granted);
  EXPECT_EQ(badgeSymbol(*guide), "checkmark.circle.fill");
  EXPECT_EQ(shownText(*guide, PermissionGuideView::headlineId), texts.grantedScreenRecordingHeadline());
  EXPECT_EQ(shownText(*guide, PermissionGuideView::detailId), texts.grantedScreenRecordingDetail());

  fixture.test.advance(2s - kTick);
  EXPECT_TRUE(isShown(*guide));
  fixture.test.advance(kTick);
  EXPECT_FALSE(isShown(*guide));
  EXPECT_FALSE(guide->isPolling());
  EXPECT_EQ(fixture.granted.size(), 1u);
}

TEST(PermissionGuideControllerTest, TheCloseButtonStopsWithoutAGrantAndALaterStartShowsTheSamePanel) {
  testing::GuideFixture fixture;
  auto guide = fixture.startWithSettingsWindow(Permission::accessibility, Stage::waiting);
  const auto panel = guide->panelIfMade();
  ASSERT_TRUE(panel && panel->isVisible());

  panel->close();
  EXPECT_FALSE(guide->isPolling());
  EXPECT_FALSE(guide->flow());
  fixture.outside.effective = true;
  fixture.test.advance(3s);
  EXPECT_TRUE(fixture.granted.empty());

  fixture.outside.effective = false;
  guide->start(Permission::accessibility, Stage::waiting);
  fixture.test.advance(kTick);
  EXPECT_EQ(guide->panelIfMade(), panel);
  EXPECT_TRUE(panel->isVisible());
}

TEST(PermissionGuideControllerTest, ThePanelFollowsTheSettingsWindowAcrossScreensAndLingersAtTheBottomCentre) {
  testing::GuideFixture fixture;
  auto guide = fixture.startWithSettingsWindow(Permission::accessibility, Stage::waiting);
  const auto panel = guide->panelIfMade();
  ASSERT_TRUE(panel);
  const Rect first = panel->frame();
  EXPECT_EQ(first.width(), PermissionGuideView::width);
  EXPECT_EQ(first.midX(), kSettingsWindow.midX());
  EXPECT_EQ(first.maxY(), kSettingsWindow.minY() - PermissionGuidePlacement::gap);

  // Onto the second screen, reaching past its right edge.
  fixture.outside.settingsWindow = Rect{3000, 700, 600, 300};
  fixture.test.advance(kTick);
  const Rect second = panel->frame();
  const Rect visible = ui::testing::secondScreen().visibleFrame;
  EXPECT_EQ(second.maxX(), visible.maxX() - PermissionGuidePlacement::gap);
  EXPECT_EQ(second.maxY(), 700 - PermissionGuidePlacement::gap);
  EXPECT_EQ(second.size, first.size);

  // Granted, then the settings window closes during the linger.
  fixture.outside.effective = true;
  fixture.test.advance(3 * kTick);
  ASSERT_EQ(fixture.granted.size(), 1u);
  fixture.outside.settingsWindow = std::nullopt;
  fixture.test.advance(kTick);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->frame().midX(), 720);
  EXPECT_EQ(panel->frame().minY(), PermissionGuidePlacement::fallbackBottomInset);
}

TEST(PermissionGuideControllerTest, AsksForThePermissionAtStartAndOnEveryFifthTickOnly) {
  testing::GuideFixture fixture;
  fixture.outside.settingsWindow = kSettingsWindow;
  auto guide = fixture.make(fixture.outside.make());
  guide->start(Permission::accessibility, Stage::waiting);
  EXPECT_EQ(fixture.outside.effectiveAsks, 1);
  const std::vector<std::pair<int, int>> asksAfterTicks = {{4, 1}, {5, 2}, {9, 2}, {10, 3}, {15, 4}};
  int ticks = 0;
  for (const auto& [tick, asks] : asksAfterTicks) {
    fixture.test.advance((tick - ticks) * kTick);
    ticks = tick;
    EXPECT_EQ(fixture.outside.effectiveAsks, asks) << "after tick " << tick;
    EXPECT_EQ(fixture.outside.windowAsks, tick);
  }
}

TEST(PermissionGuideControllerTest, ThePollTimerRunsInsideModalSessions) {
  testing::GuideFixture fixture;
  fixture.outside.settingsWindow = kSettingsWindow;
  auto guide = fixture.make(fixture.outside.make());
  guide->start(Permission::accessibility, Stage::waiting);
  fixture.test.drivers().onNextAlert([&](const ui::AlertSpec&, ui::testing::SessionClock& clock) {
    clock.advance(kTick);
    EXPECT_TRUE(isShown(*guide));
    return ui::AlertResult{};
  });
  fixture.test.ui().alerts().runModal(ui::AlertSpec{});
  EXPECT_EQ(guide->tick(), 1);
}

TEST(PermissionGuideControllerTest, AGuideDroppedWhileItsTimerRunsLeavesNothingBehind) {
  testing::GuideFixture fixture;
  fixture.outside.settingsWindow = kSettingsWindow;
  auto guide = fixture.make(fixture.outside.make());
  guide->start(Permission::accessibility, Stage::waiting);
  guide.reset();
  fixture.test.advance(1s);
  EXPECT_EQ(fixture.outside.windowAsks, 0);
}

}  // namespace
}  // namespace zelvora
