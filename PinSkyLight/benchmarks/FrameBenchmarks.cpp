// Changed-tile detection of full-screen frames next to a plain memcmp of the same bytes, and
// cropping and scaling a frame's image next to a plain memcpy of the crop's (or the frame's) bytes.
#include "PinSkyLight/FrameSnapshot.hpp"
#include "PinSkyLight/TileDiff.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zelvora {
namespace {

constexpr int kWidth = 2560;
constexpr int kHeight = 1440;
constexpr std::size_t kBytesPerRow = kWidth * 4;

std::vector<std::uint8_t> screenPixels() {
  std::vector<std::uint8_t> bytes(kBytesPerRow * kHeight);
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

enum class Change { none, oneTile, everything };

void BM_TileDiff(benchmark::State& state, int cell, int stride, Change change) {
  const std::vector<std::uint8_t> first = screenPixels();
  std::vector<std::uint8_t> second = first;
  if (change == Change::oneTile) {
    for (int y = 64; y < 96; ++y) {
      for (int x = 128; x < 160; ++x) {
        second[y * kBytesPerRow + x * 4] ^= 0x80;
      }
    }
  } else if (change == Change::everything) {
    for (auto& byte : second) {
      byte ^= 0x80;
    }
  }
  TileDiff diff(32, cell, stride);
  diff.update(first.data(), kBytesPerRow, kWidth, kHeight);
  bool even = false;
  for (auto _ : state) {
    const auto& image = even ? first : second;
    even = !even;
    benchmark::DoNotOptimize(diff.update(image.data(), kBytesPerRow, kWidth, kHeight));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(first.size()));
}

void BM_Memcmp(benchmark::State& state) {
  const std::vector<std::uint8_t> first = screenPixels();
  const std::vector<std::uint8_t> second = first;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(first.data(), second.data(), first.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(first.size()));
}

// A 1000 x 600 crop out of a full-screen surface.
const Rect kCrop(700, 400, 1000, 600);
constexpr std::size_t kCropBytes = 1000 * 600 * 4;

PixelImage screenSurface() {
  const std::vector<std::uint8_t> pixels = screenPixels();
  return *PixelImage::adopt(kWidth, kHeight, kBytesPerRow, PixelBytes(pixels.begin(), pixels.end()));
}

void BM_Crop(benchmark::State& state, std::optional<int> limit) {
  const PixelImage surface = screenSurface();
  for (auto _ : state) {
    benchmark::DoNotOptimize(FrameSnapshot::makeImage(surface, kCrop, limit));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kCropBytes));
}

// A new buffer with a copy of `bytes` bytes: what any snapshot costs at the least.
void BM_Memcpy(benchmark::State& state, std::size_t bytes) {
  const std::vector<std::uint8_t> source(bytes, 7);
  for (auto _ : state) {
    std::vector<std::uint8_t> copy(source.size());
    std::memcpy(copy.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// The whole frame halved, as a frame of a display at twice the point density is shown at its size
// in points.
void BM_FrameHalved(benchmark::State& state) {
  const PixelImage surface = screenSurface();
  for (auto _ : state) {
    benchmark::DoNotOptimize(FrameSnapshot::makeImage(surface, surface.bounds(), kWidth / 2));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytesPerRow) *
                          kHeight);
}

BENCHMARK_CAPTURE(BM_Crop, exact, std::nullopt);
// The limit is the crop's longer side: nothing to reduce.
BENCHMARK_CAPTURE(BM_Crop, fitsTheLimit, 1000);
BENCHMARK_CAPTURE(BM_Crop, scaledTo100, 100);
BENCHMARK_CAPTURE(BM_Memcpy, crop, kCropBytes);
BENCHMARK(BM_FrameHalved);
BENCHMARK_CAPTURE(BM_Memcpy, frame, kBytesPerRow* kHeight);

BENCHMARK_CAPTURE(BM_TileDiff, snapshotNoChange, 4, 1, Change::none);
BENCHMARK_CAPTURE(BM_TileDiff, snapshotOneTile, 4, 1, Change::oneTile);
BENCHMARK_CAPTURE(BM_TileDiff, snapshotEverything, 4, 1, Change::everything);
BENCHMARK_CAPTURE(BM_TileDiff, streamNoChange, 6, 3, Change::none);
BENCHMARK_CAPTURE(BM_TileDiff, streamOneTile, 6, 3, Change::oneTile);
BENCHMARK_CAPTURE(BM_TileDiff, streamEverything, 6, 3, Change::everything);
BENCHMARK(BM_Memcmp);

}  // namespace
}  // namespace zelvora
