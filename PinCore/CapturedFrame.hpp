// CapturedFrame: one frame of a capture and the part of it that the frame shows, with what changed
// since the previous frame. Frames are values: every operation returns a new frame and the pixels
// are shared, never copied, between a frame and the frames made from it. Any thread.
#pragma once

#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/Rect.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zelvora {

// A finished bitmap, shared between its readers.
using ImageRef = std::shared_ptr<const PixelImage>;

// The pixels behind a frame: a bitmap, a live stream surface, or a container of the capture engine
// that only the frame's snapshotter can read.
class FrameContents {
 public:
  static FrameContents bitmap(ImageRef image);
  // A window stream's own pixel surface, kept as it is: pictures are cut from it only through the
  // frame's snapshotter, but a view can show it directly.
  static FrameContents surface(std::shared_ptr<const PixelImage> surface);
  static FrameContents opaque(std::shared_ptr<const void> holder);

  // The bitmap, or null when the contents are some other container.
  const ImageRef& bitmap() const { return bitmap_; }
  // The shared pixels to show, a bitmap or a stream surface; null for any other container.
  const std::shared_ptr<const PixelImage>& pixelSurface() const { return surface_; }
  const std::shared_ptr<const void>& holder() const { return holder_; }

 private:
  ImageRef bitmap_;
  std::shared_ptr<const PixelImage> surface_;
  std::shared_ptr<const void> holder_;
};

struct CapturedFrame {
  // Renders an integral pixel rectangle of the contents, no larger than the optional limit on its
  // longer side, into a bitmap; null when it cannot. May be called from any thread.
  using Snapshotter = std::function<ImageRef(const Rect& pixelRect, std::optional<int> maxPixelLongSide)>;

  FrameContents contents;
  Size pixelSize;
  // The pixel rectangle of contents that this frame shows; always inside (0, 0, pixelSize).
  Rect crop;
  // The rectangle, in the source window's coordinates, that crop shows.
  Rect region;
  // Seconds since 1970-01-01 00:00:00 UTC.
  double timestamp = 0;
  // Rectangles in window coordinates that changed since the previous frame; absent means unknown.
  std::optional<std::vector<Rect>> changedRects;
  // Given for contents that are not a bitmap.
  Snapshotter snapshotter;

  // Without a crop the frame shows all of contents; a given crop is kept inside the pixels.
  CapturedFrame(FrameContents contents, Size pixelSize, std::optional<Rect> crop, Rect region, double timestamp,
                std::optional<std::vector<Rect>> changedRects, Snapshotter snapshotter = {});
  // A frame showing the whole of a bitmap.
  CapturedFrame(ImageRef image, Rect region, double timestamp, std::optional<std::vector<Rect>> changedRects);

  // Pixels per point: crop width over region width; 1 when the region has no width.
  double pixelScale() const;
  // The bitmap of the crop (the contents themselves when the crop is all of them); null when the
  // contents are not a bitmap.
  ImageRef image() const;

  // Whether anything changed inside a rectangle of window coordinates; unknown counts as changed.
  bool changed(const Rect& within) const;
  // A frame showing a sub-rectangle of this one: pixelRect is relative to the current crop's
  // top-left corner and is kept inside the current crop; region is the new region.
  CapturedFrame cropped(const Rect& pixelRect, const Rect& newRegion) const;
  // The same frame with its changes unknown.
  CapturedFrame withoutChanges() const;

  // The crop as a bitmap, downscaled so that its longer side is at most maxPixelLongSide; null
  // when the crop holds no whole pixel, the contents cannot be read or the limit is not positive.
  ImageRef makeImage(std::optional<int> maxPixelLongSide = std::nullopt) const;

 private:
  Rect fullPixels() const { return Rect(Point{0, 0}, pixelSize); }
};

// An image redrawn so that its longer side is at most limit pixels (never enlarged; each side at
// least 1 pixel). Null when the limit is not positive or the image has no pixels.
ImageRef downscaled(const PixelImage& image, int limit);

}  // namespace zelvora
