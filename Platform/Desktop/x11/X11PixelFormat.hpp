// X11PixelFormat: how a visual's 32-bit Z-format pixels lie in memory, and their conversion into
// BGRA pixels with premultiplied alpha (PixelImage). Pure: no server is asked anything. Values and
// free functions; any thread.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora::desktop::x11 {

// How 32-bit Z-format pixels of a visual lie in memory.
struct PixelLayout {
  std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
  bool hasAlpha = false;    // depth 32; below it the pixels carry no alpha and become opaque
  bool swapsBytes = false;  // the server's byte order differs from this machine's
  bool isBGRA = false;      // already B, G, R, alpha (or padding) bytes

  static PixelLayout of(const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst);
};

// Converts `rows` rows of such pixels into BGRA rows of width x 4 bytes at `destination`: a
// straight copy where the layout is BGRA, in one run where the source rows are unpadded.
void convertRows(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t rows,
                 const PixelLayout& layout, std::uint8_t* destination);

// An image of its own of these pixels: one copy when they are laid out as BGRA with unpadded rows,
// a conversion otherwise.
PixelImage copyPixels(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t height,
                      const PixelLayout& layout);

// Converts 32-bit Z-format pixels with the visual's masks into BGRA.
PixelImage convertPixels(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t height,
                         const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst);

}  // namespace zelvora::desktop::x11
