#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/PixelScaling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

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
  EXPECT_TRUE(PixelImage::adopt(2, 2, 8, PixelBytes(16)));
  EXPECT_FALSE(PixelImage::adopt(2, 2, 8, PixelBytes(15)));
  EXPECT_FALSE(PixelImage::adopt(2, 2, 7, PixelBytes(100)));
}

// Foreign bytes: a buffer of the test's own whose owner counts how often it is released.
struct ForeignBuffer {
  std::vector<std::uint8_t> memory;
  int releases = 0;

  std::optional<PixelImage> adopt(std::size_t width, std::size_t height, std::size_t bytesPerRow) {
    std::shared_ptr<void> owner(nullptr, [this](void*) { ++releases; });
    return PixelImage::adoptForeign(width, height, bytesPerRow, memory.data(), memory.size(), std::move(owner));
  }
};

TEST(PixelImageTests, aForeignImageShowsTheOwnersBytesAndRefusesSizesThatDoNotFit) {
  ForeignBuffer buffer{std::vector<std::uint8_t>(40)};
  for (std::size_t index = 0; index < buffer.memory.size(); ++index) buffer.memory[index] = static_cast<std::uint8_t>(index);
  auto image = buffer.adopt(3, 2, 20);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bytes().data(), buffer.memory.data());
  EXPECT_EQ(pixelAt(*image, 1, 1), (Pixel{24, 25, 26, 27}));
  EXPECT_FALSE(buffer.adopt(3, 2, 11));
  EXPECT_FALSE(buffer.adopt(3, 3, 20));
  EXPECT_EQ(buffer.releases, 2) << "a refused adoption releases its owner at once";
  image.reset();
  EXPECT_EQ(buffer.releases, 3);
}

TEST(PixelImageTests, aCopyOfAForeignImageHasItsOwnPixels) {
  ForeignBuffer buffer{std::vector<std::uint8_t>(16, 7)};
  {
    const auto foreign = buffer.adopt(2, 2, 8);
    ASSERT_TRUE(foreign);
    PixelImage copied = *foreign;
    PixelImage assigned(1, 1);
    assigned = *foreign;
    std::fill(buffer.memory.begin(), buffer.memory.end(), 9);
    for (const PixelImage* copy : {&copied, &assigned}) {
      EXPECT_NE(copy->bytes().data(), buffer.memory.data());
      EXPECT_EQ(copy->bytes().size(), 16u);
      EXPECT_EQ(pixelAt(*copy, 1, 1), (Pixel{7, 7, 7, 7}));
    }
    EXPECT_EQ(buffer.releases, 0);
    // A copy holds nothing of the owner: releasing the original is enough.
  }
  EXPECT_EQ(buffer.releases, 1);
}

TEST(PixelImageTests, movingAForeignImageKeepsTheOwnerUntilTheLastHolderGoes) {
  ForeignBuffer buffer{std::vector<std::uint8_t>(16, 3)};
  auto adopted = buffer.adopt(2, 2, 8);
  ASSERT_TRUE(adopted);
  PixelImage moved = std::move(*adopted);
  adopted.reset();
  EXPECT_EQ(buffer.releases, 0);
  EXPECT_EQ(moved.bytes().data(), buffer.memory.data());

  PixelImage target(4, 4);
  target = std::move(moved);
  EXPECT_TRUE(moved.isEmpty());
  EXPECT_TRUE(moved.bytes().empty());
  EXPECT_EQ(target.bytes().data(), buffer.memory.data());
  EXPECT_EQ(buffer.releases, 0);

  // Replacing the holder with ordinary pixels gives the foreign bytes back, once.
  target = PixelImage(1, 1);
  EXPECT_EQ(buffer.releases, 1);
  target = PixelImage();
  EXPECT_EQ(buffer.releases, 1);
}

TEST(PixelImageTests, aMovedOrdinaryImageKeepsItsBuffer) {
  PixelImage original = coordinateImage(3, 2, 16);
  const auto* data = original.bytes().data();
  PixelImage moved = std::move(original);
  EXPECT_EQ(moved.bytes().data(), data);
  EXPECT_EQ(pixelAt(moved, 2, 1), (Pixel{2, 1, 0, 255}));
  const PixelImage copy = moved;
  EXPECT_TRUE(copy.samePixels(moved));
  EXPECT_NE(copy.bytes().data(), data);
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

// The area average computed plainly, in double precision: what every scaled pixel must match.
double referenceChannel(const PixelImage& source, std::size_t width, std::size_t height, std::size_t x,
                        std::size_t y, std::size_t channel) {
  const double stepX = static_cast<double>(source.width()) / static_cast<double>(width);
  const double stepY = static_cast<double>(source.height()) / static_cast<double>(height);
  const double left = x * stepX, right = left + stepX, top = y * stepY, bottom = top + stepY;
  double sum = 0;
  for (std::size_t sy = 0; sy < source.height(); ++sy) {
    const double coverY = std::min(bottom, sy + 1.0) - std::max(top, static_cast<double>(sy));
    if (coverY <= 0) continue;
    for (std::size_t sx = 0; sx < source.width(); ++sx) {
      const double coverX = std::min(right, sx + 1.0) - std::max(left, static_cast<double>(sx));
      if (coverX > 0) sum += coverX * coverY * source.row(sy)[sx * 4 + channel];
    }
  }
  return sum / (stepX * stepY);
}

TEST(PixelScalingTests, matchesThePlainAreaAverageAtAnyRatio) {
  // Noise on padded rows, so that every channel and every summing path (runs of four pixels and
  // the single ones after them, shared boundary rows) is exercised.
  PixelImage source(53, 31, 53 * 4 + 12);
  std::uint32_t state = 7;
  for (std::size_t y = 0; y < source.height(); ++y) {
    for (auto& byte : source.row(y)) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(state >> 24);
    }
  }
  const std::pair<std::size_t, std::size_t> sizes[] = {{1, 1}, {5, 3}, {7, 31}, {53, 4}, {26, 15}, {52, 30},
                                                       {53, 31}, {80, 40}};
  for (const auto& [width, height] : sizes) {
    const PixelImage scaled = scaledImage(source, width, height);
    ASSERT_EQ(scaled.width(), width);
    ASSERT_EQ(scaled.height(), height);
    for (std::size_t y = 0; y < height; ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t channel = 0; channel < 4; ++channel) {
          const double expected = referenceChannel(source, width, height, x, y, channel);
          ASSERT_LE(std::abs(scaled.row(y)[x * 4 + channel] - expected), 0.51)
              << width << "x" << height << " at " << x << "," << y << " channel " << channel;
        }
      }
    }
  }
}

