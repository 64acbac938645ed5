// SnapshotCapture: the frame pipeline every picture passes (screenshots and stage stream frames),
// and the visibility reports.
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/WindowOcclusion.hpp"

namespace zelvora {

namespace {
double unixSeconds(runtime::WallTime time) {
  return time.time_since_epoch().count() + static_cast<double>(runtime::kUnixSecondsAtWallEpoch);
}
}  // namespace

bool SnapshotCapture::acceptsFrameLocked(std::optional<std::uint64_t> streamGeneration) const {
  if (isFinished_) return false;
  if (!streamGeneration) return true;
  return stage_ == StageStreamState::streaming && stageGeneration_ == *streamGeneration;
}

bool SnapshotCapture::process(const std::uint8_t* base, std::size_t bytesPerRow, int width, int height,
                              FrameContents contents, Rect region, std::optional<Rect> windowFrame, bool isDesktopWidget,
                              std::optional<std::uint64_t> streamGeneration, CapturedFrame::Snapshotter snapshotter) {
  // A blank picture of a covered window: the source stopped drawing. A desktop widget may well be
  // blank, and is never reported so.
  if (!isDesktopWidget && windowFrame && WindowOcclusion::isBlank(base, bytesPerRow, width, height) &&
      dependencies_.isFullyCovered(windowID_, *windowFrame)) {
    setVisibility(SourceVisibility::notDrawing);
    return true;
  }

  bool onAnotherSpace = false;
  {
    Lock lock(lock_);
    onAnotherSpace = isOnAnotherSpace_;
  }
  setVisibility(onAnotherSpace ? SourceVisibility::onAnotherSpace : SourceVisibility::visible);

  {
    Lock lock(lock_);
    if (!acceptsFrameLocked(streamGeneration)) return true;
  }

  std::optional<std::vector<Rect>> changes;
  {
    std::lock_guard lock(diffLock_);
    if (!(diffRegion_ == region)) {
      diff_.previous.clear();
      diffRegion_ = region;
    }
    changes = diff_.update(base, bytesPerRow, width, height);
  }
  if (changes && changes->empty()) return true;

  double pixelScale = region.width() > 0 ? width / region.width() : 1;
  if (!(pixelScale > 0)) pixelScale = 1;
  std::optional<std::vector<Rect>> changedRects;
  if (changes) changedRects = TileDiff::windowRects(*changes, region, pixelScale);

  const auto now = dependencies_.wallNow();
  std::optional<CapturedFrame> frame;
  Sinks sinks;
  {
    Lock lock(lock_);
    if (!acceptsFrameLocked(streamGeneration)) return true;
    if (changedRects) lastChangeAt_ = now;
    frame.emplace(std::move(contents), Size{static_cast<double>(width), static_cast<double>(height)}, std::nullopt,
                  region, unixSeconds(now), std::move(changedRects), std::move(snapshotter));
    lastFrame_ = *frame;
    sinks = sinksLocked();
  }
  for (const auto& sink : sinks) sink.frames.send(*frame);
  return true;
}

void SnapshotCapture::setVisibility(SourceVisibility value) {
  Sinks sinks;
  {
    Lock lock(lock_);
    if (visibility_ == value) return;
    visibility_ = value;
    sinks = sinksLocked();
  }
  for (const auto& sink : sinks) sink.visibility.send(value);
}

}  // namespace zelvora
