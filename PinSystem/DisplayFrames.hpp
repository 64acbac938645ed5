// Displays::frames: the bounds of all active displays in global top-left points, in the order the
// system lists them; empty when the list cannot be read. Any thread.
#pragma once

#include <vector>

#include "Platform/Desktop/Displays.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::Displays {

std::vector<Rect> frames(desktop::Displays& displays);

}  // namespace zelvora::Displays
