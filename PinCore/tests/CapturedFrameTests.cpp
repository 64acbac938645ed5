#include "PinCore/CapturedFrame.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

ImageRef solidImage(std::size_t width, std::size_t height) {
  PixelImage image(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      image.row(y)[x * 4] = static_cast<std::uint8_t>(x);
      image.row(y)[x * 4 + 1] = static_cast<std::uint8_t>(y);
      image.row(y)[x * 4 + 3] = 255;
    }
  }
  return std::make_shared<const PixelImage>(std::move(image));
}

CapturedFrame frameOf(std::size_t width, std::size_t height, std::optional<Rect> crop = std::nullopt,
                      std::optional<std::vector<Rect>> changedRects = std::nullopt) {
  const ImageRef image = solidImage(width, height);
  return CapturedFrame(FrameContents::bitmap(image), Size{double(width), double(height)}, crop,
                       Rect(0, 0, double(width), double(height)), 0, std::move(changedRects));
}

TEST(CapturedFrameTests, aGivenCropIsKeptInsideThePixels) {
  EXPECT_EQ(frameOf(100, 80).crop, Rect(0, 0, 100, 80));
  EXPECT_EQ(frameOf(100, 80, Rect(50, 40, 100, 100)).crop, Rect(50, 40, 50, 40));
  EXPECT_TRUE(frameOf(100, 80, Rect(200, 0, 10, 10)).crop.isNull());
}

TEST(CapturedFrameTests, croppingIsRelativeToTheCurrentCrop) {
  const CapturedFrame frame = CapturedFrame(FrameContents::opaque(std::make_shared<int>(0)), Size{1000, 1000},
                                            Rect(100, 50, 200, 100), Rect(0, 0, 100, 50), 12, std::vector<Rect>{});
  const CapturedFrame cropped = frame.cropped(Rect(10, 10, 500, 500), Rect(5, 5, 95, 45));
  EXPECT_EQ(cropped.crop, Rect(110, 60, 190, 90));
  EXPECT_EQ(cropped.region, Rect(5, 5, 95, 45));
  EXPECT_EQ(cropped.timestamp, 12);
  EXPECT_TRUE(cropped.changedRects);
  EXPECT_TRUE(frame.cropped(Rect(300, 0, 10, 10), Rect()).crop.isNull());
  EXPECT_FALSE(frame.withoutChanges().changedRects);
}

TEST(CapturedFrameTests, pixelScale) {
  CapturedFrame frame = frameOf(200, 100);
  frame.region = Rect(0, 0, 100, 50);
  EXPECT_EQ(frame.pixelScale(), 2);
  frame.region = Rect(0, 0, 0, 50);
  EXPECT_EQ(frame.pixelScale(), 1);
}

