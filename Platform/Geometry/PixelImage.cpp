#include "Platform/Geometry/PixelImage.hpp"

#include "Platform/Base/Check.hpp"

#include <algorithm>
#include <cstring>

namespace zelvora {

PixelImage::PixelImage(std::size_t width, std::size_t height) : PixelImage(width, height, width * kBytesPerPixel) {}

PixelImage::PixelImage(std::size_t width, std::size_t height, std::size_t bytesPerRow)
    : width_(width), height_(height), bytesPerRow_(bytesPerRow), bytes_(bytesPerRow * height, 0) {
  ZELVORA_CHECK(bytesPerRow >= width * kBytesPerPixel, "rows hold at least their pixels");
}

std::optional<PixelImage> PixelImage::adopt(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                            PixelBytes bytes) {
  if (bytesPerRow < width * kBytesPerPixel || bytes.size() < bytesPerRow * height) return std::nullopt;
  PixelImage image;
  image.width_ = width;
  image.height_ = height;
  image.bytesPerRow_ = bytesPerRow;
  image.bytes_ = std::move(bytes);
  return image;
}

Rect PixelImage::bounds() const { return Rect(0, 0, static_cast<double>(width_), static_cast<double>(height_)); }

std::optional<PixelImage> PixelImage::subImage(const Rect& rect) const {
  const Rect area = rect.integral().intersection(bounds());
  if (area.isEmpty()) return std::nullopt;
  const auto left = static_cast<std::size_t>(area.minX());
  const auto top = static_cast<std::size_t>(area.minY());
  PixelImage result(static_cast<std::size_t>(area.width()), static_cast<std::size_t>(area.height()));
  const std::size_t rowBytes = result.width_ * kBytesPerPixel;
  for (std::size_t y = 0; y < result.height_; ++y) {
    std::memcpy(result.bytes_.data() + y * result.bytesPerRow_, bytes_.data() + (top + y) * bytesPerRow_ + left * kBytesPerPixel,
                rowBytes);
  }
  return result;
}

bool PixelImage::samePixels(const PixelImage& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  for (std::size_t y = 0; y < height_; ++y) {
    if (!std::equal(row(y).begin(), row(y).end(), other.row(y).begin())) return false;
  }
  return true;
}

}  // namespace zelvora
