// Draws lines of text into a pixel image with FreeType, for the text-recognition tests.
#pragma once

#include <string>
#include <vector>

#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora::testing {

struct TextLine {
  std::string text;  // UTF-8
  std::string font;  // path of a TrueType or TrueType-collection file
  int x = 0;         // left edge of the line, pixels
  int baseline = 0;  // baseline of the line, pixels from the top
  int pixelSize = 32;
};

// A white, opaque image of that size with the lines drawn in black; an empty image when a font
// cannot be loaded.
PixelImage renderText(std::size_t width, std::size_t height, const std::vector<TextLine>& lines);

}  // namespace zelvora::testing
