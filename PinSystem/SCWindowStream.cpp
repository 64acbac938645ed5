// The stage window stream: opening it over the capture service, keeping a short history of the
// configurations so that frames made under an older one still name the region they show, mapping
// the frame's changed rectangles from buffer pixels to window points, and ending it exactly once,
// whether the owner or the system ends it.
#include "PinSystem/SCWindowStream.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

namespace {

using Lock = std::unique_lock<std::mutex>;

// The output pixels for `points` at `scale`: truncated toward zero, at least 1. Sizes beyond what
// a configuration can carry are held at its limit instead of overflowing.
std::int64_t pixelsFor(double points, double scale) {
  const double pixels = std::trunc(points * scale);
  if (!(pixels >= 1)) return 1;
  constexpr double limit = static_cast<double>(std::numeric_limits<int>::max());
  return pixels >= limit ? std::numeric_limits<int>::max() : static_cast<std::int64_t>(pixels);
}

// The frame's changed rectangles in window points; none when the attachment is missing or is not
// an array of dictionaries; dictionaries that do not read as a rectangle are skipped.
std::optional<std::vector<Rect>> dirtyRectsIn(const desktop::FrameInfo& info, const Rect& region, double ppp) {
  if (!info.dirtyRects) return std::nullopt;
  const auto* array = std::get_if<desktop::DirtyRectArray>(&*info.dirtyRects);
  if (array == nullptr) return std::nullopt;
  std::vector<Rect> mapped;
  mapped.reserve(array->size());
  for (const auto& entry : *array) {
    if (!entry) continue;
    mapped.emplace_back(region.minX() + entry->minX() / ppp, region.minY() + entry->minY() / ppp,
                        entry->width() / ppp, entry->height() / ppp);
  }
  return mapped;
}

}  // namespace

SCWindowStream::SCWindowStream(PrivateTag, runtime::Env& env, foundation::Logger log, runtime::Duration frameInterval,
                               WindowStreamEventHandler onEvent)
    : frameInterval_(frameInterval),
      onEvent_(std::move(onEvent)),
      queue_(env.makeSerial("zelvora.stage-stream")),
      log_(std::move(log)) {}

runtime::Async<Result<std::shared_ptr<SCWindowStream>, WindowStreamFailure>> SCWindowStream::start(
    CaptureServices services, std::uint32_t windowID, Rect region, runtime::Duration frameInterval,
    WindowStreamEventHandler onEvent) {
  using Failure = WindowStreamFailure;
  auto& capture = *services.screenCapture;
  // A staged window is on no real screen, so off-screen windows are read too.
  const desktop::ShareableContentOptions everyWindow{.excludeDesktopWindows = false, .onScreenWindowsOnly = false};
  auto content = co_await capture.shareableContent(everyWindow);
  if (!content) co_return make_unexpected(Failure{content.error()});
  const auto& windows = content->windows;
  const auto found = std::find_if(windows.begin(), windows.end(),
                                  [&](const desktop::ShareableWindow& window) { return window.windowID == windowID; });
  if (found == windows.end()) co_return make_unexpected(Failure{WindowStreamError::windowNotFound});
  auto filter = capture.makeWindowFilter(*found);
  if (!filter) co_return make_unexpected(Failure{filter.error()});

  auto self = std::make_shared<SCWindowStream>(PrivateTag{}, *services.env, services.log, frameInterval,
                                               std::move(onEvent));
  {
    Lock lock(self->lock_);
    self->scale_ = filter->pointPixelScale;
  }
  auto configuration = self->makeConfiguration(region);
  auto made = capture.makeWindowStream(*filter, std::move(configuration), self->weak_from_this());
  if (!made) co_return make_unexpected(Failure{made.error()});
  auto stream = std::move(*made);
  if (auto added = stream->addStreamOutput(self->weak_from_this(), desktop::StreamOutputType::screen, self->queue_);
      !added) {
    co_return make_unexpected(Failure{added.error()});
  }
  {
    Lock lock(self->lock_);
    self->stream_ = stream;
  }
  auto started = co_await stream->startCapture();
  if (!started) {
    Lock lock(self->lock_);
    self->isStopped_ = true;
    self->stream_.reset();
    co_return make_unexpected(Failure{started.error()});
  }
  co_return self;
}

