// The source window the capture pin tests show: 800 x 400 points of coloured 20-point blocks, so
// that every block of a pin's picture can be told from its neighbours, and the region they pin.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::testing {

constexpr int drawnSourceWidth = 800;
constexpr int drawnSourceHeight = 400;
inline const Rect drawnSourceTarget{200, 100, 400, 200};  // window points, top-left origin

// A bright colour that tells every 20-point block of the source window from its neighbours.
inline std::array<std::uint8_t, 3> blockColour(int x, int y) {
  return {static_cast<std::uint8_t>(140 + (x / 20) % 6 * 20), static_cast<std::uint8_t>(140 + (y / 20) % 6 * 20),
          static_cast<std::uint8_t>(140 + (x / 20 + y / 20) % 5 * 25)};
}

inline PixelImage drawnSource() {
  PixelImage image(drawnSourceWidth, drawnSourceHeight);
  for (int y = 0; y < drawnSourceHeight; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < drawnSourceWidth; ++x) {
      const auto [red, green, blue] = blockColour(x, y);
      row[x * 4] = blue, row[x * 4 + 1] = green, row[x * 4 + 2] = red, row[x * 4 + 3] = 255;
    }
  }
  return image;
}

}  // namespace zelvora::testing
