// WindowCapture: the content filter, the stream configuration and the opening of a display stream.
#include <chrono>

#include "PinSystem/WindowCapture.hpp"
#include "PinSystem/WindowSnapshotter.hpp"

namespace zelvora {

namespace {
constexpr std::size_t kGeometryHistory = 4;
constexpr int kFramesPerSecond = 30;
constexpr int kQueueDepth = 3;
}  // namespace

runtime::Async<Result<desktop::ContentFilter, CaptureFailure>> WindowCapture::makeFilter() {
  auto* capture = services_.screenCapture;
  const desktop::ShareableContentOptions everything{.excludeDesktopWindows = false, .onScreenWindowsOnly = false};
  auto content = co_await capture->shareableContent(everything);
  if (!content) co_return make_unexpected(captureFailure(content.error()));

  Point centre;
  {
    Lock lock(lock_);
    centre = Point{windowFrame_.midX(), windowFrame_.midY()};
  }
  const desktop::ShareableDisplay* chosen = nullptr;
  for (const auto& display : content->displays) {
    if (display.frame.contains(centre)) {
      chosen = &display;
      break;
    }
  }
  if (chosen == nullptr) co_return make_unexpected(CaptureFailure{CaptureError::displayNotFound});
  {
    Lock lock(lock_);
    displayFrame_ = chosen->frame;
  }

  // Only the source application's windows stay, and of those only the source window itself.
  std::vector<std::int32_t> excluded;
  for (const auto& application : content->applications) {
    if (application.processID != sourcePID_) excluded.push_back(application.processID);
  }
  std::vector<desktop::WindowNumber> excepted;
  for (const auto& window : content->windows) {
    if (window.owningProcessID && *window.owningProcessID == sourcePID_ && window.windowID != windowID_) {
      excepted.push_back(window.windowID);
    }
  }
  auto filter = capture->makeDisplayFilter(*chosen, std::move(excluded), std::move(excepted));
  if (!filter) co_return make_unexpected(captureFailure(filter.error()));
  co_return std::move(*filter);
}

Result<desktop::StreamConfiguration, CaptureFailure> WindowCapture::makeConfigurationLocked() {
  const Rect& display = displayFrame_;
  const Rect& window = windowFrame_;
  const Rect displayInWindow = display.offsetBy(-window.minX(), -window.minY());
  const Rect shown = requestedRegion_.integral().intersection(displayInWindow);
  if (shown.isNull() || shown.width() < 1 || shown.height() < 1) {
    return make_unexpected(CaptureFailure{CaptureError::regionOutsideScreen});
  }
  const Rect sourceRect = shown.offsetBy(window.minX() - display.minX(), window.minY() - display.minY());

  desktop::StreamConfiguration configuration;
  configuration.minimumFrameInterval = std::chrono::duration_cast<runtime::Duration>(std::chrono::seconds(1)) / kFramesPerSecond;
  configuration.pixelFormat = desktop::PixelFormat::bgra;
  configuration.showsCursor = false;
  configuration.queueDepth = kQueueDepth;
  configuration.sourceRect = sourceRect;
  // The capture service's scale is outside input: a NaN or huge one must not wrap the size.
  const auto [width, height] = WindowSnapshotter::pixelSize(shown, scale_);
  configuration.width = width;
  configuration.height = height;

  if (recentGeometry_.size() >= kGeometryHistory) recentGeometry_.pop_front();
  recentGeometry_.push_back(AppliedGeometry{sourceRect, shown, display.origin});
  appliedRegion_ = requestedRegion_;
  return configuration;
}

runtime::Async<Result<std::shared_ptr<DisplayStreamHandle>, CaptureFailure>> WindowCapture::openDisplayStream() {
  auto self = shared_from_this();
  Rect window;
  {
    Lock lock(lock_);
    window = windowFrame_;
  }
  const bool covered = dependencies_.isFullyCovered(windowID_, window);

  if (dependencies_.makeDisplayStream) {
    auto opened = co_await dependencies_.makeDisplayStream(window);
    if (!opened) co_return make_unexpected(opened.error());
    Result<desktop::StreamConfiguration, CaptureFailure> configuration;
    {
      Lock lock(lock_);
      displayFrame_ = opened->displayFrame;
      scale_ = opened->scale;
      isCovered_ = covered;
      requestedRegion_ = subscribersUnionLocked();
      configuration = makeConfigurationLocked();
    }
    if (!configuration) {
      // The stream is already running and nobody will hold it: stop it rather than leave it open
      // (the subscribers may all have left while it opened).
      co_await opened->handle->stopCapture();
      co_return make_unexpected(configuration.error());
    }
    co_return std::move(opened->handle);
  }

  auto filter = co_await makeFilter();
  if (!filter) co_return make_unexpected(filter.error());
  Result<desktop::StreamConfiguration, CaptureFailure> configuration;
  {
    Lock lock(lock_);
    scale_ = filter->pointPixelScale;
    isCovered_ = covered;
    requestedRegion_ = subscribersUnionLocked();
    configuration = makeConfigurationLocked();
  }
  if (!configuration) co_return make_unexpected(configuration.error());

  auto* capture = services_.screenCapture;
  auto made = capture->makeStream(std::move(*filter), std::move(*configuration), weak_from_this());
  if (!made) co_return make_unexpected(captureFailure(made.error()));
  auto stream = std::move(*made);
  auto added = stream->addStreamOutput(weak_from_this(), desktop::StreamOutputType::screen, sampleQueue_);
  if (!added) co_return make_unexpected(captureFailure(added.error()));
  auto started = co_await stream->startCapture();
  if (!started) co_return make_unexpected(captureFailure(started.error()));
  co_return std::make_shared<SCStreamHandle>(std::move(stream));
}

}  // namespace zelvora