TEST(CapturedFrameTests, changedWithin) {
  const Rect area(100, 100, 50, 50);
  struct Case {
    const char* name;
    std::optional<std::vector<Rect>> changes;
    bool expected;
  };
  const Case cases[] = {
      {"unknown counts as changed", std::nullopt, true},
      {"nothing changed", std::vector<Rect>{}, false},
      {"every change outside", std::vector<Rect>{{0, 0, 10, 10}, {150, 100, 10, 10}}, false},
      {"one overlapping change last", std::vector<Rect>{{0, 0, 10, 10}, {140, 140, 20, 20}}, true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(frameOf(10, 10, std::nullopt, test.changes).changed(area), test.expected) << test.name;
  }
}

TEST(CapturedFrameTests, imageIsTheContentsOrTheCutCrop) {
  const CapturedFrame whole = frameOf(40, 30);
  EXPECT_EQ(whole.image(), whole.contents.bitmap());
  const ImageRef part = frameOf(40, 30, Rect(10, 5, 20, 10)).image();
  ASSERT_TRUE(part);
  EXPECT_EQ(part->width(), 20u);
  EXPECT_EQ(part->row(0)[0], 10);
  EXPECT_EQ(part->row(0)[1], 5);
  const CapturedFrame opaque(FrameContents::opaque(std::make_shared<int>(0)), Size{10, 10}, std::nullopt, Rect(), 0,
                             std::nullopt);
  EXPECT_FALSE(opaque.image());
  EXPECT_FALSE(opaque.makeImage());
}

TEST(CapturedFrameTests, pixelSurfaceIsTheSharedPixelsOfBitmapsAndStreamSurfacesOnly) {
  const CapturedFrame bitmap = frameOf(40, 30);
  EXPECT_EQ(bitmap.contents.pixelSurface(), bitmap.contents.bitmap());

  const auto pixels = frameOf(8, 8).contents.bitmap();
  const FrameContents surface = FrameContents::surface(pixels);
  EXPECT_EQ(surface.pixelSurface(), pixels) << "the surface itself, not a copy";
  EXPECT_EQ(surface.holder(), pixels);
  EXPECT_FALSE(surface.bitmap()) << "read through the snapshotter like any stream container";

  EXPECT_FALSE(FrameContents::opaque(std::make_shared<int>(0)).pixelSurface());
}

TEST(CapturedFrameTests, makeImageSizes) {
  struct Case {
    const char* name;
    Rect crop;
    std::optional<int> limit;
    std::size_t width, height;  // 0 for no image
  };
  const Case cases[] = {
      {"limited 400 x 300", {0, 0, 400, 300}, 100, 100, 75},
      {"the narrow side keeps one pixel", {0, 0, 1, 1000}, 100, 1, 100},
      {"a crop that fits is redrawn as it is", {0, 0, 50, 40}, 100, 50, 40},
      {"no limit", {10, 10, 50, 40}, std::nullopt, 50, 40},
      {"limit 0", {0, 0, 400, 300}, 0, 0, 0},
      {"negative limit", {0, 0, 400, 300}, -5, 0, 0},
      {"a crop without width", {10, 10, 0, 40}, 100, 0, 0},
      {"a crop outside the pixels", {1200, 0, 10, 10}, std::nullopt, 0, 0},
      {"a sub-pixel crop rounds out to one pixel", {10.25, 10.25, 0.5, 0.5}, std::nullopt, 1, 1},
      {"rounded halves grow", {0, 0, 400, 2}, 100, 100, 1},
      {"fractional crop rounds outwards", {0.5, 0.5, 10, 10}, std::nullopt, 11, 11},
  };
  for (const Case& test : cases) {
    const ImageRef image = frameOf(1000, 1000, test.crop).makeImage(test.limit);
    if (test.width == 0) {
      EXPECT_FALSE(image) << test.name;
      continue;
    }
    ASSERT_TRUE(image) << test.name;
    EXPECT_EQ(image->width(), test.width) << test.name;
    EXPECT_EQ(image->height(), test.height) << test.name;
  }
}

TEST(CapturedFrameTests, makeImageAsksTheSnapshotterForTheIntegralCrop) {
  std::optional<Rect> askedRect;
  std::optional<int> askedLimit;
  CapturedFrame frame(FrameContents::opaque(std::make_shared<int>(0)), Size{100, 100}, Rect(10.5, 10.5, 20, 20), Rect(),
                      0, std::nullopt, [&](const Rect& rect, std::optional<int> limit) {
                        askedRect = rect;
                        askedLimit = limit;
                        return solidImage(2, 2);
                      });
  ASSERT_TRUE(frame.makeImage(64));
  EXPECT_EQ(askedRect, Rect(10, 10, 21, 21));
  EXPECT_EQ(askedLimit, 64);
  frame.crop = Rect(10, 10, 0, 5);
  askedRect.reset();
  EXPECT_FALSE(frame.makeImage(64));
  EXPECT_FALSE(askedRect);
}

}  // namespace
}  // namespace zelvora
