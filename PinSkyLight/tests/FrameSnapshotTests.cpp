#include "PinSkyLight/FrameSnapshot.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace zelvora {
namespace {

// A surface whose every pixel tells where it stands: B = x, G = y, R = x + y, A = 255 (all mod 256).
PixelImage positionSurface(std::size_t width, std::size_t height, std::size_t padding = 0) {
  PixelImage surface(width, height, width * 4 + padding);
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = surface.row(y).data();
    for (std::size_t x = 0; x < width; ++x) {
      row[x * 4 + 0] = static_cast<std::uint8_t>(x);
      row[x * 4 + 1] = static_cast<std::uint8_t>(y);
      row[x * 4 + 2] = static_cast<std::uint8_t>(x + y);
      row[x * 4 + 3] = 255;
    }
  }
  return surface;
}

// Whether the image holds exactly the surface's pixels of the given whole-pixel rectangle.
bool showsArea(const PixelImage& image, const PixelImage& surface, std::size_t left, std::size_t top, std::size_t width,
               std::size_t height) {
  if (image.width() != width || image.height() != height || image.bytesPerRow() != width * 4) {
    return false;
  }
  for (std::size_t y = 0; y < height; ++y) {
    const auto expected = surface.row(top + y).subspan(left * 4, width * 4);
    if (!std::equal(expected.begin(), expected.end(), image.row(y).begin())) {
      return false;
    }
  }
  return true;
}

TEST(FrameSnapshot, CopiesTheIntegralCropInsideTheSurface) {
  const PixelImage surface = positionSurface(100, 100);
  const ImageRef fractional = FrameSnapshot::makeImage(surface, Rect(10.4, 10.6, 20.2, 20.2));
  ASSERT_TRUE(fractional);
  EXPECT_TRUE(showsArea(*fractional, surface, 10, 10, 21, 21));

  const ImageRef overhanging = FrameSnapshot::makeImage(surface, Rect(90, -5, 30, 20));
  ASSERT_TRUE(overhanging);
  EXPECT_TRUE(showsArea(*overhanging, surface, 90, 0, 10, 15));

  EXPECT_FALSE(FrameSnapshot::makeImage(surface, Rect(100, 0, 10, 10)));
  EXPECT_FALSE(FrameSnapshot::makeImage(surface, Rect(-20, -20, 10, 10)));
  EXPECT_FALSE(FrameSnapshot::makeImage(surface, Rect::null()));
}

TEST(FrameSnapshot, CopiesPaddedRowsOneByOne) {
  const PixelImage padded = positionSurface(50, 20, 12);
  const ImageRef wholeRows = FrameSnapshot::makeImage(padded, Rect(0, 5, 50, 10));
  ASSERT_TRUE(wholeRows);
  EXPECT_TRUE(showsArea(*wholeRows, padded, 0, 5, 50, 10));

  const PixelImage unpadded = positionSurface(50, 20);
  const ImageRef block = FrameSnapshot::makeImage(unpadded, Rect(0, 5, 50, 10));
  ASSERT_TRUE(block);
  EXPECT_TRUE(showsArea(*block, unpadded, 0, 5, 50, 10));
}

TEST(FrameSnapshot, ScalesDownToTheLimitWithoutEnlarging) {
  const PixelImage surface = positionSurface(500, 300);
  struct Case {
    int limit;
    std::size_t width, height;
  };
  for (const Case c : {Case{100, 100, 50}, Case{1000, 400, 200}, Case{1, 1, 1}, Case{399, 399, 200}}) {
    SCOPED_TRACE(c.limit);
    const ImageRef image = FrameSnapshot::makeImage(surface, Rect(50, 50, 400, 200), c.limit);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), c.width);
    EXPECT_EQ(image->height(), c.height);
  }
  // A crop that fits the limit is the crop itself.
  const ImageRef fits = FrameSnapshot::makeImage(surface, Rect(50, 50, 400, 200), 400);
  ASSERT_TRUE(fits);
  EXPECT_TRUE(showsArea(*fits, surface, 50, 50, 400, 200));
  EXPECT_FALSE(FrameSnapshot::makeImage(surface, Rect(50, 50, 400, 200), 0));
  EXPECT_FALSE(FrameSnapshot::makeImage(surface, Rect(50, 50, 400, 200), -3));
}

TEST(FrameSnapshot, SurfaceFramesGiveTheImagesOfBitmapFrames) {
  auto surface = std::make_shared<const PixelImage>(positionSurface(120, 80, 16));
  const Rect crop(10.5, 20, 60, 40);
  const CapturedFrame surfaceFrame(FrameContents::opaque(surface), Size{120, 80}, crop, Rect(0, 0, 60, 40), 0,
                                   std::nullopt, FrameSnapshot::snapshotter(surface));
  const CapturedFrame bitmapFrame(FrameContents::bitmap(surface), Size{120, 80}, crop, Rect(0, 0, 60, 40), 0,
                                  std::nullopt);

  const ImageRef full = FrameSnapshot::image(surfaceFrame);
  ASSERT_TRUE(full);
  EXPECT_TRUE(showsArea(*full, *surface, 10, 20, 61, 40));

  // The crop is 61 x 40: it fits the limit, or shrinks at some ratio.
  for (const int limit : {1000, 61, 31, 1, 25, 7}) {
    SCOPED_TRACE(limit);
    const ImageRef fromSurface = surfaceFrame.makeImage(limit);
    const ImageRef fromBitmap = bitmapFrame.makeImage(limit);
    ASSERT_TRUE(fromSurface && fromBitmap);
    EXPECT_TRUE(fromSurface->samePixels(*fromBitmap));
  }

  EXPECT_FALSE(FrameSnapshot::snapshotter(nullptr));
}

}  // namespace
}  // namespace zelvora
