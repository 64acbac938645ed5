// Image: an immutable picture: RGBA pixels with a scale (pixels per point), a template flag (drawn
// in the foreground colour) and the symbol or file name it came from. Shared by ImageRef. Plain
// value, any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui {

struct Image {
  int pixelWidth = 0;
  int pixelHeight = 0;
  double scale = 1;
  bool isTemplate = false;
  std::string name;
  std::vector<std::uint8_t> rgba;  // pixelWidth * pixelHeight * 4 bytes, rows top first

  Size size() const { return {pixelWidth / scale, pixelHeight / scale}; }
  // The pixels inside `pixelRect` (top-left origin); none when it leaves the image or is empty.
  std::optional<Image> cropped(const Rect& pixelRect) const;
  // Nearest-neighbour scaling to at least 1 x 1 pixel.
  Image scaledTo(int width, int height) const;
};

using ImageRef = std::shared_ptr<const Image>;

}  // namespace zelvora::ui
