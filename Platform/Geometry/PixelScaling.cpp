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

// The rows of the pixels to scale, read in place: an image or an area of one.
struct SourceRows {
  const std::uint8_t* first = nullptr;
  std::size_t bytesPerRow = 0;
  std::size_t width = 0;
  std::size_t height = 0;

  const std::uint8_t* row(std::size_t y) const { return first + y * bytesPerRow; }
};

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

// Area averaging at any ratio, in single precision.
PixelImage areaAveraged(const SourceRows& source, std::size_t width, std::size_t height) {
  constexpr std::size_t kChannels = PixelImage::kBytesPerPixel;
  const std::vector<Span> columns = spansAlong(source.width, width);
  const std::vector<Span> rows = spansAlong(source.height, height);

  // Each source row is first reduced to the new width, then weighed into the new row; the row a
  // new row shares with the one before it is reduced once. Only one reduced row is kept, so the
  // work stays in the cache however large the source is.
  std::vector<Float4> narrowed(width);
  std::size_t narrowedRow = source.height;  // none yet
  std::vector<Float4> sums(width);
  auto addRow = [&](std::size_t sourceRow, float weight) {
    if (narrowedRow != sourceRow) {
      const std::uint8_t* in = source.row(sourceRow);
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


// The pixels themselves, rows unpadded: an area at its own size needs no resampling.
PixelImage copied(const SourceRows& source) {
  const std::size_t rowBytes = source.width * PixelImage::kBytesPerPixel;
  PixelBytes bytes;
  bytes.reserve(rowBytes * source.height);
  for (std::size_t y = 0; y < source.height; ++y) bytes.insert(bytes.end(), source.row(y), source.row(y) + rowBytes);
  return *PixelImage::adopt(source.width, source.height, rowBytes, std::move(bytes));
}

// The largest blocks averaged exactly in integers: the column sums of a block are 16-bit (at most
// 257 rows of 255), and the division below is exact for at most 4096 pixels a block.
constexpr std::size_t kMaxBlockRows = 257;
constexpr std::size_t kMaxBlockPixels = 4096;

// Starts the column sums of a block with its first row.
void startColumnSums(const std::uint8_t* row, std::uint16_t* sums, std::size_t count) {
  std::size_t index = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; index + 16 <= count; index += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + index));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + index), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + index + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; index < count; ++index) sums[index] = row[index];
}

// Adds one more row of the block to its column sums.
void addToColumnSums(const std::uint8_t* row, std::uint16_t* sums, std::size_t count) {
  std::size_t index = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; index + 16 <= count; index += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + index));
    auto* low = reinterpret_cast<__m128i*>(sums + index);
    auto* high = reinterpret_cast<__m128i*>(sums + index + 8);
    _mm_storeu_si128(low, _mm_add_epi16(_mm_loadu_si128(low), _mm_unpacklo_epi8(bytes, zero)));
    _mm_storeu_si128(high, _mm_add_epi16(_mm_loadu_si128(high), _mm_unpackhi_epi8(bytes, zero)));
  }
#endif
  for (; index < count; ++index) sums[index] = static_cast<std::uint16_t>(sums[index] + row[index]);
}

// Each new pixel of one row from the column sums of its block: the channel sums of `blockWidth`
// adjacent columns, divided by the block's pixel count rounding halves up.
void writeBlockMeans(const std::uint16_t* sums, std::size_t blockWidth, std::size_t blockPixels, std::uint8_t* out,
                     std::size_t width) {
  constexpr std::size_t kChannels = PixelImage::kBytesPerPixel;
  const std::size_t blockChannels = blockWidth * kChannels;
#if defined(__SSE2__)
  // (sum + n / 2) / n in single precision: the quotient's fraction is a multiple of 1 / n, so a
  // nudge of half that lifts it clear of rounding errors (below 5e-5 for sums under 2^20), and
  // truncation gives the exact integer quotient for n up to kMaxBlockPixels.
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi32(static_cast<int>(blockPixels / 2));
  const __m128 inverse = _mm_set1_ps(1.0f / static_cast<float>(blockPixels));
  const __m128 nudge = _mm_set1_ps(0.5f / static_cast<float>(blockPixels));
  for (std::size_t x = 0; x < width; ++x, sums += blockChannels) {
    __m128i total = zero;
    std::size_t column = 0;
    for (; column + 2 <= blockWidth; column += 2) {
      const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + column * kChannels));
      total = _mm_add_epi32(total, _mm_add_epi32(_mm_unpacklo_epi16(two, zero), _mm_unpackhi_epi16(two, zero)));
    }
    if (column < blockWidth) {
      const __m128i one = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + column * kChannels));
      total = _mm_add_epi32(total, _mm_unpacklo_epi16(one, zero));
    }
    const __m128 quotient =
        _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_add_epi32(total, half)), inverse), nudge);
    __m128i means = _mm_cvttps_epi32(quotient);
    means = _mm_packus_epi16(_mm_packs_epi32(means, zero), zero);
    const std::int32_t pixel = _mm_cvtsi128_si32(means);
    std::memcpy(out + x * kChannels, &pixel, sizeof pixel);
  }
