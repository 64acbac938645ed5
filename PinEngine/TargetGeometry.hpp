// TargetGeometry: where a capture pin's target lies in its source window, which pixels of a frame
// show it, and whether the captured region still fits it. Pure functions; any thread.
//
// Screen rectangles are global display points (origin at the main display's top-left, y downwards);
// window rectangles are points from the source window's top-left corner; crops are frame pixels.
#pragma once

#include <optional>

#include "PinCore/TargetSpec.hpp"
#include "Platform/Geometry/Point.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class TargetGeometry {
 public:
  // The capture is the target grown by this many points on every side (clipped to the window), so
  // that a moving target stays inside it for a while.
  static constexpr double captureMargin = 96;

  // The target in window points, rounded outwards and clipped to the window; nothing when it is
  // gone or under 1 point wide or high. `elementFrame` (screen points) is the followed element's
  // current frame, or for a text-anchored target the located anchor line moved into screen space.
  static std::optional<Rect> targetRect(const TargetSpec& target, const std::optional<Rect>& elementFrame,
                                        const Rect& windowFrame);

  // The frame pixels that show `target`, for a frame showing `frameRegion` at `pixelScale` pixels
  // per point; nothing when the frame does not show the whole target (1 point of tolerance).
  static std::optional<Rect> cropRect(const Rect& target, const Rect& frameRegion, double pixelScale);

  // Whether the region being captured must be requested again: the target came within half the
  // margin of its edge, or shrank so far that a much smaller capture suffices.
  static bool needsRecapture(const Rect& target, const Rect& captured, const Size& windowSize);
};

}  // namespace zelvora
