// Resampling of pixel images. Any thread.
#pragma once

#include "Platform/Geometry/PixelImage.hpp"

#include <cstddef>

namespace zelvora {

// The image redrawn at width x height by area averaging (each new pixel is the coverage-weighted
// mean of the source pixels under it), in the same premultiplied BGRA format with unpadded rows.
// Both sizes must be positive and the source must not be empty.
PixelImage scaledImage(const PixelImage& source, std::size_t width, std::size_t height);

}  // namespace zelvora
