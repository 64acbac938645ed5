// StagePacker: where a window of a given size goes on a stage display, next to what is already
// there. Top rows first, then left to right. Pure; any thread.
#pragma once

#include <optional>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct StagePacker {
  // The first candidate rectangle of `size` that lies inside `area` and keeps `spacing` from every
  // occupied rectangle; the candidates are the area's origin and, for each occupied rectangle, the
  // points to its right and below it. Nothing for a non-positive size or one larger than the area.
  static std::optional<Rect> place(Size size, const Rect& area, const std::vector<Rect>& occupied, double spacing);
};

}  // namespace zelvora
