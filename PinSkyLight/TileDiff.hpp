// TileDiff: finds the tiles of a captured image that changed since the previous image of the same
// capture. Not shared between threads: the capture engine that owns a TileDiff serialises its calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class TileDiff {
 public:
  TileDiff() = default;
  TileDiff(int tileSize, int cellSize, int sampleStride);

  // Compares the image against the previous one and keeps it as the new previous image.
  // Answers nothing when no comparison was possible (no pixels, a tile or cell under 1 pixel,
  // first image, new size), an empty
  // list when nothing changed, otherwise the changed areas in image pixels, row by row from the top,
  // left to right within a row. `base` covers `height` rows of `bytesPerRow` bytes, each with at
  // least `width` 4-byte pixels.
  std::optional<std::vector<Rect>> update(const std::uint8_t* base, std::size_t bytesPerRow, int width, int height);

  // Pixel rectangles of a frame to window points: the frame shows `region` at `pixelScale` pixels
  // per point (a scale that is not above 0 counts as 1).
  static std::vector<Rect> windowRects(const std::vector<Rect>& rects, const Rect& region, double pixelScale);

  // Edge of a square tile in pixels: the unit of the reported rectangles.
  int tile = 32;
  // Edge of a square cell in pixels: the unit that is compared.
  int cell = 4;
  // Sampling step inside a cell; 1 averages every pixel of the cell (in use with 4 x 4 cells, which
  // have a vector path of their own), above 1 the four samples at 0 and `stride` along each axis.
  int stride = 1;
  // One mean colour per cell of the last image (the four channels packed in memory order); empty
  // at first. Emptying it makes the next call start over.
  std::vector<std::uint32_t> previous;
  // Spare buffer of the same kind, swapped with `previous` so that the steady state allocates nothing.
  std::vector<std::uint32_t> next;
  // One flag per tile (1 = changed) of the last comparison that found a change.
  std::vector<std::uint8_t> dirty;
  int width = 0;
  int height = 0;
};

}  // namespace zelvora
