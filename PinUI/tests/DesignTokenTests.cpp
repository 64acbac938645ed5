#include <gtest/gtest.h>

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

using namespace zelvora;
using namespace zelvora::ui;

namespace {

ColorContext in(AppearanceName appearance, std::optional<Color> accent = Color{0, 0.478, 1, 1}) {
  return {{appearance}, accent};
}

void expectColor(const Color& actual, const Color& expected, const char* what) {
  EXPECT_NEAR(actual.red, expected.red, 1e-9) << what;
  EXPECT_NEAR(actual.green, expected.green, 1e-9) << what;
  EXPECT_NEAR(actual.blue, expected.blue, 1e-9) << what;
  EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9) << what;
}

}  // namespace

TEST(DesignTokens, RadiiHelpers) {
  EXPECT_EQ(PinRadius::capsule(28), 14);
  EXPECT_EQ(PinRadius::capsule(0), 0);
  EXPECT_EQ(PinRadius::concentric(10, 2), 8);
  EXPECT_EQ(PinRadius::concentric(4, 6), 0);
  EXPECT_EQ(PinRadius::concentric(std::nan(""), 1), 0);
  EXPECT_EQ(PinMetrics::sectionTextInset, PinSpacing::sm);
  EXPECT_EQ(PinMetrics::listThumbnailSize, (Size{56, 36}));
}

TEST(DesignTokens, MotionIsLeftOutWhenReduceMotionIsOn) {
  EXPECT_EQ(PinMotion::resolved(PinMotion::fast(), true), std::nullopt);
  EXPECT_EQ(PinMotion::resolved(PinMotion::fast(), false), PinMotion::fast());
  EXPECT_EQ(PinMotion::fast().duration, 0.15);
  EXPECT_EQ(PinMotion::fast().curve, CubicBezier::easeOut());
  EXPECT_TRUE(PinMotion::pulse().repeatsForever);
  EXPECT_TRUE(PinMotion::pulse().autoreverses);
  struct Setting : ReduceMotionSource {
    bool on = false;
    bool prefersReducedMotion() const override { return on; }
  } setting;
  EXPECT_FALSE(PinMotion::prefersReducedMotion(setting));
  setting.on = true;
  EXPECT_TRUE(PinMotion::prefersReducedMotion(setting)) << "read anew at every access";
}

TEST(PinColors, DynamicTokensResolvePerAppearance) {
  struct Case {
    const char* name;
    UiColor token;
    Color light;
    Color dark;
  };
  const std::vector<Case> cases{
      {"stroke", PinNSColor::stroke(), Color::black().withAlpha(0.10), Color::white().withAlpha(0.12)},
      {"separator", PinNSColor::separator(), Color::black().withAlpha(0.09), Color::white().withAlpha(0.09)},
      {"shadowFrame", PinNSColor::shadowFrame(), Color::black().withAlpha(0.10), Color::black().withAlpha(0.45)},
      {"shadowIcon", PinNSColor::shadowIcon(), Color::black().withAlpha(0.25), Color::black().withAlpha(0.45)},
      {"accentSoft", PinNSColor::accentSoft(), Color{0, 0.478, 1, 0.14}, Color{0, 0.478, 1, 0.24}},
      {"textBannerDetail", PinNSColor::textBannerDetail(), Color::black().withAlpha(0.85), Color::white().withAlpha(0.85)},
      {"hudBorder (fixed)", PinNSColor::hudBorder(), Color::white().withAlpha(0.18), Color::white().withAlpha(0.18)},
      {"live twin", PinColor::live(), Color{0.204, 0.78, 0.349, 1}, Color{0.188, 0.82, 0.345, 1}},
  };
  for (const auto& c : cases) {
    expectColor(c.token.resolved(in(AppearanceName::aqua)), c.light, c.name);
    expectColor(c.token.resolved(in(AppearanceName::vibrantLight)), c.light, c.name);
    expectColor(c.token.resolved(in(AppearanceName::accessibilityHighContrastAqua)), c.light, c.name);
    expectColor(c.token.resolved(in(AppearanceName::darkAqua)), c.dark, c.name);
    expectColor(c.token.resolved(in(AppearanceName::vibrantDark)), c.dark, c.name);
    expectColor(c.token.resolved(in(AppearanceName::accessibilityHighContrastDarkAqua)), c.dark, c.name);
  }
  EXPECT_TRUE(PinNSColor::stroke().isDynamic());
  EXPECT_FALSE(PinNSColor::hudBorder().isDynamic());
}

TEST(PinColors, ProfileAvatarTakesTheLowThreeBytes) {
  struct Case {
    std::optional<std::uint32_t> argb;
    Color expected;
  };
  for (const auto& [argb, expected] : {Case{std::nullopt, Color{0.557, 0.557, 0.576, 1}},
                                       Case{0xFF336699u, Color{0.2, 0.4, 0.6, 1}},
                                       Case{0x00336699u, Color{0.2, 0.4, 0.6, 1}},
                                       Case{0x80FFFFFFu, Color{1, 1, 1, 1}}}) {
    expectColor(PinNSColor::profileAvatar(argb).resolved(in(AppearanceName::aqua)), expected, "avatar");
  }
}

TEST(PinColors, WebBadgeBlendsTheTextBackgroundTowardTheAccent) {
  const Color accent{1, 0, 0, 1};
  struct Case {
    const char* name;
    ColorContext context;
    Color expected;
  };
  const std::vector<Case> cases{
      // light: white toward red by 0.14
      {"light", in(AppearanceName::aqua, accent), Color{1, 0.86, 0.86, 1}},
      // dark: 0.118 gray toward red by 0.24
      {"dark", in(AppearanceName::darkAqua, accent), Color{0.118 + (1 - 0.118) * 0.24, 0.118 * 0.76, 0.118 * 0.76, 1}},
      // an accent without an sRGB form: toward system blue
      {"dark, accent not in sRGB", in(AppearanceName::darkAqua, std::nullopt),
       Color{0.118 + (0.039 - 0.118) * 0.24, 0.118 + (0.518 - 0.118) * 0.24, 0.118 + (1 - 0.118) * 0.24, 1}},
  };
  for (const auto& c : cases) expectColor(PinNSColor::webBadgeBackground().resolved(c.context), c.expected, c.name);
}

TEST(PinFonts, TokensDifferOnlyWhereTheyShould) {
  EXPECT_EQ(PinFont::headline().size, PinFont::body().size);
  EXPECT_EQ(PinFont::headline().weight, FontWeight::semibold);
  EXPECT_EQ(PinFont::body().weight, FontWeight::regular);
  EXPECT_EQ(PinNSFont::zoomValue(), (FontSpec{13, FontWeight::semibold, FontDesign::monospacedDigit}));
  EXPECT_EQ(PinFont::monoCaption().weight, std::nullopt);
  EXPECT_EQ(PinFont::monoCaption().design, FontDesign::monospaced);
  EXPECT_EQ(PinNSFont::hudKeyCap(), PinFont::captionMedium());
}
