#include <gtest/gtest.h>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::FixedAdvanceMeasurer;

TEST(Colors, DynamicColoursResolvePerAppearance) {
  const auto stroke = UiColor::dynamic([](bool isDark) {
    return isDark ? UiColor::fixed(Color::white().withAlpha(0.12)) : UiColor::fixed(Color::black().withAlpha(0.10));
  });
  struct Case {
    AppearanceName appearance;
    Color expected;
  };
  for (const auto& [appearance, expected] :
       {Case{AppearanceName::aqua, Color::black().withAlpha(0.10)},
        Case{AppearanceName::darkAqua, Color::white().withAlpha(0.12)},
        Case{AppearanceName::vibrantDark, Color::white().withAlpha(0.12)},
        Case{AppearanceName::accessibilityHighContrastDarkAqua, Color::white().withAlpha(0.12)},
        Case{AppearanceName::accessibilityHighContrastVibrantDark, Color::white().withAlpha(0.12)},
        Case{AppearanceName::vibrantLight, Color::black().withAlpha(0.10)},
        Case{AppearanceName::accessibilityHighContrastAqua, Color::black().withAlpha(0.10)}}) {
    EXPECT_EQ(stroke.resolved({{appearance}}), expected) << static_cast<int>(appearance);
  }
  EXPECT_TRUE(stroke.isDynamic());
  EXPECT_EQ((Appearance{AppearanceName::vibrantDark}.bestMatch({AppearanceName::darkAqua, AppearanceName::aqua})),
            AppearanceName::darkAqua);
  EXPECT_EQ((Appearance{AppearanceName::vibrantLight}.bestMatch({AppearanceName::darkAqua})), std::nullopt)
      << "no match among the candidates gives none";
}

TEST(Colors, SystemColoursFollowTheAppearanceAndTheAccentMayHaveNoSRGBForm) {
  const auto label = UiColor::system(SystemColor::label).withAlpha(0.85);
  EXPECT_EQ(label.resolved({{AppearanceName::aqua}}), Color::black().withAlpha(0.85));
  EXPECT_EQ(label.resolved({{AppearanceName::darkAqua}}), Color::white().withAlpha(0.85));
  const auto accent = UiColor::system(SystemColor::controlAccent);
  const Color pink{1, 0.2, 0.6, 1};
  EXPECT_EQ(accent.usingSRGB({{AppearanceName::aqua}, pink}), pink);
  EXPECT_EQ(accent.usingSRGB({{AppearanceName::aqua}, std::nullopt}), std::nullopt);
  EXPECT_EQ(accent.resolved({{AppearanceName::aqua}, std::nullopt}), Color::clear());
}

TEST(Colors, BlendingMovesTowardTheOtherColour) {
  const Color white = Color::white();
  const Color blue{0, 0, 1, 1};
  EXPECT_EQ(white.blended(0.25, blue), (Color{0.75, 0.75, 1, 1}));
  EXPECT_EQ(white.blended(0, blue), white);
  EXPECT_EQ(white.blended(1.5, blue), std::nullopt);
  EXPECT_EQ(white.blended(std::nan(""), blue), std::nullopt);
}

TEST(TextMeasuring, TheFakeMeasuresGraphemesAndWideCharacters) {
  FixedAdvanceMeasurer measurer;
  const FontSpec font{20};
  struct Case {
    const char* text;
    std::optional<double> maxWidth;
    Size expected;
  };
  for (const auto& [text, maxWidth, expected] : {
           Case{"", std::nullopt, {0, 24}},
           Case{"Pins", std::nullopt, {44, 24}},
           Case{"é", std::nullopt, {11, 24}},           // e + combining acute: one grapheme
           Case{"钉住", std::nullopt, {40, 24}},         // wide characters
           Case{"👍🏽", std::nullopt, {20, 24}},         // emoji with a modifier: one wide grapheme
           Case{"ab\ncd", std::nullopt, {22, 48}},
           Case{"abcdef", 35.0, {33, 48}},              // three a line
       }) {
    EXPECT_EQ(measurer.size(text, font, maxWidth), expected) << text;
  }
}

TEST(Symbols, AnUnknownNameGivesNone) {
  NamedSymbolCatalog symbols({"snowflake", "xmark"});
  const auto snowflake = symbols.image("snowflake", {10, FontWeight::semibold});
  ASSERT_TRUE(snowflake);
  EXPECT_EQ((*snowflake)->name, "snowflake");
  EXPECT_TRUE((*snowflake)->isTemplate);
  EXPECT_EQ((*snowflake)->size(), (Size{10, 10}));
  EXPECT_EQ(symbols.image("no.such.symbol", {}), std::nullopt);
}

TEST(Images, CroppingAndScalingKeepPixels) {
  Image image;
  image.pixelWidth = 2;
  image.pixelHeight = 2;
  image.rgba = {1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255};
  const auto corner = image.cropped({1, 1, 1, 1});
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->rgba, (std::vector<std::uint8_t>{4, 0, 0, 255}));
  EXPECT_EQ(image.cropped({1, 1, 2, 2}), std::nullopt);
  EXPECT_EQ(image.cropped({0, 0, 0, 0}), std::nullopt);
  const auto tiny = image.scaledTo(0, 0);
  EXPECT_EQ(tiny.pixelWidth, 1);
  EXPECT_EQ(tiny.rgba.size(), 4u);
}

TEST(Images, ADrawingImageDrawsEachTimeItIsRendered) {
  int draws = 0;
  const auto image = Image::drawing({16, 16}, [&](Canvas& canvas, const Rect& rect) {
    ++draws;
    canvas.fill(Path::ellipse(rect), Color::black());
  });
  EXPECT_EQ(image->size(), (Size{16, 16}));
  Canvas first;
  Canvas second;
  image->drawingHandler(first, {0, 0, 16, 16});
  image->drawingHandler(second, {0, 0, 32, 32});
  EXPECT_EQ(draws, 2);
  ASSERT_EQ(second.operations().size(), 1u);
  EXPECT_EQ(std::get<FillOp>(second.operations().front()).path, Path::ellipse({0, 0, 32, 32}));
}
