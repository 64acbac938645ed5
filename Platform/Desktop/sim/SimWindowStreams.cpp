// Window streams of the simulated desktop: one window's own pixels wherever the window stands
// (covered, on an off-screen display or on none), cut to the configured rectangle of window points
// and scaled to the configured pixel size, with the rectangles that changed since the stream's
// previous complete frame. The frame clock and the old-configuration frames are the display
// streams' (SimScreenCaptureFrames.cpp).
#include <algorithm>
#include <cstring>

#include "Platform/Desktop/sim/SimCaptureState.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Desktop/sim/SimStreamInner.hpp"

namespace zelvora::desktop {

namespace {

using Lock = std::unique_lock<std::mutex>;

// Rows padded like a real capture surface, so that consumers honour bytesPerRow.
constexpr std::size_t kRowAlignment = 64;

std::size_t paddedBytesPerRow(int width) {
  return (static_cast<std::size_t>(width) * 4 + kRowAlignment) / kRowAlignment * kRowAlignment;
}

bool samePixel(const PixelImage& a, const PixelImage& b, std::size_t x, std::size_t y) {
  return std::memcmp(&a.row(y)[x * 4], &b.row(y)[x * 4], 4) == 0;
}

// The bounding box, in pixels, of what differs between two pictures: everything when their sizes
// differ or there is no earlier one, nothing when they are equal.
std::optional<Rect> changedBounds(const PixelImage* before, const PixelImage& after) {
  if (before == nullptr || before->width() != after.width() || before->height() != after.height()) {
    return after.bounds();
  }
  const std::size_t rowBytes = after.width() * 4;
  std::optional<std::size_t> top;
  std::size_t bottom = 0;
  for (std::size_t y = 0; y < after.height(); ++y) {
    if (std::memcmp(before->row(y).data(), after.row(y).data(), rowBytes) == 0) continue;
    if (!top) top = y;
    bottom = y;
  }
  if (!top) return std::nullopt;
  std::size_t left = after.width();
  std::size_t right = 0;
  for (std::size_t y = *top; y <= bottom; ++y) {
    for (std::size_t x = 0; x < after.width(); ++x) {
      if (samePixel(*before, after, x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return Rect(static_cast<double>(left), static_cast<double>(*top), static_cast<double>(right - left + 1),
              static_cast<double>(bottom - *top + 1));
}

}  // namespace

std::optional<SampleBuffer> SimDisplayStream::windowSample(const WindowFilter& filter,
                                                           const StreamConfiguration& configuration,
                                                           const detail::SimFrameStyle& style) {
  SimDirtyRectsForm form = SimDirtyRectsForm::fromDrawing;
  DirtyRectArray given;
  std::shared_ptr<const PixelImage> previous;
  {
    Lock lock(state_->mutex);
    form = state_->dirtyRectsForm;
    given = state_->givenDirtyRects;
    previous = inner_->lastPicture;
  }

  std::optional<PixelImage> rendered;
  {
    Lock lock(state_->sim->mutex_);
    const auto& model = *state_->sim->state_;
    const auto* window = model.window(filter.windowID);
    if (window == nullptr) return std::nullopt;
    const Rect source =
        configuration.sourceRect.value_or(Rect(0, 0, window->bounds.width(), window->bounds.height()));
    int width = configuration.width;
    int height = configuration.height;
    if (width <= 0 || height <= 0) {
      width = static_cast<int>(source.width() * filter.pointPixelScale);
      height = static_cast<int>(source.height() * filter.pointPixelScale);
    }
    rendered = detail::renderWindowPictureLocked(model, filter.windowID, source, width, height,
                                                 paddedBytesPerRow(width));
  }
  if (!rendered) return std::nullopt;
  auto picture = std::make_shared<const PixelImage>(std::move(*rendered));

  SampleBuffer buffer;
  const bool complete = style.status == FrameStatus::complete;
  if (style.hasAttachments) {
    FrameInfo info;
    info.status = style.status;
    if (complete) {
      switch (form) {
        case SimDirtyRectsForm::fromDrawing: {
          DirtyRectArray changed;
          if (auto bounds = changedBounds(previous.get(), *picture)) changed.push_back(*bounds);
          info.dirtyRects = std::move(changed);
          break;
        }
        case SimDirtyRectsForm::absent:
          break;
        case SimDirtyRectsForm::empty:
          info.dirtyRects = DirtyRectArray{};
          break;
        case SimDirtyRectsForm::unreadable:
          info.dirtyRects = UnreadableDirtyRects{};
          break;
        case SimDirtyRectsForm::given:
          info.dirtyRects = given;
          break;
      }
    }
    buffer.attachments = std::vector<FrameInfo>{info};
  }
  buffer.presentationTime = state_->env->hostNow() - style.presentationLag;
  if (style.hasImageBuffer) buffer.imageBuffer = std::make_shared<PixelBuffer>(picture, style.locksFail);
  if (complete) {
    Lock lock(state_->mutex);
    inner_->lastPicture = std::move(picture);
  }
  return buffer;
}

void SimScreenCapture::setDirtyRects(SimDirtyRectsForm form, DirtyRectArray given) {
  Lock lock(state_->mutex);
  state_->dirtyRectsForm = form;
  state_->givenDirtyRects = std::move(given);
}

Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> SimScreenCapture::makeWindowStream(
    WindowFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) {
  {
    Lock lock(sim_.mutex_);
    if (sim_.state_->window(filter.windowID) == nullptr) return make_unexpected(ScreenCaptureError::invalidParameters);
  }
  auto stream = std::make_shared<SimDisplayStream>(state_, filter, std::move(configuration), std::move(delegate));
  Lock lock(state_->mutex);
  state_->streams.push_back(stream);
  return std::shared_ptr<DisplayStream>(stream);
}

}  // namespace zelvora::desktop
