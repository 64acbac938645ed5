// The conversion of a visual's pixels into BGRA, without a server.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Platform/Desktop/x11/X11PixelFormat.hpp"

namespace zelvora::desktop::x11 {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel pixelAt(const std::uint8_t* bytes, std::size_t index) {
  const auto* pixel = bytes + 4 * index;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST(X11PixelConversionTest, EveryLayoutBecomesPremultipliedBGRA) {
  // One pixel, red 0x11, green 0x22, blue 0x33, as each layout stores it.
  xcb_visualtype_t bgr{};
  bgr.red_mask = 0xFF0000, bgr.green_mask = 0xFF00, bgr.blue_mask = 0xFF;
  xcb_visualtype_t rgb{};
  rgb.red_mask = 0xFF, rgb.green_mask = 0xFF00, rgb.blue_mask = 0xFF0000;
  struct Case {
    const char* layout;
    std::uint32_t stored;
    const xcb_visualtype_t* visual;
    std::uint8_t depth;
    bool lsbFirst;
    std::array<std::uint8_t, 4> expected;
  };
  const Case cases[] = {
      {"depth 24: the padding byte becomes opaque", 0x00112233, &bgr, 24, true, {0x33, 0x22, 0x11, 0xFF}},
      {"depth 32: alpha is kept", 0x80112233, &bgr, 32, true, {0x33, 0x22, 0x11, 0x80}},
      {"red in the low byte", 0x00332211, &rgb, 24, true, {0x33, 0x22, 0x11, 0xFF}},
      {"most significant byte first", 0x33221100, &bgr, 24, false, {0x33, 0x22, 0x11, 0xFF}},
  };
  // Two pixels, and a row of over a megabyte whose length is no multiple of a vector step (large
  // pictures are copied another way).
  for (const std::size_t width : {std::size_t{2}, std::size_t{262147}}) {
    for (const auto& c : cases) {
      std::vector<std::uint8_t> source(width * 4);
      for (std::size_t x = 0; x < width; ++x) std::memcpy(source.data() + 4 * x, &c.stored, 4);
      const auto image = convertPixels(source.data(), width * 4, width, 1, c.visual, c.depth, c.lsbFirst);
      ASSERT_EQ(image.width(), width);
      for (const std::size_t x : {std::size_t{0}, width / 2, width - 2, width - 1}) {
        const auto* pixel = image.row(0).data() + 4 * x;
        EXPECT_EQ((std::array<std::uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), c.expected)
            << c.layout << " at " << x << " of " << width;
      }
    }
  }
}

// Rows of the source padded past the picture: only each row's pixels are taken, never the padding.
TEST(X11PixelConversionTest, PaddedRowsLeaveThePaddingOut) {
  xcb_visualtype_t bgr{};
  bgr.red_mask = 0xFF0000, bgr.green_mask = 0xFF00, bgr.blue_mask = 0xFF;
  xcb_visualtype_t rgb{};
  rgb.red_mask = 0xFF, rgb.green_mask = 0xFF00, rgb.blue_mask = 0xFF0000;
  constexpr std::size_t kWidth = 3, kHeight = 3, kSourceRow = kWidth * 4 + 8;
  struct Case {
    const char* layout;
    const xcb_visualtype_t* visual;
    std::uint8_t depth;
  };
  for (const auto& c : {Case{"BGRA with alpha", &bgr, 32}, Case{"BGR and padding", &bgr, 24}, Case{"RGB", &rgb, 24}}) {
    // Pixel (x, y) holds the value 16y + x in every colour channel and alpha 0xFF; the row
    // padding holds 0xEE.
    std::vector<std::uint8_t> source(kSourceRow * kHeight, 0xEE);
    for (std::size_t y = 0; y < kHeight; ++y) {
      for (std::size_t x = 0; x < kWidth; ++x) {
        const auto v = static_cast<std::uint8_t>(16 * y + x);
        std::memcpy(source.data() + y * kSourceRow + 4 * x, std::array<std::uint8_t, 4>{v, v, v, 0xFF}.data(), 4);
      }
    }
    const auto image = convertPixels(source.data(), kSourceRow, kWidth, kHeight, c.visual, c.depth, true);
    ASSERT_EQ(image.height(), kHeight);
    for (std::size_t y = 0; y < kHeight; ++y) {
      for (std::size_t x = 0; x < kWidth; ++x) {
        const auto v = static_cast<std::uint8_t>(16 * y + x);
        EXPECT_EQ(pixelAt(image.row(y).data(), x), (Pixel{v, v, v, 0xFF})) << c.layout << " at " << x << "," << y;
      }
    }
  }
}

TEST(X11PixelConversionTest, ChannelsOfOtherWidthsFillTheirByte) {
  // Ten bits a channel (depth 30): the top eight bits are kept.
  xcb_visualtype_t deep{};
  deep.red_mask = 0x3FF00000, deep.green_mask = 0xFFC00, deep.blue_mask = 0x3FF;
  const std::uint32_t stored = (0x3FFu << 20) | (0x200u << 10) | 0x004u;
  const auto image = convertPixels(reinterpret_cast<const std::uint8_t*>(&stored), 4, 1, 1, &deep, 30, true);
  EXPECT_EQ(pixelAt(image.row(0).data(), 0), (Pixel{0x01, 0x80, 0xFF, 0xFF}));
}

// A large BGR picture into a destination that is not aligned to a vector: every pixel arrives
// opaque and in place, and nothing past the picture is written.
TEST(X11PixelConversionTest, LargeRunsAnywhereInMemoryArriveWhole) {
  const auto layout = PixelLayout::of(nullptr, 24, std::endian::native == std::endian::little);
  ASSERT_TRUE(layout.isBGRA);
  constexpr std::size_t kWidth = 1031, kRows = 300;  // over a megabyte, no multiple of a vector step
  std::vector<std::uint8_t> source(kWidth * kRows * 4);
  for (std::size_t index = 0; index < source.size(); ++index) source[index] = static_cast<std::uint8_t>(index % 251);
  for (const std::size_t offset : {std::size_t{4}, std::size_t{8}, std::size_t{1}}) {
    std::vector<std::uint8_t> destination(source.size() + 32, 0xAB);
    convertRows(source.data(), kWidth * 4, kWidth, kRows, layout, destination.data() + offset);
    for (std::size_t index = 0; index < source.size(); ++index) {
      const auto expected = index % 4 == 3 ? std::uint8_t{0xFF} : source[index];
      ASSERT_EQ(destination[offset + index], expected) << "byte " << index << " at offset " << offset;
    }
    for (std::size_t index = offset + source.size(); index < destination.size(); ++index) ASSERT_EQ(destination[index], 0xAB);
    for (std::size_t index = 0; index < offset; ++index) ASSERT_EQ(destination[index], 0xAB);
  }
}

}  // namespace
}  // namespace zelvora::desktop::x11