#else
  for (std::size_t x = 0; x < width; ++x, sums += blockChannels) {
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
      std::uint32_t total = 0;
      for (std::size_t column = 0; column < blockWidth; ++column) total += sums[column * kChannels + channel];
      out[x * kChannels + channel] = static_cast<std::uint8_t>((total + blockPixels / 2) / blockPixels);
    }
  }
#endif
}

// Whole factors along both sides: each new pixel is the exact mean of a block of source pixels.
// The rows of a block are summed per column first (one pass over the source, in vectors), then the
// columns of each block.
PixelImage blockAveraged(const SourceRows& source, std::size_t width, std::size_t height) {
  const std::size_t blockWidth = source.width / width;
  const std::size_t blockHeight = source.height / height;
  const std::size_t rowChannels = source.width * PixelImage::kBytesPerPixel;
  std::vector<std::uint16_t> columnSums(rowChannels);
  PixelImage result(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t top = y * blockHeight;
    startColumnSums(source.row(top), columnSums.data(), rowChannels);
    for (std::size_t row = 1; row < blockHeight; ++row) {
      addToColumnSums(source.row(top + row), columnSums.data(), rowChannels);
    }
    writeBlockMeans(columnSums.data(), blockWidth, blockWidth * blockHeight, result.row(y).data(), width);
  }
  return result;
}

// The means of the 2 x 2 blocks of two rows into one new row of `width` pixels, rounding halves up
// like the other block sizes. Halving both sides (a frame of a display at twice the point density
// shown at its size in points) is common enough for a path of its own: one pass, eight source
// pixels of each row to four new pixels at a time.
void halveRows(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, std::size_t width) {
  constexpr std::size_t kChannels = PixelImage::kBytesPerPixel;
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i two = _mm_set1_epi16(2);
  for (; x + 4 <= width; x += 4) {
    const std::uint8_t* a = top + x * 2 * kChannels;
    const std::uint8_t* b = bottom + x * 2 * kChannels;
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16));
    // Columns summed over the two rows, two pixels a vector.
    const __m128i s01 = _mm_add_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero));
    const __m128i s23 = _mm_add_epi16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero));
    const __m128i s45 = _mm_add_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero));
    const __m128i s67 = _mm_add_epi16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero));
    // Neighbouring columns added: the sums of new pixels 0 and 1, then 2 and 3.
    const __m128i first = _mm_add_epi16(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
    const __m128i second = _mm_add_epi16(_mm_unpacklo_epi64(s45, s67), _mm_unpackhi_epi64(s45, s67));
    const __m128i means = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(first, two), 2),
                                           _mm_srli_epi16(_mm_add_epi16(second, two), 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * kChannels), means);
  }
#endif
  for (; x < width; ++x) {
    const std::uint8_t* a = top + x * 2 * kChannels;
    const std::uint8_t* b = bottom + x * 2 * kChannels;
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
      const unsigned sum = a[channel] + a[kChannels + channel] + b[channel] + b[kChannels + channel];
      out[x * kChannels + channel] = static_cast<std::uint8_t>((sum + 2) / 4);
    }
  }
}

PixelImage halved(const SourceRows& source, std::size_t width, std::size_t height) {
  PixelImage result(width, height);
  for (std::size_t y = 0; y < height; ++y) {
    halveRows(source.row(2 * y), source.row(2 * y + 1), result.row(y).data(), width);
  }
  return result;
}

bool shrinksByWholeBlocks(const SourceRows& source, std::size_t width, std::size_t height) {
  if (source.width % width != 0 || source.height % height != 0) return false;
  const std::size_t blockHeight = source.height / height;
  return blockHeight <= kMaxBlockRows && (source.width / width) * blockHeight <= kMaxBlockPixels;
}

PixelImage scaledRows(const SourceRows& source, std::size_t width, std::size_t height) {
  if (width == source.width && height == source.height) return copied(source);
  if (source.width == 2 * width && source.height == 2 * height) return halved(source, width, height);
  if (shrinksByWholeBlocks(source, width, height)) return blockAveraged(source, width, height);
  return areaAveraged(source, width, height);
}

}  // namespace

PixelImage scaledImage(const PixelImage& source, std::size_t width, std::size_t height) {
  ZELVORA_CHECK(width > 0 && height > 0 && !source.isEmpty(), "scaling needs pixels on both sides");
  return scaledRows(SourceRows{source.bytes().data(), source.bytesPerRow(), source.width(), source.height()}, width,
                    height);
}

PixelImage scaledImage(const PixelImage& source, const PixelArea& area, std::size_t width, std::size_t height) {
  ZELVORA_CHECK(width > 0 && height > 0 && area.width > 0 && area.height > 0, "scaling needs pixels on both sides");
  ZELVORA_CHECK(area.left + area.width <= source.width() && area.top + area.height <= source.height(),
                "the area lies inside the source");
  const std::uint8_t* first =
      source.bytes().data() + area.top * source.bytesPerRow() + area.left * PixelImage::kBytesPerPixel;
  return scaledRows(SourceRows{first, source.bytesPerRow(), area.width, area.height}, width, height);
}

}  // namespace zelvora