desktop::StreamConfiguration SCWindowStream::makeConfiguration(Rect region) {
  Lock lock(lock_);
  const Geometry geometry{region, pixelsFor(region.width(), scale_), pixelsFor(region.height(), scale_)};
  geometry_.push_back(geometry);
  if (geometry_.size() > kGeometryHistory) geometry_.pop_front();
  lock.unlock();

  desktop::StreamConfiguration configuration;
  configuration.minimumFrameInterval = frameInterval_;
  configuration.sourceRect = region;
  configuration.width = static_cast<int>(geometry.pixelWidth);
  configuration.height = static_cast<int>(geometry.pixelHeight);
  configuration.pixelFormat = desktop::PixelFormat::bgra;
  configuration.showsCursor = false;
  configuration.ignoresShadowsOfSingleWindow = true;
  configuration.queueDepth = 3;
  return configuration;
}

runtime::Async<Result<void, WindowStreamFailure>> SCWindowStream::update(Rect region) {
  auto configuration = makeConfiguration(region);
  std::shared_ptr<desktop::DisplayStream> stream;
  {
    Lock lock(lock_);
    if (isStopped_ || !stream_) co_return Result<void, WindowStreamFailure>();
    stream = stream_;
  }
  auto applied = co_await stream->updateConfiguration(std::move(configuration));
  if (!applied) co_return make_unexpected(WindowStreamFailure{applied.error()});
  co_return Result<void, WindowStreamFailure>();
}

runtime::Async<void> SCWindowStream::stop() {
  std::shared_ptr<desktop::DisplayStream> stream;
  {
    Lock lock(lock_);
    if (isStopped_) co_return;
    isStopped_ = true;
    stream = std::exchange(stream_, nullptr);
  }
  if (!stream) co_return;
  // Whatever the service answers, the stream is over for us.
  (void)co_await stream->stopCapture();
  // A sample handler may already be running or queued: once the queue has run everything before
  // this point, none runs, and later ones see the stream stopped.
  co_await runtime::drain(queue_);
}

std::optional<Rect> SCWindowStream::regionForFrame(std::int64_t width, std::int64_t height) {
  Lock lock(lock_);
  if (isStopped_ || geometry_.empty()) return std::nullopt;
  for (auto it = geometry_.rbegin(); it != geometry_.rend(); ++it) {
    if (it->pixelWidth == width && it->pixelHeight == height) return it->region;
  }
  return geometry_.back().region;
}

void SCWindowStream::didOutputSampleBuffer(desktop::DisplayStream&, const desktop::SampleBuffer& buffer,
                                           desktop::StreamOutputType type) {
  if (type != desktop::StreamOutputType::screen) return;
  if (!buffer.attachments || buffer.attachments->empty()) return;
  const desktop::FrameInfo& info = buffer.attachments->front();
  if (!info.status) return;

  const auto* pixelBuffer = buffer.imageBuffer.get();
  const auto width = static_cast<std::int64_t>(pixelBuffer ? pixelBuffer->width() : 0);
  const auto height = static_cast<std::int64_t>(pixelBuffer ? pixelBuffer->height() : 0);
  const auto region = regionForFrame(width, height);
  if (!region) return;

  if (*info.status != desktop::FrameStatus::complete || pixelBuffer == nullptr || !pixelBuffer->surface()) {
    const WindowStreamEvent incomplete = WindowStreamSample{.isComplete = false, .region = *region};
    onEvent_(incomplete);
    return;
  }

  const double ppp = region->width() > 0 ? static_cast<double>(width) / region->width() : 1.0;
  auto dirtyRects = dirtyRectsIn(info, *region, ppp);
  const std::uint8_t* base = pixelBuffer->lockReadOnly();
  if (base == nullptr) {
    pixelBuffer->unlockReadOnly();
    return;
  }
  WindowStreamSample::Pixels pixels{.base = base,
                                    .bytesPerRow = static_cast<std::int64_t>(pixelBuffer->bytesPerRow()),
                                    .width = width,
                                    .height = height,
                                    .contents = pixelBuffer->surface()};
  const WindowStreamEvent complete = WindowStreamSample{
      .isComplete = true, .region = *region, .dirtyRects = std::move(dirtyRects), .pixels = std::move(pixels)};
  onEvent_(complete);
  pixelBuffer->unlockReadOnly();
}

void SCWindowStream::didStopWithError(desktop::DisplayStream&, desktop::ScreenCaptureError error) {
  std::shared_ptr<desktop::DisplayStream> ended;
  {
    Lock lock(lock_);
    if (isStopped_) return;
    isStopped_ = true;
    ended = std::exchange(stream_, nullptr);
  }
  log_.error("虚拟屏窗口流被系统停止：" + describe(WindowStreamFailure{error}));
  onEvent_(WindowStreamEvent{WindowStreamStopped{}});
}

std::deque<SCWindowStream::Geometry> SCWindowStream::geometryHistory() const {
  Lock lock(lock_);
  return geometry_;
}

}  // namespace zelvora
