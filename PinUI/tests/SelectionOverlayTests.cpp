#include <gtest/gtest.h>

#include "PinUI/PinColors.hpp"
#include "PinUI/SelectionOverlayWindow.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/Model/Canvas.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using ui::testing::UiTestEnvironment;

// The overlays of every screen of a test environment, in English.
struct Overlays {
  explicit Overlays(std::vector<ui::Screen> screens) : test(std::move(screens)) {
    test.symbols().add(pinSymbolNames());
    for (const auto& screen : test.ui().screens().screens()) windows.emplace_back(test.ui(), l10n, screen);
  }
  ui::Canvas drawn(std::size_t index) {
    ui::Canvas canvas;
    windows.at(index).overlay()->draw(canvas);
    return canvas;
  }
  void setHighlight(const PickHighlight& highlight) {
    for (auto& window : windows) window.overlay()->highlight = highlight;
  }
  ui::Color color(const ui::UiColor& token) { return token.resolved(test.ui().colorContext()); }

  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  std::vector<SelectionOverlayWindow> windows;
};

template <typename Op>
std::vector<Op> opsOf(const ui::Canvas& canvas) {
  std::vector<Op> found;
  for (const auto& op : canvas.operations()) {
    if (const auto* typed = std::get_if<Op>(&op)) found.push_back(*typed);
  }
  return found;
}

TEST(SelectionOverlayWindow, IsAClickThroughUncapturedPanelOverItsScreen) {
  Overlays overlays(ui::testing::twoScreens());
  ASSERT_EQ(overlays.windows.size(), 2u);
  const auto& second = overlays.windows[1];
  const auto& panel = *second.panel();
  EXPECT_EQ(panel.frame(), (Rect{1440, 0, 1920, 1080}));
  EXPECT_EQ(second.overlay()->frame(), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(second.overlay()->screenFrame, (Rect{1440, 0, 1920, 1080}));
  EXPECT_FALSE(second.overlay()->isFlipped());
  EXPECT_EQ(panel.level(), 1000);
  EXPECT_EQ(panel.collectionBehavior(), 337u);
  EXPECT_TRUE(panel.ignoresMouseEvents());
  EXPECT_EQ(panel.sharingType(), ui::SharingType::none);
  EXPECT_FALSE(panel.isOpaque());
  EXPECT_FALSE(panel.hasShadow());
  EXPECT_FALSE(panel.canBecomeKey());
  EXPECT_FALSE(panel.isReleasedWhenClosed());
  EXPECT_FALSE(panel.isVisible());  // the session orders it in
}

TEST(SelectionOverlayView, DrawsAHighlightOnEveryScreenItMeetsOffsetByThatScreensOrigin) {
  struct Case {
    const char* name;
    Rect quartz;
    std::optional<Rect> onFirst;
    std::optional<Rect> onSecond;
  };
  // H is the first screen's 900 points; the second screen is 1920 x 1080 at x 1440.
  const Case cases[] = {
      {"first screen only", {100, 100, 300, 200}, Rect{100, 600, 300, 200}, std::nullopt},
      {"second screen only", {1600, 100, 200, 100}, std::nullopt, Rect{160, 700, 200, 100}},
      {"straddling both", {1340, 100, 200, 100}, Rect{1340, 700, 200, 100}, Rect{-100, 700, 200, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Overlays overlays(ui::testing::twoScreens());
    overlays.setHighlight({c.quartz, "Safari · Button", 0, 1});
    const std::optional<Rect> expected[] = {c.onFirst, c.onSecond};
    for (std::size_t screen = 0; screen < 2; ++screen) {
      const auto fills = opsOf<ui::FillOp>(overlays.drawn(screen));
      if (!expected[screen]) {
        EXPECT_TRUE(fills.empty()) << "screen " << screen;
        continue;
      }
      ASSERT_FALSE(fills.empty()) << "screen " << screen;
      EXPECT_EQ(fills.front().path, ui::Path::roundedRect(*expected[screen], 6));
    }
  }
}

TEST(SelectionOverlayView, FlipsWithAZeroHeightWithoutScreens) {
  EXPECT_EQ(SelectionOverlayView::local({10, 20, 30, 40}, {0, -100, 200, 200}, 0), (Rect{10, 40, 30, 40}));
  EXPECT_EQ(SelectionOverlayView::local({10, 20, 30, 40}, {0, 0, 200, 200}, 0), std::nullopt);
}

TEST(SelectionOverlayView, OutlinesTheHighlightAndDashesTheDraggedRectangleInTheModesColours) {
  for (const bool freeze : {false, true}) {
    SCOPED_TRACE(freeze ? "freeze" : "live");
    Overlays overlays(ui::testing::oneScreen());
    auto& view = *overlays.windows[0].overlay();
    view.freezeMode = freeze;
    const auto stroke = overlays.color(freeze ? PinNSColor::neutral() : PinNSColor::accent());
    const auto fill = overlays.color(freeze ? PinNSColor::selectionFreezeFill() : PinNSColor::selectionFill());

    view.highlight = PickHighlight{{100, 100, 300, 200}, "Notes", 0, 1};
    auto strokes = opsOf<ui::StrokeOp>(overlays.drawn(0));
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].path, ui::Path::roundedRect({100, 600, 300, 200}, 6));
    EXPECT_EQ(strokes[0].lineWidth, 2);
    EXPECT_TRUE(strokes[0].dash.empty());
    EXPECT_EQ(strokes[0].color, stroke);

    view.highlight.reset();
    view.dragRect = Rect{10, 20, 320.7, 180.2};
    const auto canvas = overlays.drawn(0);
    strokes = opsOf<ui::StrokeOp>(canvas);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].lineWidth, 1.5);
    EXPECT_EQ(strokes[0].dash, (std::vector<double>{6, 4}));
    EXPECT_EQ(strokes[0].color, stroke);
    const auto fills = opsOf<ui::FillOp>(canvas);
    ASSERT_EQ(fills.size(), 2u);  // the rectangle, then its tag
    EXPECT_EQ(fills[0].color, fill);
    EXPECT_EQ(fills[1].color, stroke);
    const auto texts = opsOf<ui::TextOp>(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, freeze ? "Freeze: 320 \u00D7 180" : "320 \u00D7 180");
    EXPECT_EQ(texts[0].color, overlays.color(PinNSColor::onAccent()));
    EXPECT_EQ(opsOf<ui::ImageOp>(canvas).size(), freeze ? 1u : 0u);
  }
}

