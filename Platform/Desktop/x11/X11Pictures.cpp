#include "Platform/Desktop/x11/X11Pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zelvora::desktop::x11 {

namespace {

constexpr std::ptrdiff_t kOutside = -1;
// No display gives a larger frame; a configuration asking for more gets a picture this large.
constexpr std::size_t kLargestPictureSide = 16384;

// The source index under the centre of each of `count` target pixels starting at `origin`, with
// `step` source pixels a target pixel; kOutside beyond `limit`.
std::vector<std::ptrdiff_t> sourceIndices(double origin, double step, std::size_t count, std::size_t limit) {
  std::vector<std::ptrdiff_t> indices(count);
  for (std::size_t index = 0; index < count; ++index) {
    const double at = std::floor(origin + (static_cast<double>(index) + 0.5) * step);
    indices[index] = at >= 0 && at < static_cast<double>(limit) ? static_cast<std::ptrdiff_t>(at) : kOutside;
  }
  return indices;
}

void fill(std::uint8_t* pixels, std::size_t count, OutsideColor color) {
  for (std::size_t index = 0; index < count; ++index) std::memcpy(pixels + 4 * index, color.data(), 4);
}

}  // namespace

bool isPicturable(const Rect& area) {
  return !area.isNull() && std::isfinite(area.minX()) && std::isfinite(area.minY()) && std::isfinite(area.width()) &&
         std::isfinite(area.height()) && area.width() > 0 && area.height() > 0;
}

PixelImage picture(PixelImage pixels, const Rect& area, std::size_t width, std::size_t height, OutsideColor outside) {
  if (area == pixels.bounds() && width == pixels.width() && height == pixels.height()) return pixels;
  width = std::min(width, kLargestPictureSide);
  height = std::min(height, kLargestPictureSide);
  PixelImage result(width, height);
  if (width == 0 || height == 0 || area.isNull() || area.width() <= 0 || area.height() <= 0) return result;
  const auto columns = sourceIndices(area.minX(), area.width() / static_cast<double>(width), width, pixels.width());
  const auto rows = sourceIndices(area.minY(), area.height() / static_cast<double>(height), height, pixels.height());
  // Where the columns are a run of consecutive source pixels (no scaling), rows are copied whole.
  std::size_t runStart = 0;
  while (runStart < width && columns[runStart] == kOutside) ++runStart;
  std::size_t runEnd = runStart;
  while (runEnd < width && columns[runEnd] != kOutside &&
         columns[runEnd] == columns[runStart] + static_cast<std::ptrdiff_t>(runEnd - runStart)) {
    ++runEnd;
  }
  bool isRun = true;
  for (std::size_t x = runEnd; x < width && isRun; ++x) isRun = columns[x] == kOutside;

  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* target = result.row(y).data();
    if (rows[y] == kOutside) {
      fill(target, width, outside);
      continue;
    }
    const std::uint8_t* source = pixels.row(static_cast<std::size_t>(rows[y])).data();
    if (isRun) {
      fill(target, runStart, outside);
      if (runEnd > runStart) {
        std::memcpy(target + 4 * runStart, source + 4 * static_cast<std::size_t>(columns[runStart]), 4 * (runEnd - runStart));
      }
      fill(target + 4 * runEnd, width - runEnd, outside);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      const auto* from = columns[x] == kOutside ? outside.data() : source + 4 * static_cast<std::size_t>(columns[x]);
      std::memcpy(target + 4 * x, from, 4);
    }
  }
  return result;
}

void fill(PixelImage& pixels, const Rect& area, OutsideColor color) {
  if (!isPicturable(area)) return;
  const Rect painted = area.integral().intersection(pixels.bounds());
  if (painted.isNull() || painted.isEmpty()) return;
  const auto left = static_cast<std::size_t>(painted.minX());
  const auto width = static_cast<std::size_t>(painted.width());
  for (auto y = static_cast<std::size_t>(painted.minY()); y < static_cast<std::size_t>(painted.maxY()); ++y) {
    fill(pixels.row(y).data() + 4 * left, width, color);
  }
}

}  // namespace zelvora::desktop::x11
