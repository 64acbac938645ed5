#include "PinEngine/PngCoding.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvora {
namespace {

// The CRC of PNG chunks (ISO 3309), computed bit by bit: the tests need only a few.
std::uint32_t chunkCrc(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(std::vector<std::uint8_t>& png, const std::string& type, const std::vector<std::uint8_t>& data) {
  appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  appendBigEndian(png, chunkCrc(typed));
}

// A PNG that claims an 8-bit RGBA image of the given size but holds no pixel data, as a damaged or
// hostile file would.
std::vector<std::uint8_t> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // depth, colour type RGBA, compression, filter, interlace
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IEND", {});
  return png;
}

PixelImage opaqueImage(std::size_t width, std::size_t height) {
  PixelImage image(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (std::size_t x = 0; x < width; ++x) {
      row[x * 4 + 0] = static_cast<std::uint8_t>(x);
      row[x * 4 + 1] = static_cast<std::uint8_t>(y);
      row[x * 4 + 2] = 90;
      row[x * 4 + 3] = 255;
    }
  }
  return image;
}

TEST(PngCoding, ImagesUpToTheLargestFrameADisplayGivesDecodeAndLargerOnesAreRefused) {
  struct Case {
    std::size_t width;
    std::size_t height;
    bool decodes;
  };
  const Case cases[] = {
      {kMaxPngSide, 1, true},
      {1, kMaxPngSide, true},
      {kMaxPngSide + 1, 1, false},
      {1, kMaxPngSide + 1, false},
      {20000, 2, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height));
    const PixelImage image = opaqueImage(test.width, test.height);
    const auto png = encodePng(image);
    ASSERT_TRUE(png);

    const auto decoded = decodePng(*png);

    ASSERT_EQ(decoded.has_value(), test.decodes);
    if (test.decodes) {
      EXPECT_TRUE(decoded->samePixels(image));
    }
  }
}

TEST(PngCoding, AHeaderClaimingAHugeImageIsRefusedBeforeItsPixelsAreAllocated) {
  // 100000 x 100000 would ask for 40 GB, 20000 x 20000 for 1.6 GB.
  const std::array<std::array<std::uint32_t, 2>, 4> sizes = {
      {{100000, 100000}, {20000, 20000}, {kMaxPngSide + 1, kMaxPngSide}, {0x7FFFFFFF, 1}}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    EXPECT_FALSE(decodePng(headerOnlyPng(width, height)));
  }
  // The same file within the limit gets as far as its (missing) pixels.
  EXPECT_FALSE(decodePng(headerOnlyPng(64, 64)));
}

TEST(PngCoding, TruncatedAndForeignBytesDecodeAsNothing) {
  const auto png = encodePng(opaqueImage(40, 30));
  ASSERT_TRUE(png);
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {},
      {0x89, 'P', 'N', 'G'},
      std::vector<std::uint8_t>(png->begin(), png->begin() + 30),
      std::vector<std::uint8_t>(png->begin(), png->end() - 20),
      {'G', 'I', 'F', '8', '9', 'a'},
  };
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(decodePng(bytes));
  }
}

}  // namespace
}  // namespace zelvora
