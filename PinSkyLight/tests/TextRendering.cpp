#include "PinSkyLight/tests/TextRendering.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>

namespace zelvora::testing {
namespace {

// The code points of a UTF-8 text (the tests write valid UTF-8).
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    result.push_back(c);
    i += length;
  }
  return result;
}

// Lays a coverage bitmap over the image in black.
void drawGlyph(PixelImage& image, const FT_Bitmap& bitmap, int left, int top) {
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= static_cast<int>(image.height())) continue;
    for (unsigned col = 0; col < bitmap.width; ++col) {
      const int x = left + static_cast<int>(col);
      if (x < 0 || x >= static_cast<int>(image.width())) continue;
      const std::uint8_t coverage = bitmap.buffer[row * bitmap.pitch + col];
      std::uint8_t* pixel = image.row(static_cast<std::size_t>(y)).data() + x * 4;
      for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<std::uint8_t>(std::min<int>(pixel[c], 255 - coverage));
      }
    }
  }
}

}  // namespace

PixelImage renderText(std::size_t width, std::size_t height, const std::vector<TextLine>& lines) {
  PixelImage image(width, height);
  std::fill(image.bytes().begin(), image.bytes().end(), std::uint8_t{255});
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  bool ok = true;
  for (const TextLine& line : lines) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, line.font.c_str(), 0, &face) != 0) {
      ok = false;
      break;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(line.pixelSize));
    int penX = line.x;
    for (const char32_t c : codePoints(line.text)) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot glyph = face->glyph;
      drawGlyph(image, glyph->bitmap, penX + glyph->bitmap_left, line.baseline - glyph->bitmap_top);
      penX += static_cast<int>(glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ok ? std::move(image) : PixelImage();
}

}  // namespace zelvora::testing
