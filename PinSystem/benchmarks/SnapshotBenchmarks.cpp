// The snapshot clock and the snapshot engines' frame pipeline, with 20 registered engines:
// - the clock's own tick, once with every engine's screenshot held open (each tick skips them) and
//   once with every engine due (each tick starts 20 shots); a slow screenshot must not make the
//   tick dearer;
// - one round of the frame pipeline (blank test, tiles at 32/4/1, the frame) over 20 prepared
//   1600 x 1200 pictures, unchanged and with one tile changed, next to memcpy of the same bytes;
// - one sample of a stage window stream of 1600 x 1200 pixels, once with dirty rectangles that
//   miss the subscriber (dropped before the pipeline) and once with a change inside its region.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "PinSystem/benchmarks/AwaitOnPool.hpp"
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {
namespace {

using benchmarks::awaitOnPool;
using benchmarks::awaitVoidOnPool;

using namespace std::chrono_literals;

constexpr int kEngines = 20;
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

std::shared_ptr<PixelImage> noisyPicture(int width, int height, std::uint32_t seed) {
  auto picture = std::make_shared<PixelImage>(width, height, width * 4 + 64);
  std::uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (auto& byte : picture->row(y)) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(state >> 24);
    }
  }
  return picture;
}

// What the engines of one benchmark share: a small picture, a count of screenshots and a gate that
// holds screenshots open while set.
struct ShotWorld {
  ImageRef picture = noisyPicture(64, 64, 7);
  std::atomic<int> shots{0};
  std::optional<runtime::SharedResult<bool>> gate;
};

SnapshotCapture::Dependencies benchDependencies(runtime::Env& env, std::shared_ptr<ShotWorld> world) {
  SnapshotCapture::Dependencies d;
  d.hasPermission = [] { return true; };
  const AppWindow window(42, 501, std::nullopt, "Source", std::nullopt, Rect(0, 0, 800, 600), true);
  d.windowInfo = [window](std::uint32_t) { return std::optional<AppWindow>(window); };
  d.windowExists = [](std::uint32_t) { return true; };
  d.isFullyCovered = [](std::uint32_t, Rect) { return true; };
  d.captureImage = [world](Rect, bool) -> runtime::Async<ImageRef> {
    if (world->gate) {
      auto gate = *world->gate;
      co_await gate.value();
    }
    world->shots.fetch_add(1);
    co_return world->picture;
  };
  // Dates run an hour ahead: every picture counts as just changed, so every tick finds every engine due.
  d.wallNow = [&env] { return env.wallNow() + 1h; };
  d.env = &env;
  return d;
}

struct ClockBench {
  explicit ClockBench(runtime::Env& env) : env(env) {
    scheduler = SnapshotScheduler::create(env, nullptr);
    for (int i = 0; i < kEngines; ++i) {
      auto engine = std::make_shared<SnapshotCapture>(100 + i, scheduler, benchDependencies(env, world), 3, false,
                                                      StageTiming{}, nullptr);
      auto joined = awaitOnPool(env, engine->subscribe(Rect(0, 0, 32, 32)));
      subscriptions.push_back(*joined);
      engines.push_back(engine);
    }
  }

  ~ClockBench() {
    if (world->gate) world->gate->fulfil(true);
    waitUntilIdle();
    for (const auto& engine : engines) awaitVoidOnPool(env, engine->stop());
  }

  void waitUntilIdle() {
    for (const auto& engine : engines) {
      while (engine->isInFlight()) {
      }
    }
  }

  runtime::Env& env;
  std::shared_ptr<ShotWorld> world = std::make_shared<ShotWorld>();
  std::shared_ptr<SnapshotScheduler> scheduler;
  std::vector<std::shared_ptr<SnapshotCapture>> engines;
  std::vector<std::shared_ptr<CaptureSubscription>> subscriptions;
};

void BM_SnapshotClockTick_ShotsHeldOpen(benchmark::State& state) {
  runtime::ProductionEnv env(2);
  {
    ClockBench bench(env);
    bench.world->gate = runtime::SharedResult<bool>();
    bench.scheduler->fire();
    for (const auto& engine : bench.engines) {
      while (!engine->isInFlight()) {
      }
    }
    for (auto _ : state) bench.scheduler->fire();
  }
}

void BM_SnapshotClockTick_ShotsDue(benchmark::State& state) {
  runtime::ProductionEnv env(2);
  {
    ClockBench bench(env);
    int expected = bench.world->shots.load();
    for (auto _ : state) {
      bench.scheduler->fire();
      state.PauseTiming();
      expected += kEngines;
      while (bench.world->shots.load() < expected) {
      }
      bench.waitUntilIdle();
      state.ResumeTiming();
    }
  }
}

struct PipelineBench {
  explicit PipelineBench(runtime::Env& env) {
    auto world = std::make_shared<ShotWorld>();
    for (int i = 0; i < kEngines; ++i) {
      auto engine = std::make_shared<SnapshotCapture>(100 + i, nullptr, benchDependencies(env, world), 3, false,
                                                      StageTiming{}, nullptr);
      subscriptions.push_back(*engine->join(region));
      engines.push_back(engine);
      auto picture = noisyPicture(kWidth, kHeight, 1000 + i);
      auto changed = std::make_shared<PixelImage>(*picture);
      for (int y = 64; y < 96; ++y) {
        for (int x = 128; x < 160; ++x) changed->row(y)[x * 4] ^= 0x80;
      }
      pictures.push_back(picture);
      changedPictures.push_back(changed);
      offer(i, picture);
    }
  }

