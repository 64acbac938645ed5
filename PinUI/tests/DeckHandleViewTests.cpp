#include <gtest/gtest.h>

#include <chrono>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinStatusDotImage.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/tests/DeckTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::appIcon;
using testing::DeckFixture;
using Content = DeckHandleView::Content;
using Style = DeckHandleView::Style;

// A handle shown as the content of a window, laid out.
struct ShownHandle : DeckFixture {
  explicit ShownHandle(Content content = {}, Style style = Style::normal()) {
    handle = DeckHandleView::make(test.ui(), l10n, icons);
    handle->update(std::move(content), std::move(style));
    window = test.showWindow({1200, 400, 240, DeckHandleView::height});
    window->setContentView(handle);
    test.runUntilIdle();
  }
  std::string iconName() const {
    const auto& image = handle->icon()->image();
    return image && *image ? (*image)->name : std::string("(none)");
  }

  std::shared_ptr<DeckHandleView> handle;
  std::shared_ptr<ui::Window> window;
};

Content appContent(std::optional<std::string> bundleID, std::string title = "Work") {
  return {DeckHandleView::AppIconLeading{std::move(bundleID)}, std::move(title), 3, DockEdge::right};
}

TEST(DeckHandleView, UpdateReloadsOnlyForANewLeadingAndRefreshesOnlyOnAChange) {
  ShownHandle shown;
  shown.icons.lookup.hold();
  shown.icons.lookup.answer(appIcon("late"));  // what a lookup that is not guarded would still show
  shown.handle->update(appContent("com.example.a"), Style::normal());
  shown.test.runUntilIdle();
  ASSERT_EQ(shown.icons.lookup.pendingCount(), 1u);
  EXPECT_EQ(shown.iconName(), "macwindow");  // the placeholder while it looks

  shown.handle->update(appContent("com.example.a"), Style::normal());
  EXPECT_FALSE(shown.handle->needsLayout()) << "an equal update refreshed";
  EXPECT_EQ(shown.icons.lookup.callCount(), 1u);

  shown.handle->update(appContent("com.example.a", "Mail"), Style::normal());
  EXPECT_TRUE(shown.handle->needsLayout()) << "a new title did not refresh";
  EXPECT_EQ(shown.handle->titleLabel()->text(), "Mail");
  EXPECT_EQ(shown.icons.lookup.callCount(), 1u) << "a new title reloaded the icon";

  // Another application: the first lookup is cancelled and its late answer never shows.
  shown.handle->update(appContent("com.example.b", "Mail"), Style::normal());
  shown.test.runUntilIdle();
  EXPECT_EQ(shown.icons.lookup.callCount(), 2u);
  EXPECT_EQ(shown.iconName(), "macwindow");
  ASSERT_TRUE(shown.icons.lookup.complete(appIcon("b")));
  shown.test.runUntilIdle();
  EXPECT_EQ(shown.iconName(), "b");
  EXPECT_EQ(shown.handle->icon()->tint(), std::nullopt);
}

TEST(DeckHandleView, ALookupRunningWhenTheLeadingTurnsToAStatusNeverLands) {
  ShownHandle shown;
  shown.icons.lookup.hold();
  shown.icons.lookup.answer(appIcon("late"));
  shown.handle->update(appContent("com.example.a"), Style::normal());
  shown.test.runUntilIdle();
  shown.handle->update({DeckHandleView::StatusLeading{StatusIndicator::stale}, "Work", 3, DockEdge::right},
                       Style::normal());
  shown.test.runUntilIdle();
  EXPECT_EQ(shown.icons.lookup.pendingCount(), 0u);
  EXPECT_EQ(shown.iconName(), "macwindow");
  EXPECT_TRUE(shown.handle->icon()->isHidden());
  EXPECT_FALSE(shown.handle->dotHost()->isHidden());
}