// Noise on rows padded by 12 bytes.
PixelImage noiseImage(std::size_t width, std::size_t height, std::uint32_t seed) {
  PixelImage image(width, height, width * 4 + 12);
  std::uint32_t state = seed;
  for (std::size_t y = 0; y < height; ++y) {
    for (auto& byte : image.row(y)) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(state >> 24);
    }
  }
  return image;
}

TEST(PixelScalingTests, wholeFactorsGiveTheExactMeanOfEachBlockRoundingHalvesUp) {
  struct Case {
    std::size_t blockWidth, blockHeight;
  };
  // Halving, a tenth (thumbnails), uneven and one-sided factors, and the largest blocks averaged
  // in integers.
  const Case cases[] = {{2, 2}, {10, 10}, {3, 1}, {1, 4}, {5, 7}, {64, 64}, {1, 257}, {16, 256}};
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.blockWidth) + " x " + std::to_string(test.blockHeight));
    const std::size_t width = 5;
    const std::size_t height = 2;
    PixelImage source = noiseImage(width * test.blockWidth, height * test.blockHeight, 11);
    // The first block's blue channel is half 0 and half 1 wherever the block has an even pixel
    // count: a mean of exactly one half, which rounds up.
    const std::size_t blockPixels = test.blockWidth * test.blockHeight;
    for (std::size_t index = 0; index < blockPixels; ++index) {
      source.row(index / test.blockWidth)[index % test.blockWidth * 4] = index % 2 == 0 ? 0 : 1;
    }

    const PixelImage scaled = scaledImage(source, width, height);

    ASSERT_EQ(scaled.width(), width);
    ASSERT_EQ(scaled.height(), height);
    EXPECT_EQ(scaled.bytesPerRow(), width * 4);
    if (blockPixels % 2 == 0) {
      EXPECT_EQ(pixelAt(scaled, 0, 0)[0], 1);
    }
    for (std::size_t y = 0; y < height; ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t channel = 0; channel < 4; ++channel) {
          std::size_t sum = 0;
          for (std::size_t sy = y * test.blockHeight; sy < (y + 1) * test.blockHeight; ++sy) {
            for (std::size_t sx = x * test.blockWidth; sx < (x + 1) * test.blockWidth; ++sx) {
              sum += source.row(sy)[sx * 4 + channel];
            }
          }
          ASSERT_EQ(scaled.row(y)[x * 4 + channel], (sum + blockPixels / 2) / blockPixels)
              << "at " << x << "," << y << " channel " << channel;
        }
      }
    }
  }
}

TEST(PixelScalingTests, anAreaIsScaledInPlaceAsItsCopyWouldBe) {
  const PixelImage source = noiseImage(61, 47, 5);
  const Rect area(7, 5, 40, 24);
  const PixelImage copy = *source.subImage(area);
  const std::pair<std::size_t, std::size_t> sizes[] = {
      {40, 24},  // its own size: the pixels themselves
      {20, 12},  // halved
      {8, 6},    // 5 x 4 blocks
      {13, 7},   // any other ratio
      {1, 1},
  };
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const PixelImage inPlace = scaledImage(source, PixelArea{7, 5, 40, 24}, width, height);
    EXPECT_EQ(inPlace.bytesPerRow(), width * 4);
    EXPECT_TRUE(inPlace.samePixels(scaledImage(copy, width, height)));
  }
  EXPECT_TRUE(scaledImage(source, PixelArea{7, 5, 40, 24}, 40, 24).samePixels(copy));
  // The whole image as an area, at its own size and an odd width that cannot halve exactly.
  EXPECT_TRUE(scaledImage(source, PixelArea{0, 0, 61, 47}, 61, 47).samePixels(source));
  EXPECT_TRUE(scaledImage(source, PixelArea{0, 0, 61, 47}, 31, 24).samePixels(scaledImage(source, 31, 24)));
}

}  // namespace
}  // namespace zelvora
