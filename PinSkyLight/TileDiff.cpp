#include "PinSkyLight/TileDiff.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZELVORA_TILE_DIFF_AVX2 1
#endif

namespace zelvora {
namespace {

// Two cell values differ when any channel moved by more than this; smaller moves are capture noise.
constexpr int kChannelTolerance = 3;

int ceilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

// Mean of the `cols` x `rows` pixels from `p`: the part of a cell that lies inside the image (a cell
// of the last column or row, or any cell of a size without a vector path). The sums are 64-bit so
// that no cell size can overflow them.
std::uint32_t meanOfCellArea(const std::uint8_t* p, std::size_t bytesPerRow, int cols, int rows) {
  std::uint64_t sums[4] = {0, 0, 0, 0};
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* pixel = p + static_cast<std::size_t>(row) * bytesPerRow;
    for (int col = 0; col < cols; ++col, pixel += 4) {
      for (int c = 0; c < 4; ++c) {
        sums[c] += pixel[c];
      }
    }
  }
  const std::uint64_t count = static_cast<std::uint64_t>(cols) * static_cast<std::uint64_t>(rows);
  std::uint8_t bytes[4];
  for (int c = 0; c < 4; ++c) {
    bytes[c] = static_cast<std::uint8_t>(sums[c] / count);
  }
  std::uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

void addPixel(std::uint32_t sums[4], const std::uint8_t* p) {
  for (int c = 0; c < 4; ++c) {
    sums[c] += p[c];
  }
}

// Mean of a whole 4 x 4 cell whose top-left pixel is `p`.
std::uint32_t meanOfFullCell(const std::uint8_t* p, std::size_t bytesPerRow) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i low = zero;   // pixels 0 and 1 of each row, 16-bit channel sums
  __m128i high = zero;  // pixels 2 and 3
  for (int row = 0; row < 4; ++row) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + row * bytesPerRow));
    low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero));
    high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero));
  }
  __m128i sums = _mm_add_epi16(low, high);
  sums = _mm_add_epi16(sums, _mm_srli_si128(sums, 8));
  sums = _mm_srli_epi16(sums, 4);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sums, zero)));
#else
  return meanOfCellArea(p, bytesPerRow, 4, 4);
#endif
}

#if defined(__SSE2__)
// Means of four whole 4 x 4 cells side by side, whose top-left pixel is `p`, into `out`. Doing four
// at once shares the final folding of the channel sums between them.
void meansOfFourFullCells(const std::uint8_t* p, std::size_t bytesPerRow, std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  __m128i low[4];   // pixels 0 and 1 of each cell, 16-bit channel sums over the rows
  __m128i high[4];  // pixels 2 and 3
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * 16));
    low[k] = _mm_unpacklo_epi8(bytes, zero);
    high[k] = _mm_unpackhi_epi8(bytes, zero);
  }
  for (int row = 1; row < 4; ++row) {
    const std::uint8_t* rowStart = p + row * bytesPerRow;
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowStart + k * 16));
      low[k] = _mm_add_epi16(low[k], _mm_unpacklo_epi8(bytes, zero));
      high[k] = _mm_add_epi16(high[k], _mm_unpackhi_epi8(bytes, zero));
    }
  }
  const __m128i a = _mm_add_epi16(low[0], high[0]);
  const __m128i b = _mm_add_epi16(low[1], high[1]);
  const __m128i c = _mm_add_epi16(low[2], high[2]);
  const __m128i d = _mm_add_epi16(low[3], high[3]);
  // Lanes 0-3 the first cell's sums, 4-7 the second's.
  const __m128i ab = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 4);
  const __m128i cd = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d)), 4);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(ab, cd));
}
#endif

#if defined(ZELVORA_TILE_DIFF_AVX2)
// How far ahead along its four rows a cell row is fetched into the cache: four rows read side by
// side are a pattern the hardware's own prefetching follows less well than one stream. A fetch past
// the end of the image is harmless.
constexpr int kPrefetchDistance = 1024;

