// PixelImage: a bitmap of 8-bit BGRA pixels with premultiplied alpha (byte order B, G, R, A in
// memory), the pixel surface that capture produces and frames, thumbnails and frozen images hold.
// Rows lie one after another in one contiguous byte buffer; a row may be padded, so rows start
// bytesPerRow() bytes apart (at least 4 x width). Moving is cheap; copying copies the pixels, so
// share a finished image through std::shared_ptr<const PixelImage>. Any thread; not synchronised.
#pragma once

#include "Platform/Geometry/Rect.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelvora {

class PixelImage {
 public:
  static constexpr std::size_t kBytesPerPixel = 4;

  // The empty image, 0 x 0.
  PixelImage() = default;
  // A transparent image with unpadded rows.
  PixelImage(std::size_t width, std::size_t height);
  // A transparent image whose rows are bytesPerRow apart; bytesPerRow must be at least 4 x width.
  PixelImage(std::size_t width, std::size_t height, std::size_t bytesPerRow);
  // Adopts pixel bytes laid out as described above (for example a captured buffer); nothing when
  // the sizes do not fit together.
  static std::optional<PixelImage> adopt(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                         std::vector<std::uint8_t> bytes);

  std::size_t width() const { return width_; }
  std::size_t height() const { return height_; }
  std::size_t bytesPerRow() const { return bytesPerRow_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  // (0, 0, width, height), the pixel rectangle of the whole image.
  Rect bounds() const;

  // The whole buffer, padding included.
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  std::span<std::uint8_t> bytes() { return bytes_; }
  // The 4 x width pixel bytes of row y (no padding).
  std::span<const std::uint8_t> row(std::size_t y) const { return {bytes_.data() + y * bytesPerRow_, width_ * kBytesPerPixel}; }
  std::span<std::uint8_t> row(std::size_t y) { return {bytes_.data() + y * bytesPerRow_, width_ * kBytesPerPixel}; }

  // The part of the image inside the integral rectangle of rect (rounded outwards) and the image's
  // bounds, with unpadded rows; nothing when that leaves no pixel.
  std::optional<PixelImage> subImage(const Rect& rect) const;

  // Same size and the same pixels; padding does not count.
  bool samePixels(const PixelImage& other) const;

 private:
  std::size_t width_ = 0;
  std::size_t height_ = 0;
  std::size_t bytesPerRow_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zelvora
