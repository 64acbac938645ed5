#include "PinSkyLight/FrameSnapshot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Geometry/PixelScaling.hpp"

namespace zelvora {
namespace {

// The exact pixels of a whole-pixel area of the surface, rows unpadded. The bytes are appended row
// by row (one block when the area spans whole unpadded rows) so nothing is written twice.
ImageRef copyPixels(const PixelImage& surface, const PixelArea& area) {
  const auto [left, top, width, height] = area;
  const std::size_t rowBytes = width * PixelImage::kBytesPerPixel;
  const std::uint8_t* first = surface.bytes().data() + top * surface.bytesPerRow() + left * PixelImage::kBytesPerPixel;
  PixelBytes bytes;
  if (left == 0 && surface.bytesPerRow() == rowBytes) {
    bytes.assign(first, first + rowBytes * height);
  } else {
    bytes.reserve(rowBytes * height);
    for (std::size_t y = 0; y < height; ++y) {
      const std::uint8_t* row = first + y * surface.bytesPerRow();
      bytes.insert(bytes.end(), row, row + rowBytes);
    }
  }
  std::optional<PixelImage> image = PixelImage::adopt(width, height, rowBytes, std::move(bytes));
  return image ? std::make_shared<const PixelImage>(std::move(*image)) : nullptr;
}

// The size of an image of `width` x `height` pixels whose longer side may be at most `limit`: never
// enlarged, each side rounded to the nearest pixel (halves away from zero) and at least 1. The same
// rule as for frames whose contents are a bitmap (`downscaled`).
std::pair<std::size_t, std::size_t> fittedSize(std::size_t width, std::size_t height, int limit) {
  const auto longer = static_cast<double>(std::max(width, height));
  const double scale = std::min(static_cast<double>(limit) / longer, 1.0);
  const auto side = [scale](std::size_t length) {
    return static_cast<std::size_t>(std::max(1.0, std::round(scale * static_cast<double>(length))));
  };
  return {side(width), side(height)};
}

}  // namespace

ImageRef FrameSnapshot::makeImage(const PixelImage& surface, const Rect& crop, std::optional<int> maxPixelLongSide) {
  const Rect area = crop.integral().intersection(surface.bounds());
  if (area.isNull() || area.width() < 1 || area.height() < 1) {
    return nullptr;
  }
  if (maxPixelLongSide && *maxPixelLongSide <= 0) {
    return nullptr;
  }
  const PixelArea pixels{static_cast<std::size_t>(area.minX()), static_cast<std::size_t>(area.minY()),
                         static_cast<std::size_t>(area.width()), static_cast<std::size_t>(area.height())};
  if (!maxPixelLongSide) {
    return copyPixels(surface, pixels);
  }
  const auto [width, height] = fittedSize(pixels.width, pixels.height, *maxPixelLongSide);
  if (width == pixels.width && height == pixels.height) {
    return copyPixels(surface, pixels);  // it fits already: nothing to resample
  }
  // Scaled straight from the surface's rows, with the same resampling as frames whose contents are
  // a bitmap, so that both kinds of frame give the same image of the same pixels.
  return std::make_shared<const PixelImage>(scaledImage(surface, pixels, width, height));
}

CapturedFrame::Snapshotter FrameSnapshot::snapshotter(std::shared_ptr<const PixelImage> surface) {
  if (!surface) {
    return {};
  }
  return [surface = std::move(surface)](const Rect& crop, std::optional<int> maxPixelLongSide) {
    return makeImage(*surface, crop, maxPixelLongSide);
  };
}

ImageRef FrameSnapshot::image(const CapturedFrame& frame) { return frame.makeImage(std::nullopt); }

}  // namespace zelvora