TEST(DeckHandleView, LeadingShowsTheDotTheCachedIconThePlaceholderOrTheFrozenBadge) {
  struct Case {
    const char* name;
    DeckHandleView::Leading leading;
    bool showsDot;
    std::string icon;
    bool looksUp;
  };
  const Case cases[] = {
      {"status", DeckHandleView::StatusLeading{StatusIndicator::lost}, true, "(none)", false},
      {"no bundle: the placeholder at once", DeckHandleView::AppIconLeading{std::nullopt}, false, "macwindow", false},
      {"a cached icon at once", DeckHandleView::AppIconLeading{"com.example.cached"}, false, "cached", false},
      {"frozen", DeckHandleView::FrozenLeading{}, false, "snowflake", false},
      {"not cached: the placeholder, then the lookup", DeckHandleView::AppIconLeading{"com.example.other"}, false,
       "macwindow", true},
  };
  for (const auto& c : cases) {
    ShownHandle shown;
    shown.icons.cached["com.example.cached"] = appIcon("cached");
    shown.handle->update({c.leading, "Work", 3, DockEdge::right}, Style::normal());
    shown.test.runUntilIdle();
    EXPECT_EQ(!shown.handle->dotHost()->isHidden(), c.showsDot) << c.name;
    EXPECT_EQ(shown.handle->icon()->isHidden(), c.showsDot) << c.name;
    EXPECT_EQ(shown.iconName(), c.icon) << c.name;
    EXPECT_EQ(shown.icons.lookup.callCount(), c.looksUp ? 1u : 0u) << c.name;
  }

  ShownHandle frozen({DeckHandleView::FrozenLeading{}, "Work", 3, DockEdge::right});
  EXPECT_EQ(frozen.handle->icon()->layer()->model().backgroundColor, frozen.color(PinNSColor::neutral()));
  ShownHandle stale({DeckHandleView::StatusLeading{StatusIndicator::stale}, "Work", 3, DockEdge::right});
  EXPECT_EQ(stale.handle->dot()->coreLayer()->model().backgroundColor, stale.color(statusDotColor(StatusIndicator::stale)));
}

TEST(DeckHandleView, TextsTintButtonAndFittingWidthFollowContentAndStyle) {
  // Fixed advances: 6.6 pt a character at 12 pt. "Work" needs 27, "3" 7; a status dot is 8 wide,
  // an icon 16; the rest is 12 + 8 + 4 before the leading and 8 after it.
  const DeckHandleView::Leading dot = DeckHandleView::StatusLeading{};
  const std::string longTitle(30, 'w');
  struct Case {
    const char* name;
    Content content;
    Style style;
    std::string title;
    std::optional<std::string> count;  // none: hidden
    bool tinted;
    bool keepHere;
    double width;
  };
  const Case cases[] = {
      {"a count", {dot, "Work", 3, DockEdge::right}, Style::normal(), "Work", "3", false, false, 78},
      {"a count of 0 shows", {dot, "Work", 0, DockEdge::right}, Style::normal(), "Work", "0", false, false, 78},
      {"no count: no width, no spacing", {dot, "Work", std::nullopt, DockEdge::right}, Style::normal(), "Work",
       std::nullopt, false, false, 67},
      {"an app icon is wider", {DeckHandleView::FrozenLeading{}, "Work", 3, DockEdge::right}, Style::normal(), "Work",
       "3", false, false, 86},
      {"active adds the button and its spacing", {dot, "Work", 3, DockEdge::right}, Style::active(), "Work", "3", true,
       true, 104},
      {"drop target: its text, no count", {dot, "Work", 3, DockEdge::right}, Style::dropTarget("Drop here"),
       "Drop here", std::nullopt, true, false, 100},
      {"a long title counts 150", {dot, longTitle, std::nullopt, DockEdge::left}, Style::normal(), longTitle,
       std::nullopt, false, false, 190},
  };
  for (const auto& c : cases) {
    ShownHandle shown(c.content, c.style);
    const auto& handle = *shown.handle;
    EXPECT_EQ(handle.titleLabel()->text(), c.title) << c.name;
    EXPECT_EQ(handle.accessibility().label, c.title) << c.name;
    EXPECT_EQ(!handle.countLabel()->isHidden(), c.count.has_value()) << c.name;
    if (c.count) {
      EXPECT_EQ(handle.countLabel()->text(), *c.count) << c.name;
    }
    EXPECT_EQ(handle.tint()->model().opacity, c.tinted ? 1 : 0) << c.name;
    EXPECT_EQ(!handle.keepHereButton()->isHidden(), c.keepHere) << c.name;
    const auto countColor = c.style == Style::normal() ? PinNSColor::hudSecondary() : PinNSColor::hudForeground();
    EXPECT_EQ(handle.countLabel()->resolvedTextColor(), shown.color(countColor)) << c.name;
    EXPECT_DOUBLE_EQ(handle.fittingWidth(), c.width) << c.name;
  }
}

