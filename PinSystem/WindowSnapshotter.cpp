#include "PinSystem/WindowSnapshotter.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora {

WindowSnapshotter::WindowSnapshotter(desktop::ScreenCapture& capture, std::uint32_t windowID)
    : screenCapture_(capture), windowID_(windowID) {}

std::pair<int, int> WindowSnapshotter::pixelSize(Rect region, double scale) {
  const auto side = [scale](double points) {
    const double pixels = std::trunc(points * scale);
    // Out-of-range sizes (infinite or huge regions) are left to the capture service to refuse.
    if (!(pixels < 1e9)) return 1'000'000'000;
    return std::max(1, static_cast<int>(pixels));
  };
  return {side(region.width()), side(region.height())};
}

void WindowSnapshotter::resetFilter() {
  std::lock_guard lock(lock_);
  filter_.reset();
}

runtime::Async<std::optional<std::pair<desktop::WindowFilter, double>>> WindowSnapshotter::currentFilter() {
  {
    std::lock_guard lock(lock_);
    if (filter_) co_return std::pair{*filter_, scale_};
  }
  const desktop::ShareableContentOptions options{.excludeDesktopWindows = false, .onScreenWindowsOnly = false};
  auto content = co_await screenCapture_.shareableContent(options);
  if (!content) co_return std::nullopt;
  const auto& windows = content->windows;
  const auto found = std::find_if(windows.begin(), windows.end(), [this](const auto& w) { return w.windowID == windowID_; });
  if (found == windows.end()) co_return std::nullopt;
  auto filter = screenCapture_.makeWindowFilter(*found);
  if (!filter) co_return std::nullopt;
  const double scale = filter->pointPixelScale;
  {
    std::lock_guard lock(lock_);
    filter_ = *filter;
    scale_ = scale;
  }
  co_return std::pair{*filter, scale};
}

runtime::Async<ImageRef> WindowSnapshotter::capture(Rect region) {
  const auto current = co_await currentFilter();
  if (!current) co_return nullptr;
  const auto& [filter, scale] = *current;
  const auto [width, height] = pixelSize(region, scale);
  desktop::ScreenshotConfiguration configuration;
  configuration.sourceRect = region;
  configuration.width = width;
  configuration.height = height;
  configuration.showsCursor = false;
  configuration.ignoresShadows = true;
  configuration.pixelFormat = desktop::PixelFormat::bgra;
  auto image = co_await screenCapture_.captureImage(filter, configuration);
  if (!image) {
    resetFilter();
    co_return nullptr;
  }
  co_return std::move(*image);
}

}  // namespace zelvora
