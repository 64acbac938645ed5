#include "Platform/Geometry/PixelScaling.hpp"

#include "Platform/Base/Check.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvora {
namespace {

// The four channels of one pixel, worked on at once.
using Float4 = float __attribute__((vector_size(16)));
using Count4 = std::uint32_t __attribute__((vector_size(16)));
using Byte4 = std::uint8_t __attribute__((vector_size(4)));

Byte4 loadBytes(const std::uint8_t* pixel) {
  Byte4 bytes;
  std::memcpy(&bytes, pixel, sizeof bytes);
  return bytes;
}

Float4 loadPixel(const std::uint8_t* pixel) { return __builtin_convertvector(loadBytes(pixel), Float4); }

// The channel-wise sum of `count` adjacent pixels. Downscaling spends its time here.
Count4 sumPixels(const std::uint8_t* pixels, std::size_t count) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero;
  std::size_t index = 0;
  for (; index + 4 <= count; index += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + index * 4));
    // Two pixels a half as 16-bit lanes; adding the halves pairs them up without overflow.
    const __m128i pairs = _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero));
    sums = _mm_add_epi32(sums, _mm_add_epi32(_mm_unpacklo_epi16(pairs, zero), _mm_unpackhi_epi16(pairs, zero)));
  }
  for (; index < count; ++index) {
    std::int32_t pixel;
    std::memcpy(&pixel, pixels + index * 4, sizeof pixel);
    sums = _mm_add_epi32(sums, _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel), zero), zero));
  }
  return reinterpret_cast<Count4>(sums);
#else
  Count4 sums{};
  for (std::size_t index = 0; index < count; ++index) {
    sums += __builtin_convertvector(loadBytes(pixels + index * 4), Count4);
  }
  return sums;
#endif
}

// Which source pixels one destination pixel covers along one axis: the first and the last may be
// covered in part; every pixel between them is covered whole and weighs the same, which lets the
// inner pixels be summed as integers and weighed once.
struct Span {
  std::size_t first = 0;
  std::size_t last = 0;  // == first when one source pixel covers the destination pixel
  float firstWeight = 0;
  float innerWeight = 0;
  float lastWeight = 0;
};

std::vector<Span> spansAlong(std::size_t sourceLength, std::size_t targetLength) {
  const double step = static_cast<double>(sourceLength) / static_cast<double>(targetLength);
  std::vector<Span> spans(targetLength);
  for (std::size_t index = 0; index < targetLength; ++index) {
    const double start = static_cast<double>(index) * step;
    const double end = std::min(static_cast<double>(sourceLength), start + step);
    const double length = end - start;
    auto weightOf = [&](std::size_t source) {
      const double overlap =
          std::min(end, static_cast<double>(source + 1)) - std::max(start, static_cast<double>(source));
      return static_cast<float>(std::max(0.0, overlap) / length);
    };
    Span& span = spans[index];
    span.first = std::min(sourceLength - 1, static_cast<std::size_t>(start));
    span.last = std::max(span.first, std::min(sourceLength - 1, static_cast<std::size_t>(std::ceil(end)) - 1));
    span.firstWeight = weightOf(span.first);
    span.innerWeight = static_cast<float>(1.0 / length);
    span.lastWeight = span.last == span.first ? 0.0f : weightOf(span.last);
  }
  return spans;
}

// The weighted sum of the pixels a span covers in one row of pixels `stride` bytes apart.
Float4 weighedSpan(const std::uint8_t* pixels, const Span& span) {
  constexpr std::size_t kChannels = PixelImage::kBytesPerPixel;
  Float4 sum = span.firstWeight * loadPixel(pixels + span.first * kChannels);
  if (span.last == span.first) return sum;
  const Count4 inner = sumPixels(pixels + (span.first + 1) * kChannels, span.last - span.first - 1);
  sum += span.innerWeight * __builtin_convertvector(inner, Float4);
  return sum + span.lastWeight * loadPixel(pixels + span.last * kChannels);
}

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

}  // namespace

PixelImage scaledImage(const PixelImage& source, std::size_t width, std::size_t height) {
  ZELVORA_CHECK(width > 0 && height > 0 && !source.isEmpty(), "scaling needs pixels on both sides");
  constexpr std::size_t kChannels = PixelImage::kBytesPerPixel;
  const std::vector<Span> columns = spansAlong(source.width(), width);
  const std::vector<Span> rows = spansAlong(source.height(), height);

  // Each source row is first reduced to the new width, then weighed into the new row; the row a
  // new row shares with the one before it is reduced once. Only one reduced row is kept, so the
  // work stays in the cache however large the source is.
  std::vector<Float4> narrowed(width);
  std::size_t narrowedRow = source.height();  // none yet
  std::vector<Float4> sums(width);
  auto addRow = [&](std::size_t sourceRow, float weight) {
    if (narrowedRow != sourceRow) {
      const std::uint8_t* in = source.row(sourceRow).data();
      for (std::size_t x = 0; x < width; ++x) narrowed[x] = weighedSpan(in, columns[x]);
      narrowedRow = sourceRow;
    }
    for (std::size_t x = 0; x < width; ++x) sums[x] += weight * narrowed[x];
  };

  PixelImage result(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    const Span& span = rows[y];
    std::fill(sums.begin(), sums.end(), Float4{});
    addRow(span.first, span.firstWeight);
    for (std::size_t row = span.first + 1; row < span.last; ++row) addRow(row, span.innerWeight);
    if (span.last != span.first) addRow(span.last, span.lastWeight);
    std::uint8_t* out = result.row(y).data();
    for (std::size_t x = 0; x < width; ++x) {
      for (std::size_t channel = 0; channel < kChannels; ++channel) out[x * kChannels + channel] = toByte(sums[x][channel]);
    }
  }
  return result;
}

}  // namespace zelvora
