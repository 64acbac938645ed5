// The stage window stream's intake of one sample buffer (status, geometry match, dirty rectangles
// mapped into window points, the pixels locked and handed over without a copy) for 1600 x 1200 and
// 600 x 200 frames with 16 dirty rectangles, next to memcpy of the same bytes: the intake must cost
// a small fraction of one copy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "PinSystem/benchmarks/AwaitOnPool.hpp"
#include "PinSystem/SCWindowStream.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {
namespace {

using benchmarks::awaitOnPool;
using benchmarks::awaitVoidOnPool;

using namespace std::chrono_literals;

desktop::SampleBuffer frameOf(int width, int height) {
  desktop::DirtyRectArray dirty;
  for (int i = 0; i < 16; ++i) dirty.push_back(Rect(i * 16.0, i * 8.0, 32, 32));
  desktop::SampleBuffer buffer;
  buffer.attachments =
      std::vector<desktop::FrameInfo>{{.status = desktop::FrameStatus::complete, .dirtyRects = std::move(dirty)}};
  buffer.imageBuffer = std::make_shared<desktop::PixelBuffer>(
      std::make_shared<const PixelImage>(width, height, static_cast<std::size_t>(width) * 4 + 64));
  return buffer;
}

void BM_WindowStreamSampleIntake(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  runtime::ProductionEnv env(2);
  desktop::Sim sim{1};
  sim.addDisplay({.bounds = {0, 0, 1920, 1080}, .scale = 2});
  sim.addApp({.pid = 501});
  const auto window = sim.openWindow({.owner = 501, .bounds = {0, 0, 1000, 800}});
  desktop::SimScreenCapture capture{sim, env};
  const CaptureServices services{&env, &capture, nullptr, nullptr, {}};
  std::int64_t touched = 0;
  WindowStreamEventHandler onEvent = [&touched](const WindowStreamEvent& event) {
    const auto* sample = std::get_if<WindowStreamSample>(&event);
    if (sample != nullptr && sample->pixels) touched += sample->pixels->base[0] + sample->dirtyRects->size();
  };
  // A long interval: the service's own frames stay out of the measurement.
  auto started = awaitOnPool(env, SCWindowStream::start(services, window, Rect(0, 0, width / 2.0, height / 2.0), 1h,
                                                        onEvent));
  if (!started) {
    state.SkipWithError("the stream did not start");
    return;
  }
  auto stream = *started;
  auto& simStream = *capture.streams().back();
  const auto buffer = frameOf(width, height);
  for (auto _ : state) stream->didOutputSampleBuffer(simStream, buffer, desktop::StreamOutputType::screen);
  benchmark::DoNotOptimize(touched);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.imageBuffer->surface()->bytes().size()));
  awaitVoidOnPool(env, stream->stop());
}

void BM_WindowStreamFrameMemcpy(benchmark::State& state) {
  const auto buffer = frameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto bytes = buffer.imageBuffer->surface()->bytes();
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(copy.size()));
}

BENCHMARK(BM_WindowStreamSampleIntake)->Args({1600, 1200})->Args({600, 200});
BENCHMARK(BM_WindowStreamFrameMemcpy)->Args({1600, 1200})->Args({600, 200});

}  // namespace
}  // namespace zelvora
