// X11Pictures: turns a window's or a display's pixels into the picture a capture client asked for:
// a rectangle of them (which may reach beyond them) scaled to a size in pixels. Values; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop::x11 {

// The colour of what lies outside the pixels, as B, G, R, alpha bytes.
using OutsideColor = std::array<std::uint8_t, 4>;
inline constexpr OutsideColor kTransparent{0, 0, 0, 0};
inline constexpr OutsideColor kOpaqueBlack{0, 0, 0, 255};

// Whether a picture can be asked of `area`: finite, with a positive width and height.
bool isPicturable(const Rect& area);

// `area` of `pixels` (in their own pixel coordinates) at `width` x `height`: each picture pixel
// shows the pixel under its centre, or `outside` where that lies beyond them. The pixels are
// handed on unchanged when they are the picture already.
PixelImage picture(PixelImage pixels, const Rect& area, std::size_t width, std::size_t height, OutsideColor outside);

// Paints the part of `area` (pixel coordinates, whole pixels it touches) that lies on the pixels.
void fill(PixelImage& pixels, const Rect& area, OutsideColor color);

}  // namespace zelvora::desktop::x11
