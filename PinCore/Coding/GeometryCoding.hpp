// The stored form of screen geometry: a point is [x, y], a size [width, height], a rectangle
// [[x, y], [width, height]]. Readers take the first two elements of each array and fail when
// fewer are present. (Some browser wire values use keyed geometry objects instead.) Any thread.
#pragma once

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::coding {

nlohmann::json pointArray(const Point& point);
nlohmann::json sizeArray(const Size& size);
nlohmann::json rectArray(const Rect& rect);

Point readPointArray(const Reader& reader);
Size readSizeArray(const Reader& reader);
Rect readRectArray(const Reader& reader);

}  // namespace zelvora::coding
