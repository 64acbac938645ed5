#include "PinSystem/WindowOcclusion.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "PinSystem/CoverageGrid.hpp"
#include "PinSystem/WindowListReading.hpp"

namespace zelvora {

namespace {
constexpr int kBlankGridSide = 12;
}

bool WindowOcclusion::isBlank(const std::uint8_t* base, std::size_t bytesPerRow, int width, int height) {
  if (width < 1 || height < 1 || base == nullptr) return false;
  for (int i = 0; i < kBlankGridSide; ++i) {
    const int x = (width - 1) * i / (kBlankGridSide - 1);
    for (int j = 0; j < kBlankGridSide; ++j) {
      const int y = (height - 1) * j / (kBlankGridSide - 1);
      const std::uint8_t* pixel = base + static_cast<std::size_t>(y) * bytesPerRow + static_cast<std::size_t>(x) * 4;
      // Little-endian B, G, R, A: colour in the low 24 bits, alpha in the high byte.
      const std::uint32_t value = std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 |
                                  std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[3]) << 24;
      if (value >= 256 && (value & 0xFFFFFFu) != 0) return false;
    }
  }
  return true;
}

bool WindowOcclusion::windowExists(std::uint32_t windowID) const {
  const std::uint32_t wanted[] = {windowID};
  const auto entries = windowServer_.describeWindows(wanted);
  return entries && !entries->empty();
}

bool WindowOcclusion::isFullyCovered(std::uint32_t windowID, const Rect& frame) const {
  const auto entries = windowServer_.copyWindowList(
      desktop::WindowListOption::onScreenAboveWindow | desktop::WindowListOption::excludeDesktopElements, windowID);
  if (!entries) return false;
  std::vector<Rect> covers;
  for (const auto& entry : *entries) {
    if (!detail::readableNumber(entry) || !detail::isVisibleOccluder(entry)) continue;
    if (!entry.bounds->intersects(frame)) continue;
    if (entry.bounds->contains(frame)) return true;
    covers.push_back(*entry.bounds);
  }
  return detail::gridCovered(frame, covers);
}

}  // namespace zelvora
