// Reading a 1920x1080 window's pixels through MIT-SHM (into a frame of its own), next to a memcpy
// of the same bytes: the read should stay within 3x of the copy. Starts its own Xvfb with openbox.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Desktop/x11/X11Atoms.hpp"
#include "Platform/Desktop/x11/X11ClientWindows.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11WindowPixels.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"

namespace {

using namespace zelvora::desktop::x11;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * 4;

void BM_ReadWindowThroughSharedMemory(benchmark::State& state) {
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
  X11WindowPixels pixels(**connection, windows);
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
BENCHMARK(BM_ReadWindowThroughSharedMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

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
