// WindowCapture: the display stream's callbacks and the intake of its frames.
#include <chrono>

#include "PinCore/Geometry.hpp"
#include "PinSkyLight/FrameSnapshot.hpp"
#include "PinSystem/CaptureRegions.hpp"
#include "PinSystem/WindowCapture.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

namespace {

using namespace std::chrono_literals;

constexpr double kGeometryTolerance = 2.0;
constexpr runtime::Duration kOldestUsableFrame = 120ms;
constexpr runtime::Duration kLongestFrameAge = 60s;

double unixSeconds(runtime::WallTime time) {
  return time.time_since_epoch().count() + static_cast<double>(runtime::kUnixSecondsAtWallEpoch);
}

}  // namespace

void WindowCapture::didOutputSampleBuffer(desktop::DisplayStream& stream, const desktop::SampleBuffer& buffer,
                                          desktop::StreamOutputType type) {
  if (type != desktop::StreamOutputType::screen) return;
  if (!buffer.attachments || buffer.attachments->empty()) return;
  const auto& info = buffer.attachments->front();
  if (!info.status || *info.status != desktop::FrameStatus::complete) return;
  if (!buffer.imageBuffer) return;

  const auto now = dependencies_.now();
  const auto capturedAt = frameCaptureInstant(buffer.presentationTime, services_.env->hostNow(), now);
  const desktop::DisplayStream* source = &stream;
  const auto matches = [source](const DisplayStreamHandle& handle) { return handle.wraps(*source); };
  const desktop::PixelBuffer& pixels = *buffer.imageBuffer;
  const auto access = [&pixels](const FrameBody& body) {
    const std::uint8_t* base = pixels.lockReadOnly();
    const auto surface = [&pixels] { return pixels.surface(); };
    const auto outcome = body(base, pixels.bytesPerRow(), static_cast<int>(pixels.width()),
                              static_cast<int>(pixels.height()), surface);
    if (base != nullptr) pixels.unlockReadOnly();
    return outcome;
  };
  if (processDisplayFrame(info.screenRect, capturedAt, matches, access) == DisplayFrameOutcome::needsWindowSnapshots) {
    auto self = shared_from_this();
    runtime::TaskBody body = [self]() -> runtime::Async<void> { co_await self->enterWindowSnapshotsMode(); };
    runtime::spawn(*services_.env, services_.env->concurrent(), "WindowCapture.exposed", std::move(body));
  }
}

void WindowCapture::didStopWithError(desktop::DisplayStream& stopped, desktop::ScreenCaptureError) {
  {
    Lock lock(lock_);
    // Only the current stream ends the engine; a late report of an older one is ignored.
    if (!stream_ || !stream_->wraps(stopped)) return;
  }
  auto self = shared_from_this();
  runtime::TaskBody end = [self]() -> runtime::Async<void> { co_await self->stop(); };
  runtime::spawn(*services_.env, services_.env->concurrent(), "WindowCapture.streamStopped", std::move(end));
}

std::optional<runtime::Instant> WindowCapture::frameCaptureInstant(std::optional<runtime::HostTime> presentedAt,
                                                                  runtime::HostTime hostNow, runtime::Instant now) {
  if (!presentedAt) return std::nullopt;
  // A presentation time so far from the host clock that the age does not fit cannot date a frame.
  runtime::Duration::rep ticks = 0;
  if (__builtin_sub_overflow(hostNow.time_since_epoch().count(), presentedAt->time_since_epoch().count(), &ticks)) {
    return std::nullopt;
  }
  const runtime::Duration age{ticks};
  if (age <= runtime::Duration::zero()) return now;
  return now - std::min<runtime::Duration>(age, kLongestFrameAge);
}

std::optional<Rect> WindowCapture::regionLocked(const std::optional<Rect>& screenRect) const {
  if (!screenRect) {
    if (recentGeometry_.empty()) return std::nullopt;
    return recentGeometry_.back().region;
  }
  // Frames made under an older configuration still arrive after a change: they show its region.
  for (auto entry = recentGeometry_.rbegin(); entry != recentGeometry_.rend(); ++entry) {
    const Rect global = entry->sourceRect.offsetBy(entry->displayOrigin.x, entry->displayOrigin.y);
    if (Geometry::nearlyEqual(entry->sourceRect, *screenRect, kGeometryTolerance) ||
        Geometry::nearlyEqual(global, *screenRect, kGeometryTolerance)) {
      return entry->region;
    }
  }
  return std::nullopt;
}

