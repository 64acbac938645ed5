#include "Platform/Geometry/PixelImage.hpp"

#include "Platform/Base/Check.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zelvora {

PixelImage::PixelImage(std::size_t width, std::size_t height) : PixelImage(width, height, width * kBytesPerPixel) {}

PixelImage::PixelImage(std::size_t width, std::size_t height, std::size_t bytesPerRow)
    : width_(width), height_(height), bytesPerRow_(bytesPerRow), bytes_(bytesPerRow * height, 0), data_(bytes_.data()),
      size_(bytes_.size()) {
  ZELVORA_CHECK(bytesPerRow >= width * kBytesPerPixel, "rows hold at least their pixels");
}

PixelImage::PixelImage(const PixelImage& other)
    : width_(other.width_), height_(other.height_), bytesPerRow_(other.bytesPerRow_),
      bytes_(other.data_, other.data_ + other.size_), data_(bytes_.data()), size_(bytes_.size()) {}

PixelImage& PixelImage::operator=(const PixelImage& other) {
  if (this != &other) *this = PixelImage(other);
  return *this;
}

PixelImage::PixelImage(PixelImage&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      bytesPerRow_(std::exchange(other.bytesPerRow_, 0)), bytes_(std::move(other.bytes_)), owner_(std::move(other.owner_)),
      data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {
  other.bytes_.clear();
}

PixelImage& PixelImage::operator=(PixelImage&& other) noexcept {
  if (this == &other) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  bytesPerRow_ = std::exchange(other.bytesPerRow_, 0);
  bytes_ = std::move(other.bytes_);
  other.bytes_.clear();
  owner_ = std::move(other.owner_);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

std::optional<PixelImage> PixelImage::adopt(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                            PixelBytes bytes) {
  if (bytesPerRow < width * kBytesPerPixel || bytes.size() < bytesPerRow * height) return std::nullopt;
  PixelImage image;
  image.width_ = width;
  image.height_ = height;
  image.bytesPerRow_ = bytesPerRow;
  image.bytes_ = std::move(bytes);
  image.data_ = image.bytes_.data();
  image.size_ = image.bytes_.size();
  return image;
}

std::optional<PixelImage> PixelImage::adoptForeign(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                                   std::uint8_t* bytes, std::size_t size, std::shared_ptr<void> owner) {
  if (bytesPerRow < width * kBytesPerPixel || size < bytesPerRow * height) return std::nullopt;
  if (bytes == nullptr && size != 0) return std::nullopt;
  PixelImage image;
  image.width_ = width;
  image.height_ = height;
  image.bytesPerRow_ = bytesPerRow;
  image.owner_ = std::move(owner);
  image.data_ = bytes;
  image.size_ = size;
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
    std::memcpy(result.data_ + y * result.bytesPerRow_, data_ + (top + y) * bytesPerRow_ + left * kBytesPerPixel,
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