  void offer(int engine, const std::shared_ptr<PixelImage>& picture) {
    const ImageRef image = picture;
    benchmark::DoNotOptimize(engines[engine]->process(picture->bytes().data(), picture->bytesPerRow(), kWidth, kHeight,
                                                      FrameContents::bitmap(image), region, Rect(0, 0, 800, 600), false,
                                                      std::nullopt));
  }

  const Rect region{0, 0, 800, 600};
  std::vector<std::shared_ptr<SnapshotCapture>> engines;
  std::vector<std::shared_ptr<CaptureSubscription>> subscriptions;
  std::vector<std::shared_ptr<PixelImage>> pictures;
  std::vector<std::shared_ptr<PixelImage>> changedPictures;
};

void BM_SnapshotPipelineRound(benchmark::State& state, bool oneTileChanged) {
  runtime::ProductionEnv env(2);
  {
    PipelineBench bench(env);
    bool flip = false;
    for (auto _ : state) {
      flip = !flip;
      for (int i = 0; i < kEngines; ++i) bench.offer(i, oneTileChanged && flip ? bench.changedPictures[i] : bench.pictures[i]);
    }
    state.SetBytesProcessed(state.iterations() * kEngines * static_cast<std::int64_t>(bench.pictures[0]->bytes().size()));
    for (const auto& engine : bench.engines) awaitVoidOnPool(env, engine->stop());
  }
}

void BM_SnapshotRoundMemcpy(benchmark::State& state) {
  std::vector<std::shared_ptr<PixelImage>> pictures;
  for (int i = 0; i < kEngines; ++i) pictures.push_back(noisyPicture(kWidth, kHeight, 1000 + i));
  std::vector<std::uint8_t> copy(pictures[0]->bytes().size());
  for (auto _ : state) {
    for (const auto& picture : pictures) {
      std::memcpy(copy.data(), picture->bytes().data(), copy.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(state.iterations() * kEngines * static_cast<std::int64_t>(copy.size()));
}

std::shared_ptr<PixelImage> withOneTileChanged(const PixelImage& picture) {
  auto changed = std::make_shared<PixelImage>(picture);
  for (int y = 20; y < 52; ++y) {
    for (int x = 20; x < 52; ++x) changed->row(y)[x * 4] ^= 0x80;
  }
  return changed;
}

// A stage stream that only keeps its handler, so that the benchmark can send samples itself.
class HeldWindowStream final : public WindowStreamHandle {
 public:
  runtime::Async<Result<void, WindowStreamFailure>> update(Rect) override { co_return Result<void, WindowStreamFailure>(); }
  runtime::Async<void> stop() override { co_return; }
};

struct StageSampleBench {
  explicit StageSampleBench(runtime::Env& env) {
    auto d = benchDependencies(env, std::make_shared<ShotWorld>());
    d.makeWindowStream = [this](Rect, WindowStreamEventHandler onEvent) -> SnapshotCapture::Dependencies::StreamOpening {
      handler = std::move(onEvent);
      co_return std::shared_ptr<WindowStreamHandle>(std::make_shared<HeldWindowStream>());
    };
    d.isSharingBadgeVisible = [] { return false; };
    const StageTiming timing{.firstFrameTimeout = 1h, .leaveTimeout = 500ms, .badgePollInterval = 20ms, .badgeLinger = 1s};
    engine = std::make_shared<SnapshotCapture>(42, nullptr, std::move(d), 3, true, timing, nullptr);
    // Two subscribers at the sides of the stream's region, with a gap between them.
    subscriptions.push_back(*awaitOnPool(env, engine->subscribe(Rect(0, 0, 300, 600))));
    subscriptions.push_back(*awaitOnPool(env, engine->subscribe(Rect(500, 0, 300, 600))));
    send(pictures[0], std::nullopt);
  }

  void send(const std::shared_ptr<PixelImage>& picture, std::optional<std::vector<Rect>> dirty) {
    WindowStreamSample sample;
    sample.isComplete = true;
    sample.region = region;
    sample.dirtyRects = std::move(dirty);
    sample.pixels = WindowStreamSample::Pixels{picture->bytes().data(), static_cast<std::int64_t>(picture->bytesPerRow()),
                                               kWidth, kHeight, picture};
    handler(sample);
  }

  const Rect region{0, 0, 800, 600};
  // The second picture differs from the first in one tile, at (10, 10) points.
  const std::shared_ptr<PixelImage> pictures[2] = {noisyPicture(kWidth, kHeight, 7), withOneTileChanged(*pictures[0])};
  WindowStreamEventHandler handler;
  std::shared_ptr<SnapshotCapture> engine;
  std::vector<std::shared_ptr<CaptureSubscription>> subscriptions;
};

void BM_StageSample(benchmark::State& state, bool changeInsideRegion) {
  runtime::ProductionEnv env(2);
  {
    StageSampleBench bench(env);
    const std::vector<Rect> dirty = {changeInsideRegion ? Rect(10, 10, 16, 16) : Rect(380, 300, 16, 16)};
    bool flip = false;
    for (auto _ : state) {
      flip = !flip;
      bench.send(bench.pictures[flip ? 1 : 0], dirty);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bench.pictures[0]->bytes().size()));
    for (const auto& subscription : bench.subscriptions) awaitVoidOnPool(env, subscription->stop());
  }
}

BENCHMARK(BM_SnapshotClockTick_ShotsHeldOpen);
BENCHMARK(BM_SnapshotClockTick_ShotsDue);
BENCHMARK(BM_SnapshotRoundMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnapshotPipelineRound, unchanged, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnapshotPipelineRound, oneTileChanged, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageSample, changesMissTheSubscriber, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StageSample, changeInsideTheSubscriber, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvora
