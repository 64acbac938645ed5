// PixelImage: a bitmap of 8-bit BGRA pixels with premultiplied alpha (byte order B, G, R, A in
// memory), the pixel surface that capture produces and frames, thumbnails and frozen images hold.
// Rows lie one after another in one contiguous byte buffer; a row may be padded, so rows start
// bytesPerRow() bytes apart (at least 4 x width). The bytes are the image's own, or memory it
// holds on behalf of an owner (a shared-memory segment a read went into: adoptForeign). Moving is
// cheap and keeps the owner; copying copies the pixels into ordinary storage, so share a finished
// image through std::shared_ptr<const PixelImage>. Any thread; not synchronised.
#pragma once

#include "Platform/Geometry/Rect.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelvora {

// An allocator whose elements made without a value are left uninitialised: pixel buffers are
// written whole right after they are made, and clearing a large one first costs as much as a copy.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  using std::allocator<T>::allocator;
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  template <class U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

// The bytes of a pixel image. Growing it with resize() leaves the new bytes undefined.
using PixelBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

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
                                         PixelBytes bytes);
  // Holds `size` bytes at `bytes` laid out as described above, kept valid by `owner` (whose release
  // gives the memory back once the last image holding it goes); nothing when the sizes do not fit
  // together.
  static std::optional<PixelImage> adoptForeign(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                                std::uint8_t* bytes, std::size_t size, std::shared_ptr<void> owner);

  PixelImage(const PixelImage& other);
  PixelImage& operator=(const PixelImage& other);
  // A moved-from image is empty.
  PixelImage(PixelImage&& other) noexcept;
  PixelImage& operator=(PixelImage&& other) noexcept;
  ~PixelImage() = default;

  std::size_t width() const { return width_; }
  std::size_t height() const { return height_; }
  std::size_t bytesPerRow() const { return bytesPerRow_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  // (0, 0, width, height), the pixel rectangle of the whole image.
  Rect bounds() const;

  // The whole buffer, padding included.
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  // The 4 x width pixel bytes of row y (no padding).
  std::span<const std::uint8_t> row(std::size_t y) const { return {data_ + y * bytesPerRow_, width_ * kBytesPerPixel}; }
  std::span<std::uint8_t> row(std::size_t y) { return {data_ + y * bytesPerRow_, width_ * kBytesPerPixel}; }

  // The part of the image inside the integral rectangle of rect (rounded outwards) and the image's
  // bounds, with unpadded rows; nothing when that leaves no pixel.
  std::optional<PixelImage> subImage(const Rect& rect) const;

  // Same size and the same pixels; padding does not count.
  bool samePixels(const PixelImage& other) const;

 private:
  std::size_t width_ = 0;
  std::size_t height_ = 0;
  std::size_t bytesPerRow_ = 0;
  PixelBytes bytes_;              // the image's own bytes; empty while it holds foreign ones
  std::shared_ptr<void> owner_;   // keeps foreign bytes valid
  std::uint8_t* data_ = nullptr;  // bytes_.data() or the foreign bytes
  std::size_t size_ = 0;
};

}  // namespace zelvora
