// PinThumbnail: a pin's thumbnail as the manager shows it: small and cropped to fill in a list
// row, or fitted inside a detail box (each side at least 56 pt) with a shadow. A stale picture is
// drawn at half opacity; the corner carries the snowflake of a frozen pin (list style) or the icon
// of the pin's source; without a picture a "photo" placeholder shows. Node builders; main actor
// only.
#pragma once

#include <optional>
#include <variant>

#include "PinCore/CapturedFrame.hpp"
#include "PinUI/PinAppIcon.hpp"

namespace zelvora {

struct PinThumbnail {
  // The box a detail thumbnail may fill, in points.
  struct Detail {
    double width = 0;
    double height = 0;
    friend bool operator==(const Detail&, const Detail&) = default;
  };
  struct List {
    friend bool operator==(const List&, const List&) = default;
  };
  using Style = std::variant<Detail, List>;

  ImageRef image;  // null: the placeholder
  Style style = List{};
  bool isStale = false;
  bool isFrozen = false;
  std::optional<PinAppIconSource> sourceIcon;

  // The size the picture is drawn at: the list's fixed size, or for a detail box the image's aspect
  // fitted inside it with each side raised to the minimum (the whole box without an image).
  Size drawnSize() const;
  ui::ViewNode body(AppIconCache& icons, const L10n& l10n) const;
};

// A thumbnail's pixels for drawing: straight-alpha RGBA at two pixels a point.
ui::ImageRef thumbnailPicture(const PixelImage& image);

}  // namespace zelvora