// Means of the first `count` whole 4 x 4 cells of a cell row (a multiple of 8), eight at a time with
// 256-bit vectors; answers how many it did. Each 128-bit half of a vector holds one cell, so the
// in-lane unpacking of AVX2 keeps the cells apart.
__attribute__((target("avx2"))) int meansOfFullCellsAvx2(const std::uint8_t* p, std::size_t bytesPerRow, int count,
                                                         std::uint32_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  // Puts the cell values of lanes [0 2 4 6 | 1 3 5 7] back into order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int done = 0;
  for (; done + 8 <= count; done += 8, p += 128, out += 8) {
    __m256i low[4];
    __m256i high[4];
    for (int k = 0; k < 4; ++k) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k * 32));
      low[k] = _mm256_unpacklo_epi8(bytes, zero);
      high[k] = _mm256_unpackhi_epi8(bytes, zero);
    }
    for (int row = 0; row < 4; ++row) {
      const char* ahead = reinterpret_cast<const char*>(p + row * bytesPerRow + kPrefetchDistance);
      _mm_prefetch(ahead, _MM_HINT_T0);
      _mm_prefetch(ahead + 64, _MM_HINT_T0);
    }
    for (int row = 1; row < 4; ++row) {
      const std::uint8_t* rowStart = p + row * bytesPerRow;
      for (int k = 0; k < 4; ++k) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowStart + k * 32));
        low[k] = _mm256_add_epi16(low[k], _mm256_unpacklo_epi8(bytes, zero));
        high[k] = _mm256_add_epi16(high[k], _mm256_unpackhi_epi8(bytes, zero));
      }
    }
    __m256i sums[4];
    for (int k = 0; k < 4; ++k) {
      sums[k] = _mm256_add_epi16(low[k], high[k]);
    }
    const __m256i first = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_unpacklo_epi64(sums[0], sums[1]), _mm256_unpackhi_epi64(sums[0], sums[1])), 4);
    const __m256i second = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_unpacklo_epi64(sums[2], sums[3]), _mm256_unpackhi_epi64(sums[2], sums[3])), 4);
    const __m256i means = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), means);
  }
  return done;
}

bool hasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

// Mean of the up to four samples (x0, y0), (x0 + s, y0), (x0, y0 + s), (x0 + s, y0 + s) that lie inside
// the image. The sample count is 1, 2 or 4, so the division is a shift.
std::uint32_t meanOfSamples(const std::uint8_t* p, std::size_t bytesPerRow, int step, bool hasRight, bool hasBelow) {
#if defined(__SSE2__)
  if (hasRight && hasBelow) {
    const __m128i zero = _mm_setzero_si128();
    auto widened = [&zero](const std::uint8_t* pixel) {
      std::int32_t value;
      std::memcpy(&value, pixel, 4);
      return _mm_unpacklo_epi8(_mm_cvtsi32_si128(value), zero);
    };
    const std::uint8_t* below = p + step * bytesPerRow;
    const __m128i sums = _mm_add_epi16(_mm_add_epi16(widened(p), widened(p + step * 4)),
                                       _mm_add_epi16(widened(below), widened(below + step * 4)));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(sums, 2), zero)));
  }
#endif
  std::uint32_t sums[4] = {0, 0, 0, 0};
  addPixel(sums, p);
  if (hasRight) {
    addPixel(sums, p + step * 4);
  }
  if (hasBelow) {
    addPixel(sums, p + step * bytesPerRow);
    if (hasRight) {
      addPixel(sums, p + step * bytesPerRow + step * 4);
    }
  }
  const int shift = (hasRight ? 1 : 0) + (hasBelow ? 1 : 0);
  std::uint8_t bytes[4];
  for (int c = 0; c < 4; ++c) {
    bytes[c] = static_cast<std::uint8_t>(sums[c] >> shift);
  }
  std::uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

bool differs(std::uint32_t a, std::uint32_t b) {
  if (a == b) {
    return false;
  }
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > kChannelTolerance) {
      return true;
    }
  }
  return false;
}

}  // namespace

TileDiff::TileDiff(int tileSize, int cellSize, int sampleStride)
    : tile(tileSize), cell(cellSize), stride(sampleStride) {}

