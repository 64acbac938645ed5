// PNG coding of pixel images through libpng. Our pixels are premultiplied BGRA; PNG holds straight
// (non-premultiplied) RGBA, so encoding divides the colour by alpha and decoding multiplies it
// back. Opaque pixels survive the round trip exactly. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora {

// An 8-bit RGBA PNG of the whole image; nothing for an empty image or when libpng refuses.
std::optional<std::vector<std::uint8_t>> encodePng(const PixelImage& image);

// The longest side of a PNG that decodePng accepts: the largest frame a display gives.
inline constexpr std::uint32_t kMaxPngSide = 16384;

// The image a PNG holds, in any of PNG's colour types; nothing when the bytes are no PNG or the
// image is wider or taller than kMaxPngSide.
std::optional<PixelImage> decodePng(std::span<const std::uint8_t> bytes);

}  // namespace zelvora
