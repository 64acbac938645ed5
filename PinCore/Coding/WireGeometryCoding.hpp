// The keyed geometry of the browser wire values and of the web pins that keep them: a point is
// {"x", "y"}, a size {"width", "height"}, a rectangle {"x", "y", "width", "height"}, every key
// required. Any thread.
#pragma once

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::coding {

nlohmann::json wirePoint(const Point& point);
// Width and height as they are, negative values included.
nlohmann::json wireSize(const Size& size);
// The standardised rectangle: origin at the corner with the smallest coordinates and a positive
// size, so that what is read back equals what was written.
nlohmann::json wireRect(const Rect& rect);

Point readWirePoint(const Reader& reader);
Size readWireSize(const Reader& reader);
Rect readWireRect(const Reader& reader);

}  // namespace zelvora::coding
