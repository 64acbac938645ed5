// TIFF encoding of pixel images through libtiff, for the pasteboard's image flavour beside PNG.
// TIFF can hold premultiplied ("associated") alpha, so our premultiplied BGRA pixels are written as
// premultiplied RGBA without a lossy division. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

// An uncompressed 8-bit RGBA TIFF of the whole image; nothing for an empty image or when libtiff
// refuses. With `pointSize` the resolution says how large the image is meant to be shown (72 points
// an inch), so that a reader shows it at its size in points rather than in pixels.
std::optional<std::vector<std::uint8_t>> encodeTiff(const PixelImage& image, std::optional<Size> pointSize = std::nullopt);

}  // namespace zelvora
