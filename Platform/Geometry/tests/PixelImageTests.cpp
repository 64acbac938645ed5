#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/PixelScaling.hpp"

#include <gtest/gtest.h>

#include <array>

namespace zelvora {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel pixelAt(const PixelImage& image, std::size_t x, std::size_t y) {
  const auto row = image.row(y);
  return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

// Each pixel tells where it is: blue = x, green = y, opaque.
PixelImage coordinateImage(std::size_t width, std::size_t height, std::size_t bytesPerRow) {
  PixelImage image(width, height, bytesPerRow);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      auto row = image.row(y);
      row[x * 4] = static_cast<std::uint8_t>(x);
      row[x * 4 + 1] = static_cast<std::uint8_t>(y);
      row[x * 4 + 3] = 255;
    }
  }
  return image;
}

TEST(PixelImageTests, paddedRowsKeepTheirPixelsApartFromThePadding) {
  const PixelImage image = coordinateImage(3, 2, 20);
  EXPECT_EQ(image.bytes().size(), 40u);
  EXPECT_EQ(image.row(1).size(), 12u);
  EXPECT_EQ(pixelAt(image, 2, 1), (Pixel{2, 1, 0, 255}));
  EXPECT_TRUE(image.samePixels(coordinateImage(3, 2, 12)));
}

TEST(PixelImageTests, adoptRefusesABufferTooSmallForItsRows) {
  EXPECT_TRUE(PixelImage::adopt(2, 2, 8, std::vector<std::uint8_t>(16)));
  EXPECT_FALSE(PixelImage::adopt(2, 2, 8, std::vector<std::uint8_t>(15)));
  EXPECT_FALSE(PixelImage::adopt(2, 2, 7, std::vector<std::uint8_t>(100)));
}

TEST(PixelImageTests, subImageRoundsOutwardsAndStaysInside) {
  const PixelImage image = coordinateImage(10, 8, 48);
  struct Case {
    Rect rect;
    std::size_t width, height, firstX, firstY;
  };
  const Case cases[] = {
      {{2, 3, 4, 2}, 4, 2, 2, 3},
      {{2.5, 3.5, 1, 1}, 2, 2, 2, 3},
      {{-5, -5, 8, 7}, 3, 2, 0, 0},
      {{8, 6, 10, 10}, 2, 2, 8, 6},
  };
  for (const Case& test : cases) {
    const auto part = image.subImage(test.rect);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width(), test.width);
    EXPECT_EQ(part->height(), test.height);
    EXPECT_EQ(pixelAt(*part, 0, 0), (Pixel{static_cast<std::uint8_t>(test.firstX), static_cast<std::uint8_t>(test.firstY), 0, 255}));
  }
  EXPECT_FALSE(image.subImage(Rect(10, 0, 5, 5)));
  EXPECT_FALSE(image.subImage(Rect(3, 3, 0, 5)));
  EXPECT_FALSE(image.subImage(Rect::null()));
}

TEST(PixelScalingTests, averagesTheCoveredPixels) {
  PixelImage image(4, 2);
  for (std::size_t y = 0; y < 2; ++y) {
    for (std::size_t x = 0; x < 4; ++x) {
      image.row(y)[x * 4 + 2] = x % 2 == 0 ? 200 : 100;  // red columns alternate
      image.row(y)[x * 4 + 3] = 255;
    }
  }
  const PixelImage half = scaledImage(image, 2, 1);
  EXPECT_EQ(pixelAt(half, 0, 0), (Pixel{0, 0, 150, 255}));
  EXPECT_EQ(pixelAt(half, 1, 0), (Pixel{0, 0, 150, 255}));
  const PixelImage third = scaledImage(coordinateImage(3, 1, 12), 2, 1);
  // The first new pixel covers source columns 0 and half of 1: (0 + 0.5) / 1.5.
  EXPECT_EQ(pixelAt(third, 0, 0)[0], 0);
  EXPECT_EQ(pixelAt(third, 1, 0)[0], 2);
  EXPECT_TRUE(scaledImage(coordinateImage(5, 4, 40), 5, 4).samePixels(coordinateImage(5, 4, 20)));
}

}  // namespace
}  // namespace zelvora
