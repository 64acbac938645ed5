// The grid test by which the occlusion checks decide that several windows together hide a frame.
// Internal to the capture checks; any thread.
#pragma once

#include <algorithm>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::detail {

// True when every point of a 7 x 7 grid, inset by 1 point from the frame's edges, lies in one of
// the rectangles (minimum edges inside, maximum edges outside). False without rectangles.
inline bool gridCovered(const Rect& frame, const std::vector<Rect>& covers) {
  constexpr int kSide = 7;
  if (covers.empty()) return false;
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const Point point{frame.minX() + 1 + (frame.width() - 2) * i / (kSide - 1),
                        frame.minY() + 1 + (frame.height() - 2) * j / (kSide - 1)};
      const bool covered = std::any_of(covers.begin(), covers.end(), [&](const Rect& r) { return r.contains(point); });
      if (!covered) return false;
    }
  }
  return true;
}

}  // namespace zelvora::detail