WindowCapture::DisplayFrameOutcome WindowCapture::processDisplayFrame(
    std::optional<Rect> screenRect, std::optional<runtime::Instant> capturedAt,
    const std::function<bool(const DisplayStreamHandle&)>& matchesActiveStream,
    const std::function<DisplayFrameOutcome(const FrameBody&)>& accessPixels) {
  std::shared_ptr<DisplayStreamHandle> active;
  std::optional<Rect> region;
  bool covered = false;
  SourceVisibility seen = SourceVisibility::visible;
  bool snapshots = false;
  Rect frameOfWindow;
  std::uint64_t generation = 0;
  runtime::Instant safeSince;
  std::optional<runtime::Instant> lastUnsafe;
  bool hasSubscribers = false;
  {
    Lock lock(lock_);
    active = stream_;
    region = regionLocked(screenRect);
    covered = isCovered_;
    seen = visibility_;
    snapshots = usingWindowSnapshots_;
    frameOfWindow = windowFrame_;
    generation = streamGeneration_;
    safeSince = displayStreamSafeSince_;
    lastUnsafe = lastUnsafeAt_;
    hasSubscribers = !subscribers_.empty();
  }
  if (snapshots || seen == SourceVisibility::hidden || !hasSubscribers || !active || !matchesActiveStream(*active) ||
      !region) {
    return DisplayFrameOutcome::dropped;
  }

  const auto now = dependencies_.now();
  const auto exposure = dependencies_.sameProcessExposure(windowID_, sourcePID_, detail::onScreenRect(*region, frameOfWindow));
  if (exposure != SameProcessExposure::clear) {
    {
      Lock lock(lock_);
      lastUnsafeAt_ = now;
    }
    diff_.previous.clear();
    diffRegion_ = Rect::null();
    return DisplayFrameOutcome::needsWindowSnapshots;
  }
  if (!capturedAt || *capturedAt < safeSince || (lastUnsafe && !(*lastUnsafe < *capturedAt)) ||
      now - *capturedAt > kOldestUsableFrame) {
    return DisplayFrameOutcome::dropped;
  }

  const Rect shown = *region;
  const auto body = [&](const std::uint8_t* base, std::size_t bytesPerRow, int width, int height,
                        const std::function<std::shared_ptr<const PixelImage>()>& surfaceOf) {
    return takeFrame(base, bytesPerRow, width, height, surfaceOf, FrameContext{shown, covered, seen, generation, active});
  };
  return accessPixels(body);
}

WindowCapture::DisplayFrameOutcome WindowCapture::takeFrame(const std::uint8_t* base, std::size_t bytesPerRow, int width,
                                                            int height,
                                                            const std::function<std::shared_ptr<const PixelImage>()>& surfaceOf,
                                                            const FrameContext& context) {
  if (diffStreamGeneration_ != context.generation) {
    diff_.previous.clear();
    diffRegion_ = Rect::null();
    diffStreamGeneration_ = context.generation;
  }
  if (context.covered && base != nullptr && WindowOcclusion::isBlank(base, bytesPerRow, width, height)) {
    bool changed = false;
    {
      Lock lock(lock_);
      changed = setVisibilityLocked(SourceVisibility::notDrawing);
    }
    if (changed) broadcast(SourceVisibility::notDrawing);
    return DisplayFrameOutcome::dropped;
  }
  if (!(diffRegion_ == context.region)) {
    diff_.previous.clear();
    diffRegion_ = context.region;
  }
  std::optional<std::vector<Rect>> changes;
  if (base != nullptr) changes = diff_.update(base, bytesPerRow, width, height);
  if (context.visibility == SourceVisibility::notDrawing) {
    bool changed = false;
    {
      Lock lock(lock_);
      changed = setVisibilityLocked(SourceVisibility::visible);
    }
    if (changed) broadcast(SourceVisibility::visible);
  }
  if (changes && changes->empty() && context.visibility == SourceVisibility::visible) return DisplayFrameOutcome::dropped;

  const double pixelScale = context.region.width() > 0 ? width / context.region.width() : 1;
  std::optional<std::vector<Rect>> changedRects;
  if (changes) changedRects = TileDiff::windowRects(*changes, context.region, pixelScale);
  auto surface = surfaceOf();
  if (!surface) return DisplayFrameOutcome::dropped;

  // The frame keeps the surface itself; pictures are cut from it only when somebody asks.
  auto snapshotter = FrameSnapshot::snapshotter(surface);
  CapturedFrame frame(FrameContents::surface(std::move(surface)), Size{double(width), double(height)}, std::nullopt,
                      context.region, unixSeconds(services_.env->wallNow()), std::move(changedRects),
                      std::move(snapshotter));
  Sinks sinks;
  {
    Lock lock(lock_);
    if (!isFinished_ && !usingWindowSnapshots_ && streamGeneration_ == context.generation && stream_ == context.active) {
      firstFrameState_ = FirstFrameState::delivered;
      lastFrame_ = frame;
      sinks = sinksLocked();
    }
  }
  for (const auto& sink : sinks) sink.frames.send(frame);
  return DisplayFrameOutcome::delivered;
}

}  // namespace zelvora
