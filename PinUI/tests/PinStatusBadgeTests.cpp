#include <gtest/gtest.h>

#include "PinUI/PinStatusBadge.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

struct Fixture {
  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  std::shared_ptr<Window> pin;
  std::unique_ptr<PinStatusBadge> badge;

  Fixture() {
    test.symbols().add(pinSymbolNames());
    pin = test.showWindow({100, 100, 300, 200});
    badge = std::make_unique<PinStatusBadge>(test.ui(), l10n);
  }
};

}  // namespace

TEST(PinStatusBadge, SitsCentredOnItsPinsTopLeftCornerAsAChildThatIgnoresTheMouse) {
  Fixture f;
  const auto& panel = f.badge->panel();
  EXPECT_FALSE(panel->isVisible()) << "made hidden";
  f.badge->sync(f.pin);
  EXPECT_EQ(panel->frame(), Rect(89, 289, 22, 22));
  EXPECT_EQ(panel->parent(), f.pin);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->ignoresMouseEvents());
  EXPECT_FALSE(panel->canBecomeKey());
  // A click on the badge reaches the pin below.
  EXPECT_EQ(f.test.ui().windows().windowForPointer({105, 295}), f.pin);

  f.badge->sync(f.pin);
  EXPECT_EQ(f.pin->childWindows().size(), 1u) << "added as a child once";
  f.pin->setFrameOrigin({400, 100});
  EXPECT_EQ(panel->frame(), Rect(389, 289, 22, 22)) << "a child follows its pin";
  f.pin->setAlphaValue(0.5);
  f.badge->sync(f.pin);
  EXPECT_EQ(panel->alphaValue(), 0.5);
  panel->setSharingType(f.pin->sharingType());
  EXPECT_EQ(panel->sharingType(), f.pin->sharingType());
}

TEST(PinStatusBadge, AHiddenPinHidesItsBadgeEvenOneNeverShown) {
  Fixture f;
  f.pin->orderOut();
  f.badge->sync(f.pin);
  EXPECT_FALSE(f.badge->panel()->isVisible());
  f.pin->orderFront();
  f.badge->sync(f.pin);
  EXPECT_TRUE(f.badge->panel()->isVisible());
  f.pin->orderOut();
  f.badge->sync(f.pin);
  EXPECT_EQ(f.badge->panel()->parent(), nullptr);
  EXPECT_FALSE(f.badge->panel()->isVisible());
}

TEST(PinStatusBadge, ShowsADotOrASnowflake) {
  Fixture f;
  EXPECT_FALSE(f.badge->isFrozen);
  EXPECT_EQ(f.badge->dot()->model().frame(), Rect(6, 6, 10, 10));
  EXPECT_EQ(f.badge->dot()->model().shadowOpacity, 0.3);
  EXPECT_EQ(f.badge->dot()->dotSize(), 10);
  EXPECT_TRUE(f.badge->dot()->showsRing());
  EXPECT_TRUE(f.badge->frozenBadge()->isHidden());
  EXPECT_EQ(f.badge->frozenBadge()->frame(), Rect(2, 2, 18, 18));
  const auto& frozen = f.badge->frozenBadge()->layer()->model();
  EXPECT_EQ(frozen.cornerRadius, 9);
  EXPECT_EQ(frozen.borderWidth, 2);
  EXPECT_EQ(frozen.borderColor, Color::white().withAlpha(0.85));
  const auto& icon = f.badge->frozenIcon()->layer()->contents;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->name, "snowflake");
  EXPECT_EQ(icon->size(), (Size{10, 10}));
  EXPECT_TRUE(icon->isTemplate);
  EXPECT_EQ(f.badge->frozenIcon()->layer()->contentsTint, Color::white());
  EXPECT_EQ(f.badge->frozenIcon()->accessibility().label, f.l10n.string("freeze.status"));
}
