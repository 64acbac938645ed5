#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "PinUI/PinFonts.hpp"
#include "PinUI/SelectionHintBar.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using Segment = SelectionHintBar::Segment;
using Kind = Segment::Kind;
using ui::testing::UiTestEnvironment;

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;

Segment text(std::string value) { return {Kind::text, std::move(value)}; }
Segment key(std::string label, bool active = false) { return {Kind::key, std::move(label), active}; }

struct HintBarFixture {
  explicit HintBarFixture(std::vector<ui::Screen> screens = ui::testing::twoScreens()) : test(std::move(screens)) {
    test.symbols().add(pinSymbolNames());
  }
  // What the bar's segments take side by side, as show() lays them out.
  double contentWidth(bool wholeWindow, bool freeze) {
    double width = 0;
    const auto segments = SelectionHintBar::segments(wholeWindow, freeze, l10n);
    for (const auto& segment : segments) {
      switch (segment.kind) {
        case Kind::symbol: width += 11; break;
        case Kind::text: width += test.measurer().size(segment.value, PinNSFont::calloutMedium()).width; break;
        case Kind::key:
          width += SelectionHintBar::keyCapSize(test.measurer().size(segment.value, PinNSFont::hudKeyCap()).width).width;
          break;
      }
    }
    return width + 6 * static_cast<double>(segments.size() - 1);
  }

  UiTestEnvironment test;
  std::string language = "en";
  L10n l10n{kSourceBundle, [this] { return LanguageInputs{std::nullopt, std::vector<std::string>{language}, {}}; },
            [](std::string_view) {}};
};

TEST(SelectionHintBar, ListsTheKeysOfEachModeWithTheActiveOnesMarked) {
  HintBarFixture fixture;
  const Segment snowflake{Kind::symbol, "snowflake"};
  struct Case {
    bool wholeWindow;
    bool freeze;
    std::vector<Segment> segments;
  };
  const Case cases[] = {
      {false, false,
       {text("Click to pin"), key("↑"), key("↓"), text("Level"), key("W"), text("Whole window"), key("F"), text("Freeze"),
        key("Esc"), text("Exit")}},
      {true, false,
       {text("Click a window to pin it whole"), key("W", true), text("Elements"), key("F"), text("Freeze"), key("Esc"),
        text("Exit")}},
      {false, true,
       {snowflake, text("Click to pin a still image"), key("F", true), text("Live"), key("Esc"), text("Exit")}},
      {true, true,
       {snowflake, text("Click to pin a still image of the window"), key("W", true), text("Elements"), key("F", true),
        text("Live"), key("Esc"), text("Exit")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SelectionHintBar::segments(c.wholeWindow, c.freeze, fixture.l10n), c.segments)
        << "whole window " << c.wholeWindow << ", freeze " << c.freeze;
  }
}

TEST(SelectionHintBar, KeyCapsAreTwentyHighAndAtLeastTwentyWide) {
  const std::pair<double, Size> cases[] = {
      {0, {20, 20}}, {5.5, {20, 20}}, {12, {20, 20}}, {12.1, {21, 20}}, {19.8, {28, 20}},
  };
  for (const auto& [width, size] : cases) EXPECT_EQ(SelectionHintBar::keyCapSize(width), size) << width;
}

TEST(SelectionHintBar, ShowsCentredUnderTheTopOfThePointersScreen) {
  HintBarFixture fixture;
  SelectionHintBar bar(fixture.test.ui(), fixture.l10n);
  const auto& panel = *bar.panel();
  EXPECT_EQ(panel.level(), 1000);
  EXPECT_EQ(panel.collectionBehavior(), 337u);
  EXPECT_TRUE(panel.ignoresMouseEvents());
  EXPECT_EQ(panel.sharingType(), ui::SharingType::none);
  EXPECT_TRUE(panel.hasShadow());
  EXPECT_FALSE(panel.canBecomeKey());

  struct Case {
    Point pointer;
    bool wholeWindow;
    Rect visible;
  };
  const Case cases[] = {
      {{700, 400}, false, {0, 0, 1440, 875}},
      {{2000, 500}, true, {1440, 0, 1920, 1080}},  // a mode toggled on the second screen moves the bar there
      {{5000, 5000}, false, {0, 0, 1440, 875}},    // off every screen: the main screen
  };
  for (const auto& c : cases) {
    fixture.test.pointer().setLocation(c.pointer);
    bar.show(c.wholeWindow, false);
    const double width = std::ceil(fixture.contentWidth(c.wholeWindow, false)) + 32;
    EXPECT_EQ(panel.frame(), (Rect{c.visible.midX() - width / 2, c.visible.maxY() - 50, width, 34}));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(bar.background()->frame(), (Rect{0, 0, width, 34}));
    EXPECT_EQ(bar.contentStack()->frame(), (Rect{16, 0, width - 32, 34}));
  }
}

TEST(SelectionHintBar, LaysItsSegmentsOutInARowCentredInTheBar) {
  HintBarFixture fixture;
  SelectionHintBar bar(fixture.test.ui(), fixture.l10n);
  bar.show(true, true);
  const auto& views = bar.contentStack()->subviews();
  ASSERT_EQ(views.size(), SelectionHintBar::segments(true, true, fixture.l10n).size());
  EXPECT_EQ(views[0]->frame(), (Rect{0, 11.5, 11, 11}));  // the snowflake
  for (std::size_t index = 1; index < views.size(); ++index) {
    EXPECT_DOUBLE_EQ(views[index]->frame().minX(), views[index - 1]->frame().maxX() + 6);
    EXPECT_DOUBLE_EQ(views[index]->frame().midY(), 17);
  }
  const auto* cap = views[2].get();
  EXPECT_EQ(cap->identifier(), "keyCap.W");
  EXPECT_EQ(cap->frame().height(), 20);
  // Shown again, the bar holds only the new mode's segments.
  bar.show(false, false);
  EXPECT_EQ(bar.contentStack()->subviews().size(), SelectionHintBar::segments(false, false, fixture.l10n).size());
}

TEST(SelectionHintBar, WithoutScreensTheBarIsPlacedFromAZeroRectangle) {
  HintBarFixture fixture(std::vector<ui::Screen>{});
  SelectionHintBar bar(fixture.test.ui(), fixture.l10n);
  bar.show(false, false);
  const double width = std::ceil(fixture.contentWidth(false, false)) + 32;
  EXPECT_EQ(bar.panel()->frame(), (Rect{-width / 2, -50, width, 34}));
}

TEST(SelectionHintBar, LooksItsTextsUpAgainAtEveryShow) {
  HintBarFixture fixture;
  SelectionHintBar bar(fixture.test.ui(), fixture.l10n);
  bar.show(false, false);
  const double english = bar.panel()->frame().width();
  fixture.language = "zh-Hans";
  fixture.l10n.reload();
  bar.show(false, false);
  EXPECT_EQ(SelectionHintBar::segments(false, false, fixture.l10n).back(), text("退出"));
  EXPECT_NE(bar.panel()->frame().width(), english);
  EXPECT_EQ(bar.panel()->frame().width(), std::ceil(fixture.contentWidth(false, false)) + 32);
}

}  // namespace
}  // namespace zelvora
