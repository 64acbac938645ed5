// The rectangles a live capture derives from a window-point region. Internal to the capture
// engines; any thread.
#pragma once

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::detail {

// The region clipped to the window and moved into global screen points; null when nothing is left.
inline Rect onScreenRect(const Rect& region, const Rect& windowFrame) {
  const Rect clipped = region.intersection(Rect(0, 0, windowFrame.width(), windowFrame.height()));
  if (clipped.isEmpty()) return Rect::null();
  return clipped.offsetBy(windowFrame.minX(), windowFrame.minY());
}

// What a window snapshot covers: the region clipped to the window, rounded outwards (window points).
inline Rect snapshotRegion(const Rect& region, const Rect& windowFrame) {
  return region.intersection(Rect(0, 0, windowFrame.width(), windowFrame.height())).integral();
}

}  // namespace zelvora::detail
