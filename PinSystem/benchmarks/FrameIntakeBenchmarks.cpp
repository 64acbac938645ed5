// Frame intake of a live capture engine, per frame, next to a plain memcpy of the same bytes: the
// blank test (a covered window), the tile comparison at 32/6/3, the frame and its delivery to 1 and
// to 8 subscribers, for full-screen and pin-sized frames, unchanged and with one tile changed. The
// exposure answer is prepared (a constant), as the window list is not part of intake.
#include <benchmark/benchmark.h>

#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "PinSystem/benchmarks/AwaitOnPool.hpp"
#include "PinSystem/WindowCapture.hpp"
#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {
namespace {

using benchmarks::awaitOnPool;

class IdleStreamHandle final : public DisplayStreamHandle {
 public:
  runtime::Async<Result<void, CaptureFailure>> updateContentFilter(desktop::ContentFilter) override {
    co_return Result<void, CaptureFailure>();
  }
  runtime::Async<Result<void, CaptureFailure>> updateConfiguration(desktop::StreamConfiguration) override {
    co_return Result<void, CaptureFailure>();
  }
  runtime::Async<Result<void, CaptureFailure>> stopCapture() override { co_return Result<void, CaptureFailure>(); }
  bool wraps(const desktop::DisplayStream&) const override { return true; }
};

std::shared_ptr<PixelImage> noisyPicture(int width, int height) {
  auto picture = std::make_shared<PixelImage>(width, height, width * 4 + 64);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    auto row = picture->row(y);
    for (auto& byte : row) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(state >> 24);
    }
  }
  return picture;
}

// Runs an asynchronous call on the pool and waits for it here.
struct IntakeBench {
  IntakeBench(runtime::Env& env, int width, int height, int subscriberCount, bool covered) {
    const double pointsWide = width / 2.0;
    const double pointsHigh = height / 2.0;
    WindowCapture::Dependencies d;
    d.hasPermission = [] { return true; };
    d.windowInfo = [](std::uint32_t) { return std::optional<AppWindow>(); };
    d.windowExists = [](std::uint32_t) { return true; };
    d.isFullyCovered = [covered](std::uint32_t, Rect) { return covered; };
    d.sameProcessExposure = [](std::uint32_t, std::int32_t, Rect) { return SameProcessExposure::clear; };
    d.captureWindowSnapshot = [](Rect, bool) -> runtime::Async<ImageRef> { co_return nullptr; };
    d.makeDisplayStream = [pointsWide, pointsHigh](Rect) -> runtime::Async<Result<WindowCapture::DisplayStreamOpening, CaptureFailure>> {
      co_return WindowCapture::DisplayStreamOpening{std::make_shared<IdleStreamHandle>(), Rect(0, 0, pointsWide, pointsHigh), 2};
    };
    d.now = [&env] { return env.now(); };
    d.startBackgroundTimer = false;
    services.env = &env;
    const AppWindow window(1, 2, std::nullopt, "App", std::nullopt, Rect(0, 0, pointsWide, pointsHigh), true);
    engine = std::make_shared<WindowCapture>(services, window, std::move(d), 3, nullptr);
    for (int i = 0; i < subscriberCount; ++i) {
      auto subscription = std::make_shared<CaptureSubscription>(engine);
      engine->join(*subscription, Rect(0, 0, pointsWide, pointsHigh));
      subscriptions.push_back(subscription);
    }
    awaitOnPool(env, engine->ensureStarted());
    awaitOnPool(env, engine->applyRegionChange());
  }

  WindowCapture::DisplayFrameOutcome offer(runtime::Env& env, const std::shared_ptr<PixelImage>& picture) {
    const auto access = [&picture](const WindowCapture::FrameBody& body) {
      const std::shared_ptr<const PixelImage> surface = picture;
      const auto surfaceOf = [&surface] { return surface; };
      return body(picture->bytes().data(), picture->bytesPerRow(), static_cast<int>(picture->width()),
                  static_cast<int>(picture->height()), surfaceOf);
    };
    return engine->processDisplayFrame(std::nullopt, env.now(), matches, access);
  }

  CaptureServices services;
  std::shared_ptr<WindowCapture> engine;
  std::vector<std::shared_ptr<CaptureSubscription>> subscriptions;
  std::function<bool(const DisplayStreamHandle&)> matches = [](const DisplayStreamHandle&) { return true; };
};

void BM_ProcessDisplayFrame(benchmark::State& state, int width, int height, int subscribers, bool oneTileChanged) {
  runtime::ProductionEnv env(2);
  {
    // Covered, so that every frame also passes the blank test.
    IntakeBench bench(env, width, height, subscribers, true);
    auto first = noisyPicture(width, height);
    auto second = std::make_shared<PixelImage>(*first);
    for (int y = 64; y < 96; ++y) {
      for (int x = 128; x < 160; ++x) second->row(y)[x * 4] ^= 0x80;
    }
    bench.offer(env, first);
    bool flip = false;
    for (auto _ : state) {
      flip = !flip;
      const auto& picture = oneTileChanged && flip ? second : first;
      benchmark::DoNotOptimize(bench.offer(env, picture));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(first->bytes().size()));
  }
}

void BM_Memcpy(benchmark::State& state, int width, int height) {
  const auto picture = noisyPicture(width, height);
  std::vector<std::uint8_t> copy(picture->bytes().size());
  for (auto _ : state) {
    std::memcpy(copy.data(), picture->bytes().data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(copy.size()));
}

BENCHMARK_CAPTURE(BM_Memcpy, 2560x1440, 2560, 1440);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 2560x1440_unchanged_1, 2560, 1440, 1, false);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 2560x1440_oneTile_1, 2560, 1440, 1, true);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 2560x1440_unchanged_8, 2560, 1440, 8, false);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 2560x1440_oneTile_8, 2560, 1440, 8, true);
BENCHMARK_CAPTURE(BM_Memcpy, 600x200, 600, 200);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 600x200_unchanged_1, 600, 200, 1, false);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 600x200_oneTile_1, 600, 200, 1, true);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 600x200_unchanged_8, 600, 200, 8, false);
BENCHMARK_CAPTURE(BM_ProcessDisplayFrame, 600x200_oneTile_8, 600, 200, 8, true);

}  // namespace
}  // namespace zelvora
