#include <gtest/gtest.h>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinThumbnail.hpp"
#include "PinUI/tests/IconCacheFixture.hpp"

namespace zelvora {
namespace {

using ui::ViewNode;

ImageRef picture(std::size_t width, std::size_t height) {
  return std::make_shared<const PixelImage>(PixelImage(width, height));
}

struct ThumbnailFixture : testing::IconCacheFixture {
  // The laid-out node of a thumbnail with `id`, shown alone in a host.
  const ui::LaidOutNode* show(const PinThumbnail& thumbnail, const std::string& id = "PinThumbnail.content") {
    shown = &host(
        [this, thumbnail](const ui::DeclarativeEnvironment&) {
          return ui::VStack({thumbnail.body(cache, l10n)}).withAlignment(ui::Alignment::topLeading());
        },
        400);
    return shown->layout().find(id);
  }
  static bool holds(const ui::LaidOutNode& laid, const std::string& symbol) {
    if (laid.node && laid.node->title == symbol) return true;
    for (const auto& child : laid.children) {
      if (holds(child, symbol)) return true;
    }
    for (const auto& overlay : laid.overlays) {
      if (holds(overlay, symbol)) return true;
    }
    return false;
  }

  ui::DeclarativeHost* shown = nullptr;
};

TEST(PinThumbnail, DrawsAtItsStylesSize) {
  struct Case {
    const char* name;
    ImageRef image;
    PinThumbnail::Style style;
    Size drawn;
  };
  const PinThumbnail::Detail box{224, 140};
  const Case cases[] = {
      {"wide", picture(1000, 100), box, {224, 56}},
      {"tall", picture(100, 1000), box, {56, 140}},
      {"16:10", picture(1600, 1000), box, {224, 140}},
      {"none", nullptr, box, {224, 140}},
      {"list wide", picture(1000, 100), PinThumbnail::List{}, {56, 36}},
      {"list none", nullptr, PinThumbnail::List{}, {56, 36}},
  };
  ThumbnailFixture fixture;
  for (const auto& c : cases) {
    const PinThumbnail thumbnail{c.image, c.style, false, false, std::nullopt};
    EXPECT_EQ(thumbnail.drawnSize(), c.drawn) << c.name;
    const auto* content = fixture.show(thumbnail);
    ASSERT_NE(content, nullptr) << c.name;
    EXPECT_EQ(content->frame.size, c.drawn) << c.name;
    // At the top-left of its box.
    EXPECT_EQ(content->frame.minX(), fixture.shown->layout().frame.minX()) << c.name;
    EXPECT_EQ(content->frame.minY(), fixture.shown->layout().frame.minY()) << c.name;
    EXPECT_EQ(ThumbnailFixture::holds(*content, "photo"), c.image == nullptr) << c.name;
    EXPECT_EQ(content->node->cornerRadius,
              std::holds_alternative<PinThumbnail::List>(c.style) ? PinRadius::xs : PinRadius::md);
  }
}

TEST(PinThumbnail, StaleFrozenAndSourceIconDecorations) {
  ThumbnailFixture fixture;
  const auto app = PinAppIconSource::app("org.example.Notes", "Notes");
  {
    const auto* content = fixture.show(PinThumbnail{picture(10, 10), PinThumbnail::List{}, true, false, app});
    EXPECT_EQ(content->node->opacity, PinOpacity::staleThumbnail);
    EXPECT_EQ(fixture.show(PinThumbnail{picture(10, 10), PinThumbnail::List{}, false, false, app})->node->opacity, 1);
  }
  struct Case {
    const char* name;
    PinThumbnail::Style style;
    bool frozen;
    bool snowflake;
    std::optional<double> iconSide;
  };
  const Case cases[] = {
      {"frozen list", PinThumbnail::List{}, true, true, std::nullopt},
      {"live list", PinThumbnail::List{}, false, false, PinMetrics::appIconSmall},
      {"frozen wide detail", PinThumbnail::Detail{224, 140}, true, false, PinMetrics::appIconLarge},
      {"frozen narrow detail", PinThumbnail::Detail{170, 140}, true, false, PinMetrics::appIconMedium},
  };
  for (const auto& c : cases) {
    fixture.show(PinThumbnail{picture(10, 10), c.style, false, c.frozen, app});
    const auto* frozen = fixture.shown->layout().find("PinThumbnail.frozen");
    EXPECT_EQ(frozen != nullptr, c.snowflake) << c.name;
    if (frozen) {
      EXPECT_TRUE(ThumbnailFixture::holds(*frozen, "snowflake"));
    }
    const auto* icon = fixture.shown->layout().find("PinThumbnail.icon");
    ASSERT_EQ(icon != nullptr, c.iconSide.has_value()) << c.name;
    if (!icon) continue;
    EXPECT_EQ(icon->frame.size.width, *c.iconSide) << c.name;
    // It overhangs the thumbnail's bottom-right corner.
    const auto* content = fixture.shown->layout().find("PinThumbnail.content");
    EXPECT_EQ(icon->frame.maxX(), content->frame.maxX()) << c.name;
    EXPECT_GT(icon->node->offset.x, 0) << c.name;
  }
  // Without a source nothing sits in the corner.
  fixture.show(PinThumbnail{picture(10, 10), PinThumbnail::Detail{224, 140}, false, false, std::nullopt});
  EXPECT_EQ(fixture.shown->layout().find("PinThumbnail.icon"), nullptr);
}

TEST(PinThumbnail, PicturesComeOutStraightAlphaAtTwoPixelsAPoint) {
  PixelImage image(2, 1);
  const std::uint8_t halfRed[] = {0, 0, 128, 128};  // B G R A, premultiplied
  std::copy(std::begin(halfRed), std::end(halfRed), image.row(0).begin());
  const auto converted = thumbnailPicture(image);
  EXPECT_EQ(converted->size(), (Size{1, 0.5}));
  EXPECT_EQ(std::vector<std::uint8_t>(converted->rgba.begin(), converted->rgba.begin() + 8),
            (std::vector<std::uint8_t>{255, 0, 0, 128, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace zelvora
