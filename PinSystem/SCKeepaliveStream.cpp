#include "PinSystem/SCKeepaliveStream.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

namespace {

using StartResult = Result<std::shared_ptr<SCKeepaliveStream>, KeepaliveStreamFailure>;

// The main display when the content lists it, else the first display listed.
std::optional<desktop::ShareableDisplay> chooseDisplay(const std::vector<desktop::ShareableDisplay>& displays,
                                                       desktop::Displays* registry) {
  if (displays.empty()) return std::nullopt;
  if (registry != nullptr) {
    const auto main = registry->mainDisplay();
    auto found = std::find_if(displays.begin(), displays.end(), [main](const auto& d) { return d.displayID == main; });
    if (found != displays.end()) return *found;
  }
  return displays.front();
}

desktop::StreamConfiguration keepaliveConfiguration() {
  desktop::StreamConfiguration configuration;
  configuration.minimumFrameInterval = SCKeepaliveStream::frameInterval;
  configuration.sourceRect = Rect(0, 0, 2, 2);
  configuration.width = 2;
  configuration.height = 2;
  configuration.pixelFormat = desktop::PixelFormat::bgra;
  configuration.showsCursor = false;
  configuration.queueDepth = 1;
  return configuration;
}

}  // namespace

SCKeepaliveStream::SCKeepaliveStream(runtime::Env& env, foundation::Logger log, std::function<void()> onUnexpectedStop)
    : onUnexpectedStop_(std::move(onUnexpectedStop)), log_(std::move(log)), queue_(env.makeSerial(queueLabel)) {}

runtime::Async<StartResult> SCKeepaliveStream::start(CaptureServices services, std::function<void()> onUnexpectedStop) {
  auto& capture = *services.screenCapture;
  const desktop::ShareableContentOptions options{.excludeDesktopWindows = true, .onScreenWindowsOnly = false};
  auto reading = capture.shareableContent(options);
  auto content = co_await std::move(reading);
  if (!content) co_return make_unexpected(KeepaliveStreamFailure(content.error()));

  const auto display = chooseDisplay(content->displays, services.displays);
  if (!display) co_return make_unexpected(KeepaliveStreamFailure(KeepaliveStreamError::displayNotFound));
  auto filter = capture.makeDisplayFilterIncluding(*display, {});
  if (!filter) co_return make_unexpected(KeepaliveStreamFailure(filter.error()));

  std::shared_ptr<SCKeepaliveStream> self(new SCKeepaliveStream(*services.env, services.log, std::move(onUnexpectedStop)));
  auto made = capture.makeStream(std::move(*filter), keepaliveConfiguration(), self);
  if (!made) co_return make_unexpected(KeepaliveStreamFailure(made.error()));
  auto stream = std::move(*made);
  if (auto added = stream->addStreamOutput(self, desktop::StreamOutputType::screen, self->queue_); !added) {
    co_return make_unexpected(KeepaliveStreamFailure(added.error()));
  }

  {
    std::lock_guard lock(self->lock_);
    self->stream_ = stream;
  }
  auto starting = stream->startCapture();
  auto started = co_await std::move(starting);
  std::optional<KeepaliveStreamFailure> failure;
  {
    std::lock_guard lock(self->lock_);
    if (!started) {
      failure = KeepaliveStreamFailure(started.error());
    } else if (self->isStopped_) {
      // The system stopped the stream while it was starting: nothing is open, and a start reported
      // as a success would leave the keepalive holding a dead stream it never reopens.
      failure = KeepaliveStreamFailure(desktop::ScreenCaptureError::stoppedBySystem);
    }
    if (failure) {
      self->isStopped_ = true;
      self->stream_.reset();
    }
  }
  if (failure) co_return make_unexpected(std::move(*failure));
  co_return self;
}

runtime::Async<void> SCKeepaliveStream::stop() {
  auto self = shared_from_this();
  std::shared_ptr<desktop::DisplayStream> stream;
  {
    std::lock_guard lock(lock_);
    if (isStopped_) co_return;
    isStopped_ = true;
    stream = std::move(stream_);
  }
  if (!stream) co_return;
  // A failed stop leaves the object stopped all the same.
  auto stopping = stream->stopCapture();
  (void)co_await std::move(stopping);
  // No sample handler may still be running once stop() has returned.
  co_await runtime::drain(queue_);
}

void SCKeepaliveStream::didOutputSampleBuffer(desktop::DisplayStream&, const desktop::SampleBuffer&,
                                              desktop::StreamOutputType) {
  // The stream exists to be open, not to be looked at.
}

void SCKeepaliveStream::didStopWithError(desktop::DisplayStream&, desktop::ScreenCaptureError error) {
  std::shared_ptr<desktop::DisplayStream> stopped;
  {
    std::lock_guard lock(lock_);
    if (isStopped_) return;
    isStopped_ = true;
    stopped = std::move(stream_);
  }
  log_.error("录屏归属保活流被系统停止：" + describeKeepaliveFailure(KeepaliveStreamFailure(error)));
  if (onUnexpectedStop_) onUnexpectedStop_();
}

bool SCKeepaliveStream::isStopped() const {
  std::lock_guard lock(lock_);
  return isStopped_;
}

}  // namespace zelvora
