#include "PinCore/CapturedFrame.hpp"

#include "Platform/Geometry/PixelScaling.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora {

FrameContents FrameContents::bitmap(ImageRef image) {
  FrameContents contents;
  contents.holder_ = image;
  contents.surface_ = image;
  contents.bitmap_ = std::move(image);
  return contents;
}

FrameContents FrameContents::surface(std::shared_ptr<const PixelImage> surface) {
  FrameContents contents;
  contents.holder_ = surface;
  contents.surface_ = std::move(surface);
  return contents;
}

FrameContents FrameContents::opaque(std::shared_ptr<const void> holder) {
  FrameContents contents;
  contents.holder_ = std::move(holder);
  return contents;
}

CapturedFrame::CapturedFrame(FrameContents contents_, Size pixelSize_, std::optional<Rect> crop_, Rect region_,
                             double timestamp_, std::optional<std::vector<Rect>> changedRects_, Snapshotter snapshotter_)
    : contents(std::move(contents_)),
      pixelSize(pixelSize_),
      crop(crop_ ? crop_->intersection(fullPixels()) : fullPixels()),
      region(region_),
      timestamp(timestamp_),
      changedRects(std::move(changedRects_)),
      snapshotter(std::move(snapshotter_)) {}

CapturedFrame::CapturedFrame(ImageRef image, Rect region_, double timestamp_, std::optional<std::vector<Rect>> changedRects_)
    : CapturedFrame(FrameContents::bitmap(image),
                    image ? Size{static_cast<double>(image->width()), static_cast<double>(image->height())} : Size{},
                    std::nullopt, region_, timestamp_, std::move(changedRects_)) {}

double CapturedFrame::pixelScale() const {
  const double regionWidth = region.width();
  return regionWidth > 0 ? crop.width() / regionWidth : 1;
}

ImageRef CapturedFrame::image() const {
  const ImageRef& bitmap = contents.bitmap();
  if (!bitmap) return nullptr;
  if (crop == fullPixels()) return bitmap;
  std::optional<PixelImage> part = bitmap->subImage(crop);
  if (!part) return nullptr;
  return std::make_shared<const PixelImage>(std::move(*part));
}

bool CapturedFrame::changed(const Rect& within) const {
  if (!changedRects) return true;
  return std::any_of(changedRects->begin(), changedRects->end(), [&](const Rect& rect) { return rect.intersects(within); });
}

CapturedFrame CapturedFrame::cropped(const Rect& pixelRect, const Rect& newRegion) const {
  CapturedFrame result = *this;
  result.crop = pixelRect.offsetBy(crop.minX(), crop.minY()).intersection(crop).intersection(fullPixels());
  result.region = newRegion;
  return result;
}

CapturedFrame CapturedFrame::withoutChanges() const {
  CapturedFrame result = *this;
  result.changedRects.reset();
  result.crop = crop.intersection(fullPixels());
  return result;
}

ImageRef CapturedFrame::makeImage(std::optional<int> maxPixelLongSide) const {
  const Rect pixelRect = crop.integral();
  if (!(pixelRect.width() >= 1) || !(pixelRect.height() >= 1)) return nullptr;
  if (snapshotter) return snapshotter(pixelRect, maxPixelLongSide);
  const ImageRef image = this->image();
  if (!image) return nullptr;
  if (!maxPixelLongSide) return image;
  return downscaled(*image, *maxPixelLongSide);
}

ImageRef downscaled(const PixelImage& image, int limit) {
  if (limit <= 0 || image.isEmpty()) return nullptr;
  const auto width = static_cast<double>(image.width());
  const auto height = static_cast<double>(image.height());
  const double scale = std::min(static_cast<double>(limit) / std::max(width, height), 1.0);
  const auto side = [scale](double length) { return static_cast<std::size_t>(std::max(1.0, std::round(scale * length))); };
  // An image that already fits is still redrawn, so every answer has the same unpadded layout.
  return std::make_shared<const PixelImage>(scaledImage(image, side(width), side(height)));
}

}  // namespace zelvora
