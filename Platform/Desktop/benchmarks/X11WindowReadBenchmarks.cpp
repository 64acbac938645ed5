// Reading a 1920x1080 window's pixels through MIT-SHM, next to a memcpy of the same bytes into a
// new buffer: the read should stay within 3x of the copy. The read as the backend makes it (the
// server draws the pixels into a segment the image then holds), and the read that copies them out
// of the reader's own segment (servers without RENDER or shared pixmaps). Starts its own Xvfb with
// openbox. And the conversion alone that the copy out makes of the pixels of a depth-24 window.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Desktop/x11/X11Atoms.hpp"
#include "Platform/Desktop/x11/X11ClientWindows.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11PixelFormat.hpp"
#include "Platform/Desktop/x11/X11WindowPixels.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"

namespace {

using namespace zelvora::desktop::x11;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * 4;

void readWindow(benchmark::State& state, X11PixelReadOptions options) {
  ::signal(SIGPIPE, SIG_IGN);
  auto session = testing::X11Session::start({.width = 2560, .height = 1440});
  if (!session) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  auto client = testing::X11TestWindows::start(**session);
  const auto window = client ? client->open({.x = 0, .y = 0, .width = kWidth, .height = kHeight, .title = "bench"}) : std::nullopt;
  auto connection = X11Connection::open((*session)->displayName());
  if (!window || !connection) {
    state.SkipWithError("no window to read");
    return;
  }
  const auto atoms = X11Atoms::intern(**connection);
  const X11ClientWindows windows(**connection, atoms);
  X11WindowPixels pixels(**connection, windows, options);
  if (!pixels.usesSharedMemory()) state.SkipWithError("the server offers no MIT-SHM");
  for (auto _ : state) {
    auto image = pixels.readWindow(*window);
    if (!image || image->width() != kWidth) {
      state.SkipWithError("the read failed");
      break;
    }
    benchmark::DoNotOptimize(image->bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

void BM_ReadWindowThroughSharedMemory(benchmark::State& state) { readWindow(state, {}); }
BENCHMARK(BM_ReadWindowThroughSharedMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadWindowCopiedOutOfTheReadersSegment(benchmark::State& state) {
  readWindow(state, {.rendersIntoSegments = false, .segments = {}});
}
BENCHMARK(BM_ReadWindowCopiedOutOfTheReadersSegment)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertPaddedPixelsIntoANewImage(benchmark::State& state) {
  std::vector<std::uint8_t> source(kBytes, 0x5A);
  const auto layout = PixelLayout::of(nullptr, 24, std::endian::native == std::endian::little);
  for (auto _ : state) {
    auto image = copyPixels(source.data(), std::size_t{kWidth} * 4, kWidth, kHeight, layout);
    benchmark::DoNotOptimize(image.bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_ConvertPaddedPixelsIntoANewImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
  std::vector<std::uint8_t> source(kBytes, 0x5A);
  for (auto _ : state) {
    // Into a new buffer each time (not cleared first), as each read gives an image with a buffer
    // of its own.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[kBytes]);
    std::memcpy(copy.get(), source.data(), kBytes);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
