// Image: an immutable picture: RGBA pixels with a scale (pixels per point), a template flag (drawn
// in the foreground colour) and the symbol or file name it came from; or a drawing image, whose
// handler draws it into a canvas each time it is rendered. Shared by ImageRef. Plain value, any
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui {

class Canvas;

struct Image {
  int pixelWidth = 0;
  int pixelHeight = 0;
  double scale = 1;
  bool isTemplate = false;
  std::string name;
  std::vector<std::uint8_t> rgba;  // pixelWidth * pixelHeight * 4 bytes, rows top first
  // For a drawing image: draws it into the rectangle at render time (no pixels are kept).
  std::function<void(Canvas&, const Rect&)> drawingHandler;
  Size pointSize;  // the size of a drawing image

  // An image of `size` points drawn by `handler` whenever it is rendered.
  static std::shared_ptr<const Image> drawing(Size size, std::function<void(Canvas&, const Rect&)> handler);

  Size size() const { return drawingHandler ? pointSize : Size{pixelWidth / scale, pixelHeight / scale}; }
  // The pixels inside `pixelRect` (top-left origin); none when it leaves the image or is empty.
  std::optional<Image> cropped(const Rect& pixelRect) const;
  // Nearest-neighbour scaling to at least 1 x 1 pixel.
  Image scaledTo(int width, int height) const;

 private:
  // A transparent image of this one's kind (scale, template flag, name) and the given pixels.
  Image withPixelsOf(int width, int height) const;
};

using ImageRef = std::shared_ptr<const Image>;

}  // namespace zelvora::ui
