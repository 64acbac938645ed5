#include "PinUI/PinThumbnail.hpp"

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

namespace {

constexpr double kPictureScale = 2;
constexpr double kListPlaceholderSymbol = 14;
constexpr double kDetailPlaceholderSymbol = 22;
constexpr double kDetailShadowRadius = 4;
constexpr double kDetailShadowDrop = 2;
constexpr double kFrozenBadgeInset = 2;
constexpr double kListIconOverhang = 4;
constexpr double kDetailIconOverhang = 5;
// Detail boxes at least this wide carry the large application icon.
constexpr double kLargeIconMinWidth = 180;

bool hasPixels(const ImageRef& image) { return image && image->width() >= 1 && image->height() >= 1; }

// What the shell gives is drawn over and over as the manager renders: the converted pixels of the
// last image a view showed are kept in the view.
struct ConvertedPicture {
  ImageRef source;
  ui::ImageRef picture;
};

ui::ViewNode placeholder(double symbolSize) {
  return ui::ZStack({ui::SymbolImage("photo")
                         .withFont(ui::FontSpec{symbolSize, ui::FontWeight::regular})
                         .withForeground(PinColor::textTertiary())})
      .withBackground(PinColor::bgContent());
}

ui::ViewNode frozenBadge() {
  auto snowflake = ui::SymbolImage("snowflake")
                       .withFont(ui::FontSpec{PinMetrics::frozenThumbnailBadgeIcon, ui::FontWeight::semibold})
                       .withForeground(PinColor::frozenBadgeForeground());
  const double side = PinMetrics::frozenThumbnailBadgeSize;
  return ui::ZStack({ui::Circle().withFill(PinColor::frozenBadgeBackground()), std::move(snowflake)})
      .withFrame(Size{side, side})
      .withPadding(kFrozenBadgeInset)
      .withId("PinThumbnail.frozen");
}

std::optional<ui::ViewNode> cornerBadge(const PinThumbnail& thumbnail, AppIconCache& icons, const L10n& l10n) {
  const bool list = std::holds_alternative<PinThumbnail::List>(thumbnail.style);
  if (thumbnail.isFrozen && list) return frozenBadge();
  if (!thumbnail.sourceIcon) return std::nullopt;
  PinAppIconSize size = PinAppIconSize::small;
  if (const auto* detail = std::get_if<PinThumbnail::Detail>(&thumbnail.style)) {
    size = detail->width >= kLargeIconMinWidth ? PinAppIconSize::large : PinAppIconSize::medium;
  }
  const double overhang = list ? kListIconOverhang : kDetailIconOverhang;
  return PinAppIcon{*thumbnail.sourceIcon, size, icons}
      .body(l10n)
      .withOffset(Point{overhang, overhang})
      .withId("PinThumbnail.icon");
}

ui::ViewNode content(const ui::ImageRef& picture, bool list) {
  if (!picture) return placeholder(list ? kListPlaceholderSymbol : kDetailPlaceholderSymbol);
  if (list) return ui::PictureImage(picture, ui::ImageContentMode::fill);
  return ui::ZStack({ui::PictureImage(picture, ui::ImageContentMode::fit)}).withBackground(PinColor::bgContent());
}

}  // namespace

ui::ImageRef thumbnailPicture(const PixelImage& image) {
  auto picture = std::make_shared<ui::Image>();
  picture->pixelWidth = static_cast<int>(image.width());
  picture->pixelHeight = static_cast<int>(image.height());
  picture->scale = kPictureScale;
  picture->rgba.resize(image.width() * image.height() * 4);
  std::uint8_t* out = picture->rgba.data();
  for (std::size_t y = 0; y < image.height(); ++y) {
    const auto row = image.row(y);
    for (std::size_t x = 0; x < image.width(); ++x, out += 4) {
      const std::uint8_t* bgra = row.data() + x * 4;
      const unsigned alpha = bgra[3];
      // Premultiplied to straight alpha.
      const auto straight = [alpha](std::uint8_t value) {
        return alpha == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(std::min(255u, (value * 255u + alpha / 2) / alpha));
      };
      out[0] = straight(bgra[2]);
      out[1] = straight(bgra[1]);
      out[2] = straight(bgra[0]);
      out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return picture;
}

Size PinThumbnail::drawnSize() const {
  const auto* detail = std::get_if<Detail>(&style);
  if (!detail) return PinMetrics::listThumbnailSize;
  if (!hasPixels(image)) return Size{detail->width, detail->height};
  const double aspect = static_cast<double>(image->width()) / static_cast<double>(image->height());
  Size fitted = detail->width / detail->height > aspect ? Size{detail->height * aspect, detail->height}
                                                        : Size{detail->width, detail->width / aspect};
  const double minimum = PinMetrics::detailThumbnailMinSide;
  return Size{std::round(std::min(std::max(fitted.width, minimum), detail->width)),
              std::round(std::min(std::max(fitted.height, minimum), detail->height))};
}

ui::ViewNode PinThumbnail::body(AppIconCache& icons, const L10n& l10n) const {
  return ui::Scoped([thumbnail = *this, &icons, &l10n](ui::NodeScope& scope) {
    auto converted = scope.state<ConvertedPicture>([] { return std::make_shared<ConvertedPicture>(); });
    if (converted->source != thumbnail.image) {
      converted->source = thumbnail.image;
      converted->picture = hasPixels(thumbnail.image) ? thumbnailPicture(*thumbnail.image) : nullptr;
    }
    const bool list = std::holds_alternative<List>(thumbnail.style);
    const Size size = thumbnail.drawnSize();
    auto shown = content(converted->picture, list)
                     .withFrame(size)
                     .withClip(list ? PinRadius::xs : PinRadius::md)
                     .withBorder(PinColor::strokeStrong(), PinMetrics::hairline)
                     .withId("PinThumbnail.content");
    if (!list) shown = std::move(shown).withShadow(PinColor::shadowFrame(), kDetailShadowRadius, Size{0, -kDetailShadowDrop});
    shown = std::move(shown).withOpacity(thumbnail.isStale ? PinOpacity::staleThumbnail : 1);
    auto framed = ui::ZStack({std::move(shown)});
    if (auto badge = cornerBadge(thumbnail, icons, l10n)) {
      framed = std::move(framed).withOverlay(std::move(*badge), ui::Alignment::bottomTrailing());
    }
    if (list) return framed;
    const double boxWidth = std::get<Detail>(thumbnail.style).width;
    ui::FlexibleFrame box;
    box.minWidth = box.maxWidth = boxWidth;
    box.minHeight = box.maxHeight = size.height;
    box.alignment = ui::Alignment::topLeading();
    return ui::ZStack({std::move(framed)}).withAlignment(box.alignment).withFlexibleFrame(box);
  });
}

}  // namespace zelvora
