#include "PinEngine/TiffCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "PinEngine/PngCoding.hpp"
#include "PinEngine/tests/TiffTestDecoding.hpp"

namespace zelvora {
namespace {

// Premultiplied BGRA: an opaque red pixel, a half-transparent green one and a clear one, in rows
// padded past their width so that the encoder must honour the row stride.
PixelImage sample() {
  PixelImage image(3, 2, 16);
  const std::uint8_t pixels[2][3][4] = {{{0, 0, 255, 255}, {0, 128, 0, 128}, {0, 0, 0, 0}},
                                        {{10, 20, 30, 255}, {200, 100, 50, 255}, {64, 64, 64, 128}}};
  for (std::size_t y = 0; y < 2; ++y) {
    auto row = image.row(y);
    for (std::size_t x = 0; x < 3; ++x) {
      for (std::size_t c = 0; c < 4; ++c) row[x * 4 + c] = pixels[y][x][c];
    }
  }
  return image;
}

bool samePixels(const PixelImage& a, const PixelImage& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (std::size_t y = 0; y < a.height(); ++y) {
    const auto left = a.row(y);
    const auto right = b.row(y);
    if (!std::equal(left.begin(), left.end(), right.begin())) return false;
  }
  return true;
}

TEST(TiffCodingTests, PixelsComeBackExactlyAndInTheSameOrderAsFromThePng) {
  const PixelImage image = sample();
  const auto tiff = encodeTiff(image);
  ASSERT_TRUE(tiff.has_value());
  const auto decoded = testing::decodeTiffForTest(*tiff);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(samePixels(decoded->image, image));

  // Opaque pixels are what the PNG of the same image holds as well.
  PixelImage opaque(2, 1);
  opaque.row(0)[0] = 1, opaque.row(0)[1] = 2, opaque.row(0)[2] = 3, opaque.row(0)[3] = 255;
  opaque.row(0)[4] = 250, opaque.row(0)[5] = 0, opaque.row(0)[6] = 7, opaque.row(0)[7] = 255;
  const auto fromTiff = testing::decodeTiffForTest(*encodeTiff(opaque));
  const auto fromPng = decodePng(*encodePng(opaque));
  ASSERT_TRUE(fromTiff && fromPng);
  EXPECT_TRUE(samePixels(fromTiff->image, *fromPng));
}

TEST(TiffCodingTests, ThePointSizeBecomesTheResolution) {
  // 3 x 2 pixels shown as 1.5 x 1 points: two pixels a point, 144 dots an inch.
  const auto withSize = testing::decodeTiffForTest(*encodeTiff(sample(), Size{1.5, 1}));
  ASSERT_TRUE(withSize.has_value());
  EXPECT_FLOAT_EQ(withSize->xResolution, 144);
  EXPECT_FLOAT_EQ(withSize->yResolution, 144);
  // A size that says nothing leaves the resolution out rather than writing a nonsense one.
  for (const Size size : {Size{0, 1}, Size{-3, 2}, Size{std::nan(""), 1}}) {
    const auto decoded = testing::decodeTiffForTest(*encodeTiff(sample(), size));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_NE(decoded->xResolution, 144) << size.width;
  }
}

TEST(TiffCodingTests, AnEmptyImageHasNoTiff) { EXPECT_FALSE(encodeTiff(PixelImage()).has_value()); }

}  // namespace
}  // namespace zelvora