TEST(DeckHandleView, ALongTitleIsCutAt150WithAnEllipsis) {
  ShownHandle shown({DeckHandleView::StatusLeading{}, std::string(30, 'w'), std::nullopt, DockEdge::right});
  const auto& title = *shown.handle->titleLabel();
  EXPECT_EQ(title.frame().width(), DeckHandleView::maxTitleWidth);
  const std::string shownText = title.displayedText();
  ASSERT_GE(shownText.size(), 3u);
  EXPECT_EQ(shownText.substr(shownText.size() - 3), "…");
  EXPECT_LT(shownText.size(), 30u);
}

TEST(DeckHandleView, TheCurvedSideAndTheLeadingInsetFaceAwayFromTheEdge) {
  struct Case {
    DockEdge edge;
    unsigned corners;
    double leadingX;
  };
  const Case cases[] = {
      {DockEdge::right, ui::CornerMask::minXMinY | ui::CornerMask::minXMaxY, 11},
      {DockEdge::left, ui::CornerMask::maxXMinY | ui::CornerMask::maxXMaxY, 12},
  };
  for (const auto& c : cases) {
    ShownHandle shown({DeckHandleView::StatusLeading{}, "Work", 3, c.edge}, Style::active());
    const auto& handle = *shown.handle;
    const auto& background = handle.background()->layer()->model();
    EXPECT_EQ(background.maskedCorners, c.corners);
    EXPECT_EQ(background.cornerRadius, DeckHandleView::height / 2);
    EXPECT_EQ(handle.ring()->model().maskedCorners, c.corners);
    EXPECT_EQ(handle.dotHost()->frame(), (Rect{c.leadingX, 11, 8, 8}));
    // Title after the leading and its spacing, the count 4 further, the button 4 after the count.
    const double titleX = c.leadingX + 8 + 8;
    EXPECT_DOUBLE_EQ(handle.titleLabel()->frame().minX(), titleX);
    EXPECT_DOUBLE_EQ(handle.countLabel()->frame().minX(), titleX + 27 + 4);
    EXPECT_EQ(handle.keepHereButton()->frame(), (Rect{titleX + 27 + 4 + 7 + 4, 4, 22, 22}));
  }
}

TEST(DeckHandleView, PulseFlashesTheRingOnceAndRestartsWhenRepeated) {
  ShownHandle shown;
  const auto ringOpacity = [&] { return shown.handle->ring()->presentation(shown.test.env().now())->opacity; };
  shown.handle->pulse();
  EXPECT_DOUBLE_EQ(ringOpacity(), 0);
  shown.test.advance(400ms);
  EXPECT_DOUBLE_EQ(ringOpacity(), 1);
  shown.test.advance(400ms);
  EXPECT_NEAR(ringOpacity(), 0.2, 1e-9);
  shown.handle->pulse();
  EXPECT_DOUBLE_EQ(ringOpacity(), 0) << "a second pulse did not start from the beginning";
  shown.test.advance(400ms);
  EXPECT_DOUBLE_EQ(ringOpacity(), 1);
  shown.test.advance(2s);
  EXPECT_DOUBLE_EQ(ringOpacity(), 0);
  EXPECT_EQ(shown.handle->ring()->model().opacity, 0);
}

TEST(DeckHintCapsule, Is44WiderThanItsLabelAnd28High) {
  DeckFixture fixture;
  auto capsule = std::make_shared<DeckHintCapsule>(fixture.test.ui(), "line.3.horizontal");
  capsule->setText("Work");  // 26.4 pt
  EXPECT_EQ(capsule->fittingSize(), (Size{71, 28}));
  auto window = fixture.test.showWindow({100, 100, 71, 28});
  window->setContentView(capsule);
  fixture.test.runUntilIdle();
  EXPECT_EQ(capsule->icon()->frame(), (Rect{12, 7, 14, 14}));
  EXPECT_DOUBLE_EQ(capsule->label()->frame().minX(), 32);
  EXPECT_EQ(capsule->tint()->model().opacity, 0);
  capsule->setHighlighted(true);
  EXPECT_EQ(capsule->tint()->model().opacity, 1);
}

}  // namespace
}  // namespace zelvora
