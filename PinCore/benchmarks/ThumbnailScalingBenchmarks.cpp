// A pin thumbnail is a whole frame scaled so that its longer side is 480 pixels, done on the
// thumbnail store's queue: a 2880 x 1800 frame (a large display at twice the point density) next to
// a plain copy of the same bytes.
#include "PinCore/CapturedFrame.hpp"

#include <benchmark/benchmark.h>

#include <cstring>

namespace zelvora {
namespace {

constexpr std::size_t kWidth = 2880;
constexpr std::size_t kHeight = 1800;
constexpr int kThumbnailLongSide = 480;

ImageRef largeFrameImage() {
  PixelImage image(kWidth, kHeight);
  auto bytes = image.bytes();
  for (std::size_t index = 0; index < bytes.size(); ++index) bytes[index] = static_cast<std::uint8_t>(index * 7);
  return std::make_shared<const PixelImage>(std::move(image));
}

void BM_ThumbnailOfLargeFrame(benchmark::State& state) {
  const CapturedFrame frame(largeFrameImage(), Rect{0, 0, kWidth / 2.0, kHeight / 2.0}, 0, std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(frame.makeImage(kThumbnailLongSide));
}

void BM_CopyOfLargeFrame(benchmark::State& state) {
  const ImageRef image = largeFrameImage();
  for (auto _ : state) {
    PixelBytes copy(image->bytes().size());
    std::memcpy(copy.data(), image->bytes().data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
  }
}

BENCHMARK(BM_ThumbnailOfLargeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOfLargeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvora
