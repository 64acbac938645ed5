#include <gtest/gtest.h>

#include <cmath>

#include "PinUI/ClickThroughBadgeView.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

struct Fixture {
  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};

  std::shared_ptr<ClickThroughBadgeView> badge(
      std::vector<std::string> symbols = {ClickThroughBadgeView::iconSymbol, ClickThroughBadgeView::fallbackIconSymbol}) {
    test.symbols().add(symbols);
    return ClickThroughBadgeView::make(test.ui(), l10n);
  }
  Color resolved(const UiColor& color) { return color.resolved(test.ui().colorContext()); }
};

}  // namespace

TEST(ClickThroughBadgeView, ShowsOnlyTheIconOnNarrowPinsAndTheOptionSymbolFrom80Points) {
  Fixture f;
  auto badge = f.badge();
  badge->layoutIn({0, 0, 79, 60});
  EXPECT_EQ(badge->frame(), Rect(51, 8, 20, 20));
  EXPECT_TRUE(badge->keyLabel()->isHidden());
  EXPECT_EQ(badge->iconView()->frame(), Rect(3.5, 3.5, 13, 13));
  EXPECT_EQ(badge->background()->frame(), Rect(0, 0, 20, 20));

  badge->layoutIn({0, 0, 80, 60});
  const Size label = f.test.measurer().size("\u2325", PinNSFont::hudKeyCap());
  const double w = 6 + 13 + 4 + std::ceil(label.width) + 6;
  EXPECT_FALSE(badge->keyLabel()->isHidden());
  EXPECT_EQ(badge->frame(), Rect(std::max(8.0, 80 - 8 - w), 8, w, 20));
  EXPECT_EQ(badge->iconView()->frame(), Rect(6, 3.5, 13, 13));
  EXPECT_EQ(badge->keyLabel()->frame(), Rect(23, (20 - label.height) / 2, std::ceil(label.width), label.height));
  EXPECT_EQ(badge->background()->frame(), Rect(0, 0, w, 20));

  badge->layoutIn({0, 0, 400, 300});
  EXPECT_EQ(badge->frame().maxX(), 392) << "8 pt in from the right";
}

TEST(ClickThroughBadgeView, IsHiddenUnlessEnabledAndMarksAPeekInTheAccentColour) {
  Fixture f;
  auto badge = f.badge();
  EXPECT_TRUE(badge->isHidden()) << "made hidden";
  EXPECT_TRUE(badge->isFlipped());
  EXPECT_EQ(badge->hitTest({0, 0}), nullptr);
  EXPECT_EQ(badge->iconView()->accessibility().label, "Click-Through");
  EXPECT_EQ(badge->background()->layer()->model().cornerRadius, 10);

  struct Case {
    bool enabled;
    bool peeking;
    UiColor icon;
    UiColor label;
    UiColor border;
    double borderWidth;
  };
  const std::vector<Case> cases{
      {true, true, PinNSColor::accent(), PinNSColor::hudForeground(), PinNSColor::accent(), 1},
      {true, false, PinNSColor::hudForeground(), PinNSColor::hudSecondary(), PinNSColor::hudBorder(), 0.5},
      {false, true, PinNSColor::accent(), PinNSColor::hudForeground(), PinNSColor::accent(), 1},
  };
  for (const auto& c : cases) {
    badge->update(c.enabled, c.peeking);
    SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " peeking " << c.peeking);
    EXPECT_EQ(badge->isHidden(), !c.enabled);
    EXPECT_EQ(badge->isTemporarilyInteractive(), c.peeking);
    EXPECT_EQ(badge->iconView()->layer()->contentsTint, f.resolved(c.icon));
    EXPECT_EQ(badge->keyLabel()->resolvedTextColor(), f.resolved(c.label));
    const auto& border = badge->background()->layer()->model();
    EXPECT_EQ(border.borderColor, f.resolved(c.border));
    EXPECT_EQ(border.borderWidth, c.borderWidth);
  }
}

TEST(ClickThroughBadgeView, FallsBackToTheMotionLinesPointerAndDrawsNoIconWithoutEither) {
  struct Case {
    std::vector<std::string> symbols;
    std::optional<std::string> icon;
  };
  const std::vector<Case> cases{
      {{"cursorarrow.slash", "cursorarrow.motionlines"}, "cursorarrow.slash"},
      {{"cursorarrow.motionlines"}, "cursorarrow.motionlines"},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto badge = f.badge(c.symbols);
    const auto& contents = badge->iconView()->layer()->contents;
    if (c.icon) {
      ASSERT_NE(contents, nullptr);
      EXPECT_EQ(contents->name, *c.icon);
    } else {
      EXPECT_EQ(contents, nullptr);
    }
    badge->update(true, false);
    badge->layoutIn({0, 0, 120, 80});
    EXPECT_FALSE(badge->isHidden());
  }
}