std::optional<std::vector<Rect>> TileDiff::update(const std::uint8_t* base, std::size_t bytesPerRow, int imageWidth,
                                                  int imageHeight) {
  // Tiles and cells without pixels give no grid to compare on.
  if (imageWidth < 1 || imageHeight < 1 || tile < 1 || cell < 1) {
    return std::nullopt;
  }
  const int cellsPerRow = ceilDiv(imageWidth, cell);
  const int cellRows = ceilDiv(imageHeight, cell);
  const int tilesPerRow = ceilDiv(imageWidth, tile);
  const int tileRows = ceilDiv(imageHeight, tile);
  const std::size_t cellCount = static_cast<std::size_t>(cellsPerRow) * static_cast<std::size_t>(cellRows);
  const std::size_t tileCount = static_cast<std::size_t>(tilesPerRow) * static_cast<std::size_t>(tileRows);
  const bool sameShape = previous.size() == cellCount && width == imageWidth && height == imageHeight;

  if (next.size() != cellCount) {
    next.assign(cellCount, 0);
  }
  if (sameShape && dirty.size() != tileCount) {
    dirty.assign(tileCount, 0);
  }

#if defined(ZELVORA_TILE_DIFF_AVX2)
  const bool avx2 = hasAvx2();
#endif
  bool changed = false;
  auto markChangedCell = [&](int cellColumn, int cellRow) {
    if (!changed) {
      changed = true;
      std::fill(dirty.begin(), dirty.end(), std::uint8_t{0});
    }
    const int minX = cellColumn * cell;
    const int minY = cellRow * cell;
    const int maxX = std::min(minX + cell, imageWidth);
    const int maxY = std::min(minY + cell, imageHeight);
    for (int ty = minY / tile; ty <= (maxY - 1) / tile; ++ty) {
      for (int tx = minX / tile; tx <= (maxX - 1) / tile; ++tx) {
        dirty[static_cast<std::size_t>(ty) * tilesPerRow + tx] = 1;
      }
    }
  };

  for (int cellRow = 0; cellRow < cellRows; ++cellRow) {
    const int y0 = cellRow * cell;
    const std::uint8_t* rowBase = base + static_cast<std::size_t>(y0) * bytesPerRow;
    std::uint32_t* values = next.data() + static_cast<std::size_t>(cellRow) * cellsPerRow;
    if (stride <= 1 && cell == 4) {
      // The vector paths read whole 4 x 4 cells side by side.
      const int rows = std::min(4, imageHeight - y0);
      const int fullCells = rows == 4 ? imageWidth / 4 : 0;
      int i = 0;
#if defined(ZELVORA_TILE_DIFF_AVX2)
      if (avx2) {
        i = meansOfFullCellsAvx2(rowBase, bytesPerRow, fullCells, values);
      }
#endif
#if defined(__SSE2__)
      for (; i + 4 <= fullCells; i += 4) {
        meansOfFourFullCells(rowBase + i * 16, bytesPerRow, values + i);
      }
#endif
      for (; i < fullCells; ++i) {
        values[i] = meanOfFullCell(rowBase + i * 16, bytesPerRow);
      }
      for (i = fullCells; i < cellsPerRow; ++i) {
        values[i] = meanOfCellArea(rowBase + i * 16, bytesPerRow, std::min(4, imageWidth - i * 4), rows);
      }
    } else if (stride <= 1) {
      const int rows = std::min(cell, imageHeight - y0);
      for (int i = 0; i < cellsPerRow; ++i) {
        const int x0 = i * cell;
        values[i] = meanOfCellArea(rowBase + static_cast<std::size_t>(x0) * 4, bytesPerRow,
                                   std::min(cell, imageWidth - x0), rows);
      }
    } else {
      const bool hasBelow = y0 + stride < imageHeight;
      for (int i = 0; i < cellsPerRow; ++i) {
        const int x0 = i * cell;
        values[i] = meanOfSamples(rowBase + static_cast<std::size_t>(x0) * 4, bytesPerRow, stride,
                                  x0 + stride < imageWidth, hasBelow);
      }
    }
    if (sameShape) {
      const std::uint32_t* before = previous.data() + static_cast<std::size_t>(cellRow) * cellsPerRow;
      for (int i = 0; i < cellsPerRow; ++i) {
        if (differs(values[i], before[i])) {
          markChangedCell(i, cellRow);
        }
      }
    }
  }

  previous.swap(next);
  width = imageWidth;
  height = imageHeight;

  if (!sameShape) {
    return std::nullopt;
  }
  std::vector<Rect> rects;
  if (!changed) {
    return rects;
  }
  for (int row = 0; row < tileRows; ++row) {
    const std::uint8_t* flags = dirty.data() + static_cast<std::size_t>(row) * tilesPerRow;
    const int y = row * tile;
    const int rowHeight = std::min((row + 1) * tile, imageHeight) - y;
    int column = 0;
    while (column < tilesPerRow) {
      if (flags[column] == 0) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < tilesPerRow && flags[column] != 0) {
        ++column;
      }
      const int x = first * tile;
      const int runWidth = std::min(column * tile, imageWidth) - x;
      rects.emplace_back(x, y, runWidth, rowHeight);
    }
  }
  return rects;
}

std::vector<Rect> TileDiff::windowRects(const std::vector<Rect>& rects, const Rect& region, double pixelScale) {
  const double scale = pixelScale > 0 ? pixelScale : 1.0;
  std::vector<Rect> result;
  result.reserve(rects.size());
  for (const Rect& rect : rects) {
    result.emplace_back(region.minX() + rect.minX() / scale, region.minY() + rect.minY() / scale, rect.width() / scale,
                        rect.height() / scale);
  }
  return result;
}

}  // namespace zelvora
