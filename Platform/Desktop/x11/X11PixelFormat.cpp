#include "Platform/Desktop/x11/X11PixelFormat.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
// Pictures of at least this many bytes are written past the cache.
constexpr std::size_t kStreamingFrom = 1024 * 1024;

std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const auto shift = std::countr_zero(mask);
  const auto bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  if (bits >= 8) return value >> (bits - 8);
  // Fewer than 8 bits: spread them over the whole byte.
  return (value * 255u) / ((1u << bits) - 1u);
}

// Copies the B, G, R, padding pixels [begin, end) to `destination`, making the padding opaque
// (a loop the compiler turns into vector instructions).
void copyOpaqueRange(const std::uint8_t* source, std::uint8_t* destination, std::size_t begin, std::size_t end) {
  for (std::size_t index = begin; index < end; ++index) {
    std::uint32_t pixel;
    std::memcpy(&pixel, source + 4 * index, 4);
    pixel |= kOpaque;
    std::memcpy(destination + 4 * index, &pixel, 4);
  }
}

// Copies `count` B, G, R, padding pixels to `destination`, making the padding opaque.
void copyOpaque(const std::uint8_t* source, std::uint8_t* destination, std::size_t count) {
  std::size_t index = 0;
#if defined(__SSE2__)
  // A large picture is written with stores that bypass the cache: it would only push out what
  // the cache holds, and nobody reads all of it soon.
  if (count * 4 >= kStreamingFrom) {
    const auto misalignment = reinterpret_cast<std::uintptr_t>(destination) % 16;
    const std::size_t head = misalignment == 0 ? 0 : std::min(count, (16 - misalignment) / 4);
    if (misalignment % 4 == 0) {
      copyOpaqueRange(source, destination, 0, head);
      index = head;
      const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
      for (; index + 4 <= count; index += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * index));
        _mm_stream_si128(reinterpret_cast<__m128i*>(destination + 4 * index), _mm_or_si128(pixels, opaque));
      }
      _mm_sfence();
    }
  }
#endif
  copyOpaqueRange(source, destination, index, count);
}

// Converts one row of `width` pixels of a layout that is not BGRA.
void convertRow(const std::uint8_t* from, std::size_t width, const PixelLayout& layout, std::uint8_t* to) {
  for (std::size_t x = 0; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, from + 4 * x, 4);
    if (layout.swapsBytes) pixel = __builtin_bswap32(pixel);
    to[4 * x + 0] = static_cast<std::uint8_t>(channel(pixel, layout.blue));
    to[4 * x + 1] = static_cast<std::uint8_t>(channel(pixel, layout.green));
    to[4 * x + 2] = static_cast<std::uint8_t>(channel(pixel, layout.red));
    to[4 * x + 3] = layout.hasAlpha ? static_cast<std::uint8_t>(channel(pixel, layout.alpha)) : 0xFF;
  }
}

}  // namespace

PixelLayout PixelLayout::of(const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst) {
  PixelLayout layout;
  layout.red = visual ? visual->red_mask : 0xFF0000;
  layout.green = visual ? visual->green_mask : 0xFF00;
  layout.blue = visual ? visual->blue_mask : 0xFF;
  layout.hasAlpha = depth == 32;
  layout.alpha = layout.hasAlpha ? ~(layout.red | layout.green | layout.blue) : 0;
  layout.swapsBytes = sourceIsLSBFirst != (std::endian::native == std::endian::little);
  layout.isBGRA = layout.red == 0xFF0000 && layout.green == 0xFF00 && layout.blue == 0xFF && !layout.swapsBytes &&
                  (!layout.hasAlpha || layout.alpha == 0xFF000000);
  return layout;
}

void convertRows(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t rows,
                 const PixelLayout& layout, std::uint8_t* destination) {
  const std::size_t rowBytes = width * 4;
  // Unpadded rows of a BGRA layout are one run of pixels.
  const bool isOneRun = layout.isBGRA && sourceBytesPerRow == rowBytes;
  const std::size_t runs = isOneRun ? 1 : rows;
  const std::size_t runPixels = isOneRun ? width * rows : width;
  for (std::size_t run = 0; run < runs; ++run) {
    const auto* from = source + run * sourceBytesPerRow;
    auto* to = destination + run * rowBytes;
    if (layout.isBGRA && layout.hasAlpha) {
      std::memcpy(to, from, runPixels * 4);
    } else if (layout.isBGRA) {
      // The bytes are B, G, R and padding already: one pass copies them and makes the padding opaque.
      copyOpaque(from, to, runPixels);
    } else {
      convertRow(from, runPixels, layout, to);
    }
  }
}

PixelImage copyPixels(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t height,
                      const PixelLayout& layout) {
  const std::size_t rowBytes = width * 4;
  const std::size_t size = rowBytes * height;
  PixelBytes bytes;
  if (layout.isBGRA && layout.hasAlpha && sourceBytesPerRow == rowBytes) {
    // The bytes are the picture already: one copy, into memory that is not cleared first.
    bytes.assign(source, source + size);
  } else {
    bytes.resize(size);
    convertRows(source, sourceBytesPerRow, width, height, layout, bytes.data());
  }
  return std::move(*PixelImage::adopt(width, height, rowBytes, std::move(bytes)));
}

PixelImage convertPixels(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t height,
                         const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst) {
  return copyPixels(source, sourceBytesPerRow, width, height, PixelLayout::of(visual, depth, sourceIsLSBFirst));
}

}  // namespace zelvora::desktop::x11
