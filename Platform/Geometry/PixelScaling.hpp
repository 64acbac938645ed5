// Resampling of pixel images. Any thread.
#pragma once

#include "Platform/Geometry/PixelImage.hpp"

#include <cstddef>

namespace zelvora {

// A rectangle of whole pixels of an image.
struct PixelArea {
  std::size_t left = 0;
  std::size_t top = 0;
  std::size_t width = 0;
  std::size_t height = 0;
};

// The image redrawn at width x height by area averaging (each new pixel is the coverage-weighted
// mean of the source pixels under it), in the same premultiplied BGRA format with unpadded rows.
// Both sizes must be positive and the source must not be empty.
PixelImage scaledImage(const PixelImage& source, std::size_t width, std::size_t height);

// The same for an area of the source, read in place: nothing is copied out first. The area must
// hold pixels and lie inside the source. At the area's own size this is a copy of its pixels;
// when both sides shrink by whole factors, the exact integer mean of each block of pixels.
PixelImage scaledImage(const PixelImage& source, const PixelArea& area, std::size_t width, std::size_t height);

}  // namespace zelvora
