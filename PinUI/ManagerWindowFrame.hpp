// The manager window's frame rules: the zoom fall-back, the growth of a remembered frame to the
// minimum size, and the stored form of the remembered frame (the user-defaults value under
// "PinManagerWindow"). Pure functions; any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

// When `zoomTarget` differs from `current` by less than 1 pt in each of minimum x, minimum y,
// width and height, the zoom would change nothing visible: the default size, no larger than the
// visible frame, centred in it (halves rounded away from zero). Otherwise none: the platform zooms.
std::optional<Rect> zoomFallbackFrame(const Rect& current, const Rect& zoomTarget, const Size& defaultSize,
                                      const Rect& visibleFrame);

// A remembered frame grown to at least `minimumSize`, keeping its left and top edges.
Rect grownToMinimum(const Rect& frame, const Size& minimumSize);

// "x y width height" of a frame, and back: none for anything but four finite numbers with a
// positive width and height.
std::string encodeWindowFrame(const Rect& frame);
std::optional<Rect> decodeWindowFrame(const std::string& stored);

}  // namespace zelvora
