#include "PinSkyLight/FrameSnapshot.hpp"

#include <cstdint>
#include <vector>

namespace zelvora {
namespace {

// The exact pixels of a whole-pixel area of the surface, rows unpadded. The bytes are appended row
// by row (one block when the area spans whole unpadded rows) so nothing is written twice.
ImageRef copyPixels(const PixelImage& surface, std::size_t left, std::size_t top, std::size_t width,
                    std::size_t height) {
  const std::size_t rowBytes = width * PixelImage::kBytesPerPixel;
  const std::uint8_t* first = surface.bytes().data() + top * surface.bytesPerRow() + left * PixelImage::kBytesPerPixel;
  std::vector<std::uint8_t> bytes;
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

}  // namespace

ImageRef FrameSnapshot::makeImage(const PixelImage& surface, const Rect& crop, std::optional<int> maxPixelLongSide) {
  const Rect area = crop.integral().intersection(surface.bounds());
  if (area.isNull() || area.width() < 1 || area.height() < 1) {
    return nullptr;
  }
  if (maxPixelLongSide && *maxPixelLongSide <= 0) {
    return nullptr;
  }
  ImageRef exact = copyPixels(surface, static_cast<std::size_t>(area.minX()), static_cast<std::size_t>(area.minY()),
                              static_cast<std::size_t>(area.width()), static_cast<std::size_t>(area.height()));
  if (!exact || !maxPixelLongSide) {
    return exact;
  }
  // The same resampling as frames whose contents are a bitmap, so that both kinds of frame give
  // the same image of the same pixels.
  return downscaled(*exact, *maxPixelLongSide);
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
