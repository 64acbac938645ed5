// The thumbnail store under the manager window's load, on the runtime's manual clock:
// - 50 capture pins each offering 60 frames a second for 10 s of the clock, with the manager shown.
//   The store starts at most one scaling job a second for each pin (counter "jobs", at most 550),
//   and the main actor's share is the time spent inside `offer` itself (counter "offer_ns", per
//   call). An iteration's time also holds the jobs, which run on the store's queue as the clock
//   moves. The store's share (counter "store_ms": the run less the same run of the clock without
//   the store) is set beside a plain copy of the frames those jobs scale (counter "x_copy").
// - One 2880 x 1800 frame (a large display at twice the point density) offered and scaled to 480
//   pixels on the store's queue until its thumbnail is stored, beside a plain copy of its bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "PinUI/PinThumbnailStore.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;  // layering: allowed (a benchmark times the calls it makes)

constexpr int kPins = 50;
constexpr int kFramesPerSecond = 60;
constexpr int kSeconds = 10;
// A 400 x 250 point region of a window on a display of twice the point density.
constexpr std::size_t kFrameWidth = 800;
constexpr std::size_t kFrameHeight = 500;
constexpr std::size_t kLargeWidth = 2880;
constexpr std::size_t kLargeHeight = 1800;

ImageRef patterned(std::size_t width, std::size_t height) {
  PixelImage image(width, height);
  auto bytes = image.bytes();
  for (std::size_t index = 0; index < bytes.size(); ++index) bytes[index] = static_cast<std::uint8_t>(index * 7);
  return std::make_shared<const PixelImage>(std::move(image));
}

CapturedFrame frameOf(ImageRef image) {
  const Rect region{0, 0, static_cast<double>(image->width()) / 2, static_cast<double>(image->height()) / 2};
  return CapturedFrame(std::move(image), region, 0, std::nullopt);
}

double copyNanoseconds(const PixelImage& image) {
  constexpr int kCopies = 20;
  const auto start = Clock::now();
  for (int copy = 0; copy < kCopies; ++copy) {
    PixelBytes bytes(image.bytes().size());
    std::memcpy(bytes.data(), image.bytes().data(), bytes.size());
    benchmark::DoNotOptimize(bytes.data());
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCopies;
}

// Moves the clock through `seconds` at 60 steps a second, calling `eachStep` at every step; the
// real time it took, in nanoseconds.
template <class Step>
double runClock(ui::testing::UiTestEnvironment& test, Step eachStep) {
  const auto frameTick = std::chrono::duration_cast<runtime::Duration>(1s) / kFramesPerSecond;
  const auto start = Clock::now();
  for (int tick = 0; tick < kSeconds * kFramesPerSecond; ++tick) {
    eachStep();
    test.advance(frameTick);
  }
  test.runUntilIdle();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_OfferSixtyFramesASecondForFiftyPins(benchmark::State& state) {
  std::vector<CapturedFrame> frames;
  std::vector<PinID> pins;
  for (int pin = 0; pin < kPins; ++pin) {
    frames.push_back(frameOf(patterned(kFrameWidth, kFrameHeight)));
    pins.emplace_back(Uuid::random());
  }
  double offerNanoseconds = 0;
  double storeNanoseconds = 0;
  std::int64_t offers = 0;
  std::int64_t jobs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      ui::testing::UiTestEnvironment test;
      // What moving the test clock costs by itself, taken out of the store's share below.
      const double clockAlone = runClock(test, [] {});
      PinThumbnailStore store(test.ui());
      store.onChange = [&jobs](const PinID&, const ImageRef&) { ++jobs; };
      store.setActive(true);
      state.ResumeTiming();
      const double withStore = runClock(test, [&] {
        const auto start = Clock::now();
        for (int pin = 0; pin < kPins; ++pin) store.offer(frames[pin], pins[pin]);
        offerNanoseconds += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        offers += kPins;
      });
      storeNanoseconds += std::max(0.0, withStore - clockAlone);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["offer_ns"] = offerNanoseconds / static_cast<double>(std::max<std::int64_t>(1, offers));
  state.counters["jobs"] = static_cast<double>(jobs) / iterations;
  state.counters["store_ms"] = storeNanoseconds / iterations / 1e6;
  // The store's share (offers and jobs) against as many plain copies of a frame as it started jobs.
  const double copies = copyNanoseconds(*frames.front().image()) * static_cast<double>(jobs) / iterations;
  state.counters["x_copy"] = storeNanoseconds / iterations / copies;
}
BENCHMARK(BM_OfferSixtyFramesASecondForFiftyPins)->Unit(benchmark::kMillisecond);

void BM_LargeFrameScaledOnTheQueue(benchmark::State& state) {
  ui::testing::UiTestEnvironment test;
  PinThumbnailStore store(test.ui());
  int stored = 0;
  store.onChange = [&stored](const PinID&, const ImageRef&) { ++stored; };
  store.setActive(true);
  const CapturedFrame frame = frameOf(patterned(kLargeWidth, kLargeHeight));
  const PinID pin{Uuid::random()};
  for (auto _ : state) {
    store.offer(frame, pin);
    test.runUntilIdle();
    // Forgotten, so that the next offer starts a job at once.
    store.remove(pin);
  }
  if (stored != static_cast<int>(state.iterations())) state.SkipWithError("not every frame became a thumbnail");
}
BENCHMARK(BM_LargeFrameScaledOnTheQueue)->Unit(benchmark::kMillisecond);

void BM_CopyOfLargeFrame(benchmark::State& state) {
  const ImageRef image = patterned(kLargeWidth, kLargeHeight);
  for (auto _ : state) {
    PixelBytes copy(image->bytes().size());
    std::memcpy(copy.data(), image->bytes().data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyOfLargeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvora
