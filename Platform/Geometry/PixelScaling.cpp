#include "Platform/Geometry/PixelScaling.hpp"

#include "Platform/Base/Check.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvora {
namespace {

// Which source pixels one destination pixel covers along one axis, and by how much.
struct Span {
  std::size_t first = 0;
  std::vector<float> weights;  // sum to 1
};

std::vector<Span> spansAlong(std::size_t sourceLength, std::size_t targetLength) {
  const double step = static_cast<double>(sourceLength) / static_cast<double>(targetLength);
  std::vector<Span> spans(targetLength);
  for (std::size_t index = 0; index < targetLength; ++index) {
    const double start = static_cast<double>(index) * step;
    const double end = std::min(static_cast<double>(sourceLength), start + step);
    Span& span = spans[index];
    span.first = std::min(sourceLength - 1, static_cast<std::size_t>(start));
    const auto last = std::min(sourceLength - 1, static_cast<std::size_t>(std::ceil(end)) - 1);
    for (std::size_t source = span.first; source <= last; ++source) {
      const double overlap = std::min(end, static_cast<double>(source + 1)) - std::max(start, static_cast<double>(source));
      span.weights.push_back(static_cast<float>(std::max(0.0, overlap) / (end - start)));
    }
  }
  return spans;
}

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

}  // namespace

PixelImage scaledImage(const PixelImage& source, std::size_t width, std::size_t height) {
  ZELVORA_CHECK(width > 0 && height > 0 && !source.isEmpty(), "scaling needs pixels on both sides");
  constexpr std::size_t kChannels = PixelImage::kBytesPerPixel;
  const std::vector<Span> columns = spansAlong(source.width(), width);
  const std::vector<Span> rows = spansAlong(source.height(), height);

  // First pass: every source row reduced to the new width.
  std::vector<float> narrowed(source.height() * width * kChannels);
  for (std::size_t y = 0; y < source.height(); ++y) {
    const std::uint8_t* in = source.row(y).data();
    float* out = narrowed.data() + y * width * kChannels;
    for (std::size_t x = 0; x < width; ++x) {
      const Span& span = columns[x];
      float sums[kChannels] = {};
      for (std::size_t offset = 0; offset < span.weights.size(); ++offset) {
        const std::uint8_t* pixel = in + (span.first + offset) * kChannels;
        for (std::size_t channel = 0; channel < kChannels; ++channel) sums[channel] += span.weights[offset] * pixel[channel];
      }
      std::copy(sums, sums + kChannels, out + x * kChannels);
    }
  }

  // Second pass: the narrowed rows combined to the new height.
  PixelImage result(width, height);
  std::vector<float> sums(width * kChannels);
  for (std::size_t y = 0; y < height; ++y) {
    const Span& span = rows[y];
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (std::size_t offset = 0; offset < span.weights.size(); ++offset) {
      const float* in = narrowed.data() + (span.first + offset) * width * kChannels;
      const float weight = span.weights[offset];
      for (std::size_t index = 0; index < sums.size(); ++index) sums[index] += weight * in[index];
    }
    std::uint8_t* out = result.row(y).data();
    for (std::size_t index = 0; index < sums.size(); ++index) out[index] = toByte(sums[index]);
  }
  return result;
}

}  // namespace zelvora
