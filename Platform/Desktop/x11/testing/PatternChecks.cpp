#include "Platform/Desktop/x11/testing/PatternChecks.hpp"

#include "Platform/Desktop/x11/testing/TestPattern.hpp"

namespace zelvora::desktop::x11::testing {

namespace {

constexpr int kMostReported = 3;

}  // namespace

PatternPlace patternFrom(std::uint32_t left, std::uint32_t top) {
  return [left, top](std::size_t x, std::size_t y) {
    return std::pair{left + static_cast<std::uint32_t>(x), top + static_cast<std::uint32_t>(y)};
  };
}

std::string patternMismatches(const PixelImage& image, const PatternPlace& place, std::optional<PixelArea> area) {
  const PixelArea checked = area.value_or(PixelArea{0, 0, image.width(), image.height()});
  std::string report;
  int shown = 0;
  for (std::size_t y = 0; y < checked.height; ++y) {
    const auto row = image.row(checked.top + y);
    for (std::size_t x = 0; x < checked.width; ++x) {
      const auto [patternX, patternY] = place(x, y);
      const auto expected = patternAt(patternX, patternY);
      const auto* pixel = row.data() + 4 * (checked.left + x);
      const bool same = pixel[0] == expected.blue && pixel[1] == expected.green && pixel[2] == expected.red && pixel[3] == 255;
      if (!same && shown++ < kMostReported) report += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    }
  }
  return report;
}

}  // namespace zelvora::desktop::x11::testing
