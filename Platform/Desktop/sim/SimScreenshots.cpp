// Single-window screenshots of the simulated desktop: a window's own pixels, whether other windows
// cover it or not, cut to the configured rectangle of the window and scaled to the configured size.
// Tests fail them, slow them down on the environment's clock, leave windows out of the shareable
// content and count what was asked.
#include <algorithm>

#include "Platform/Desktop/sim/SimCaptureState.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora::desktop {

namespace {

using Lock = std::unique_lock<std::mutex>;

// The scale of the display that holds the window's centre; otherwise of the first display it meets,
// otherwise of the main display.
double displayScaleLocked(const detail::SimState& state, const Rect& bounds) {
  const Point centre{bounds.midX(), bounds.midY()};
  for (const auto& display : state.displays) {
    if (display.bounds.contains(centre)) return display.scale;
  }
  for (const auto& display : state.displays) {
    if (display.bounds.intersects(bounds)) return display.scale;
  }
  for (const auto& display : state.displays) {
    if (display.id == state.mainDisplay) return display.scale;
  }
  return state.displays.empty() ? 1.0 : state.displays.front().scale;
}

}  // namespace

void SimScreenCapture::failScreenshots(bool fails) {
  Lock lock(state_->mutex);
  state_->screenshotsFail = fails;
}

void SimScreenCapture::setScreenshotDelay(runtime::Duration delay) {
  Lock lock(state_->mutex);
  state_->screenshotDelay = delay;
}

void SimScreenCapture::leaveOutOfShareableContent(WindowNumber window, bool leftOut) {
  Lock lock(state_->mutex);
  if (leftOut) {
    state_->leftOutOfContent.insert(window);
  } else {
    state_->leftOutOfContent.erase(window);
  }
}

std::size_t SimScreenCapture::screenshotRequests() const {
  Lock lock(state_->mutex);
  return state_->screenshots.size();
}

std::vector<ScreenshotConfiguration> SimScreenCapture::screenshotConfigurations() const {
  Lock lock(state_->mutex);
  return state_->screenshots;
}

Result<WindowFilter, ScreenCaptureError> SimScreenCapture::makeWindowFilter(const ShareableWindow& window) {
  Lock lock(sim_.mutex_);
  const auto* found = sim_.state_->window(window.windowID);
  if (!found) return make_unexpected(ScreenCaptureError::invalidParameters);
  return WindowFilter{window.windowID, displayScaleLocked(*sim_.state_, found->bounds)};
}

runtime::Async<Result<std::shared_ptr<const PixelImage>, ScreenCaptureError>> SimScreenCapture::captureImage(
    WindowFilter filter, ScreenshotConfiguration configuration) {
  runtime::Duration delay{};
  {
    Lock lock(state_->mutex);
    state_->screenshots.push_back(configuration);
    delay = state_->screenshotDelay;
  }
  if (delay > runtime::Duration::zero()) co_await runtime::sleep(*state_->env, delay);
  {
    Lock lock(state_->mutex);
    if (!state_->permission) co_return make_unexpected(ScreenCaptureError::permissionDenied);
    if (state_->screenshotsFail) co_return make_unexpected(ScreenCaptureError::failed);
  }
  auto picture = renderWindow(filter, configuration);
  if (!picture) co_return make_unexpected(ScreenCaptureError::invalidParameters);
  co_return std::make_shared<const PixelImage>(std::move(*picture));
}

std::optional<PixelImage> SimScreenCapture::renderWindow(const WindowFilter& filter,
                                                         const ScreenshotConfiguration& configuration) const {
  const int width = configuration.width;
  Lock lock(sim_.mutex_);
  return detail::renderWindowPictureLocked(*sim_.state_, filter.windowID, configuration.sourceRect, width,
                                           configuration.height, static_cast<std::size_t>(std::max(width, 0)) * 4);
}

namespace detail {

std::optional<PixelImage> renderWindowPictureLocked(const SimState& state, WindowNumber windowID, const Rect& source,
                                                    int width, int height, std::size_t bytesPerRow) {
  if (width <= 0 || height <= 0 || source.isNull() || source.width() <= 0 || source.height() <= 0) return std::nullopt;
  const auto* window = state.window(windowID);
  if (!window) return std::nullopt;
  PixelImage picture(width, height, std::max(bytesPerRow, static_cast<std::size_t>(width) * 4));
  const auto& pixels = window->pixels;
  if (pixels.isEmpty() || window->bounds.width() <= 0 || window->bounds.height() <= 0) return picture;
  const double pixelsPerPointX = pixels.width() / window->bounds.width();
  const double pixelsPerPointY = pixels.height() / window->bounds.height();
  const double pointsPerPixelX = source.width() / width;
  const double pointsPerPixelY = source.height() / height;
  for (int y = 0; y < height; ++y) {
    const double pointY = source.minY() + (y + 0.5) * pointsPerPixelY;
    if (pointY < 0 || pointY >= window->bounds.height()) continue;
    const auto sourceRow =
        pixels.row(std::min<std::size_t>(pixels.height() - 1, static_cast<std::size_t>(pointY * pixelsPerPointY)));
    auto row = picture.row(y);
    for (int x = 0; x < width; ++x) {
      const double pointX = source.minX() + (x + 0.5) * pointsPerPixelX;
      if (pointX < 0 || pointX >= window->bounds.width()) continue;
      const auto column = std::min<std::size_t>(pixels.width() - 1, static_cast<std::size_t>(pointX * pixelsPerPointX));
      std::copy_n(&sourceRow[column * 4], 4, &row[x * 4]);
    }
  }
  return picture;
}

}  // namespace detail

}  // namespace zelvora::desktop
