// A capture pin's content view with live 2880 x 1800 frames: showing each new frame with the crop
// unchanged (the model's work only: the surface swapped, the layout kept), and one Qt paint of such
// a frame cropped to 400 x 300 into a 400 x 300 window. Each is set beside a plain copy of what it
// moves: a frame value copied, and the 400 x 300 crop's rows copied out of the surface. Offscreen,
// no X server; the ratios to the plain copies are the figures to watch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <cstring>
#include <optional>
#include <vector>

#include "PinUI/LanguageInputs.hpp"
#include "PinUI/PinContentView.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"
#include "Platform/UI/Qt/benchmarks/OffscreenBenchmarkUi.hpp"

namespace {

using namespace zelvora;
using namespace zelvora::ui;

constexpr int kSourceWidth = 2880;
constexpr int kSourceHeight = 1800;
const Rect kCrop(1200, 700, 400, 300);

std::shared_ptr<const PixelImage> surface(std::uint8_t shade) {
  auto image = std::make_shared<PixelImage>(kSourceWidth, kSourceHeight);
  for (int y = 0; y < kSourceHeight; ++y) std::memset(image->row(y).data(), shade, image->row(y).size());
  return image;
}

CapturedFrame liveFrame(std::shared_ptr<const PixelImage> pixels) {
  return CapturedFrame(FrameContents::surface(std::move(pixels)), Size{kSourceWidth, kSourceHeight}, kCrop,
                       Rect(0, 0, 200, 150), 0, std::nullopt);
}

// A 400 x 300 pin window of the Qt backend showing a content view; `body` runs with them.
template <class Body>
void withPinWindow(benchmark::State& state, Body body) {
  qt::benchmarks::OffscreenBenchmarkUi offscreen;
  UiContext& ui = offscreen.ui;
  L10n l10n(std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; },
            [](std::string_view) {});
  auto window = ui.windows().makeWindow({100, 100, kCrop.width(), kCrop.height()}, WindowStyle{.nonActivating = true});
  auto content = PinContentView::make(ui, l10n, {0, 0, kCrop.width(), kCrop.height()});
  window->setContentView(content);
  window->orderFrontRegardless();
  QCoreApplication::processEvents();
  body(state, *content, offscreen.application.backend().host(window->windowNumber()));
  content->teardown();
  window->close();
}

void BM_ShowLiveFrameSameCrop(benchmark::State& state) {
  withPinWindow(state, [](benchmark::State& s, PinContentView& content, qt::QtWindowHost*) {
    const CapturedFrame frames[] = {liveFrame(surface(0x40)), liveFrame(surface(0x80))};
    std::size_t next = 0;
    for (auto _ : s) {
      content.show(frames[next]);
      next ^= 1;
    }
  });
}
BENCHMARK(BM_ShowLiveFrameSameCrop)->Unit(benchmark::kNanosecond);

// What showing a frame cannot do without: keeping a copy of the frame value.
void BM_PlainCopyOfFrameValue(benchmark::State& state) {
  const CapturedFrame frames[] = {liveFrame(surface(0x40)), liveFrame(surface(0x80))};
  std::optional<CapturedFrame> kept;
  std::size_t next = 0;
  for (auto _ : state) {
    kept = frames[next];
    benchmark::DoNotOptimize(kept);
    next ^= 1;
  }
}
BENCHMARK(BM_PlainCopyOfFrameValue)->Unit(benchmark::kNanosecond);

void BM_PaintCroppedLiveFrame(benchmark::State& state) {
  withPinWindow(state, [](benchmark::State& s, PinContentView& content, qt::QtWindowHost* host) {
    if (!host) {
      s.SkipWithError("no window");
      return;
    }
    content.show(liveFrame(surface(0x60)));
    for (auto _ : s) {
      QPixmap frame = host->grab();
      benchmark::DoNotOptimize(frame.cacheKey());
    }
  });
}
BENCHMARK(BM_PaintCroppedLiveFrame)->Unit(benchmark::kMicrosecond);

// The least a paint of the crop must move: its 400 x 300 pixels copied row by row.
void BM_PlainCopyOfCrop(benchmark::State& state) {
  const auto pixels = surface(0x60);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kCrop.width() * kCrop.height() * 4));
  const std::size_t rowBytes = static_cast<std::size_t>(kCrop.width()) * 4;
  for (auto _ : state) {
    for (std::size_t y = 0; y < static_cast<std::size_t>(kCrop.height()); ++y) {
      const auto* from = pixels->row(static_cast<std::size_t>(kCrop.minY()) + y).data() + static_cast<std::size_t>(kCrop.minX()) * 4;
      std::memcpy(out.data() + y * rowBytes, from, rowBytes);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainCopyOfCrop)->Unit(benchmark::kMicrosecond);

}  // namespace