TEST(SelectionOverlayView, TagTextsNameTheLevelWhenThereAreSeveralAndTheFreezeModeWhenOn) {
  struct Case {
    PickHighlight highlight;
    bool freeze;
    std::string text;
  };
  const Case cases[] = {
      {{{100, 100, 300, 200}, "Safari · Button", 0, 1}, false, "Safari · Button"},
      {{{100, 100, 300, 200}, "Safari · Button", 0, 0}, false, "Safari · Button"},
      {{{100, 100, 300, 200}, "Safari · Button", 0, 3}, false, "Safari · Button  Level 1 of 3"},
      {{{100, 100, 300, 200}, "Safari · Button", 2, 3}, true, "Freeze: Safari · Button  Level 3 of 3"},
  };
  for (const auto& c : cases) {
    Overlays overlays(ui::testing::oneScreen());
    auto& view = *overlays.windows[0].overlay();
    view.highlight = c.highlight;
    view.freezeMode = c.freeze;
    const auto texts = opsOf<ui::TextOp>(overlays.drawn(0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
  }
}

TEST(SelectionOverlayView, SizeTagsTruncateToWholePoints) {
  const std::pair<Rect, std::string> cases[] = {
      {{10, 20, 320.7, 180.2}, "320 \u00D7 180"},
      {{0, 0, 0.99, 1}, "0 \u00D7 1"},
      {{-50, -50, 1e20, 2.5}, "100000000000000000000 \u00D7 2"},
  };
  for (const auto& [rect, text] : cases) EXPECT_EQ(SelectionOverlayView::dragText(rect), text);
}

TEST(SelectionOverlayView, PlacesTheTagAboveInsideTheTopOrPulledInFromTheRightEdge) {
  const Rect bounds{0, 0, 1440, 900};
  struct Case {
    const char* name;
    Rect outlined;
    bool snowflake;
    Rect bounds;
    Rect tag;
  };
  // Text 60 x 14: the tag is 76 x 22, or 91 x 22 with the snowflake.
  const Case cases[] = {
      {"above", {100, 100, 300, 200}, false, bounds, {100, 306, 76, 22}},
      {"with the snowflake", {100, 100, 300, 200}, true, bounds, {100, 306, 91, 22}},
      {"touching the top", {100, 700, 300, 200}, false, bounds, {100, 872, 76, 22}},
      {"just fits below the top", {100, 700, 300, 172}, false, bounds, {100, 878, 76, 22}},
      {"at the right edge", {1400, 100, 40, 50}, false, bounds, {1360, 156, 76, 22}},
      {"wider than the view", {10, 100, 40, 50}, false, {0, 0, 50, 900}, {4, 156, 76, 22}},
      {"left of the view is kept", {-30, 100, 40, 50}, false, bounds, {-30, 156, 76, 22}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SelectionOverlayView::tagFrame(c.outlined, {60, 14}, c.snowflake, c.bounds), c.tag) << c.name;
  }
}

TEST(SelectionOverlayView, InFreezeModeTheTagLeadsWithTheSnowflakeBeforeItsText) {
  Overlays overlays(ui::testing::oneScreen());
  auto& view = *overlays.windows[0].overlay();
  view.freezeMode = true;
  view.highlight = PickHighlight{{100, 100, 300, 200}, "Notes", 0, 1};
  const auto canvas = overlays.drawn(0);
  const auto fills = opsOf<ui::FillOp>(canvas);
  ASSERT_EQ(fills.size(), 2u);
  const auto text = opsOf<ui::TextOp>(canvas).at(0);
  const Size textSize = overlays.test.measurer().size(text.text, text.font);
  const Rect tag = SelectionOverlayView::tagFrame({100, 600, 300, 200}, textSize, true, view.bounds());
  EXPECT_EQ(fills[1].path, ui::Path::roundedRect(tag, 6));
  const auto images = opsOf<ui::ImageOp>(canvas);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].target, (Rect{tag.minX() + 8, tag.midY() - 5.5, 11, 11}));
  EXPECT_EQ(images[0].tint, overlays.color(PinNSColor::onAccent()));
  EXPECT_EQ(text.origin, (Point{tag.minX() + 8 + 15, tag.minY() + 4}));
}

}  // namespace
}  // namespace zelvora
