// FrameSnapshot: turns a captured pixel surface, or a part of it, into an independent bitmap when a
// consumer of a frame asks for an image. Capture engines put a snapshotter made here into the frames
// they publish, so pixels are copied only when an image is wanted. Stateless; any thread.
#pragma once

#include <memory>
#include <optional>

#include "PinCore/CapturedFrame.hpp"
#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class FrameSnapshot {
 public:
  // The pixels of the integral rectangle of `crop` (edges moved outwards) inside the surface, as an
  // unpadded bitmap; with a limit, scaled down so that the longer side is at most that many pixels
  // (never enlarged, each side at least 1). Null when no pixel is left or the limit is not positive.
  static ImageRef makeImage(const PixelImage& surface, const Rect& crop,
                            std::optional<int> maxPixelLongSide = std::nullopt);

  // A snapshotter that keeps the surface alive and cuts images from it; empty for a null surface.
  static CapturedFrame::Snapshotter snapshotter(std::shared_ptr<const PixelImage> surface);

  // The frame's whole crop at full size.
  static ImageRef image(const CapturedFrame& frame);
};

}  // namespace zelvora
