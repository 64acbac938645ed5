// The pictures of simulated display streams: what the filter lets through of the Sim's windows over
// a black display, cropped to the source rectangle and scaled to the configured size, delivered on
// the output's queue once per minimum interval of the environment's clock.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "Platform/Desktop/sim/SimCaptureState.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Desktop/sim/SimStreamInner.hpp"
#include "Platform/Runtime/RepeatingTimer.hpp"

namespace zelvora::desktop {

namespace {

using Lock = std::unique_lock<std::mutex>;
using namespace std::chrono_literals;

constexpr std::size_t kRowAlignment = 64;

// Every window in front of the given one that hides what lies behind it.
bool isCoveredLocked(const detail::SimState& state, const detail::SimWindow& window) {
  std::vector<const detail::SimWindow*> ordered;
  for (const auto& candidate : state.windows) ordered.push_back(&candidate);
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->layer > b->layer; });
  std::vector<Rect> covers;
  for (const auto* candidate : ordered) {
    if (candidate == &window) break;
    if (candidate->layer == 0 && candidate->alpha > 0.01 && state.isOnScreen(*candidate)) covers.push_back(candidate->bounds);
  }
  const Rect& frame = window.bounds;
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      const Point point{frame.minX() + 1 + (frame.width() - 2) * i / 6, frame.minY() + 1 + (frame.height() - 2) * j / 6};
      if (std::none_of(covers.begin(), covers.end(), [&](const Rect& r) { return r.contains(point); })) return false;
    }
  }
  return true;
}

// Premultiplied "source over destination".
void blend(const std::uint8_t* source, std::uint8_t* destination) {
  const unsigned alpha = source[3];
  if (alpha == 255) {
    std::copy(source, source + 4, destination);
    return;
  }
  for (int channel = 0; channel < 4; ++channel) {
    destination[channel] = static_cast<std::uint8_t>(source[channel] + destination[channel] * (255 - alpha) / 255);
  }
}

struct Picture {
  std::shared_ptr<PixelImage> surface;
  Rect sourceRect;  // display-relative
  Point displayOrigin;
};

// Composes the picture a stream of `filter` and `configuration` shows now; nothing for an unknown display.
std::optional<Picture> compose(const detail::SimState& state, const ContentFilter& filter,
                               const StreamConfiguration& configuration, const std::set<WindowNumber>& stopsWhenCovered) {
  auto display = std::find_if(state.displays.begin(), state.displays.end(), [&](const auto& d) { return d.id == filter.display; });
  if (display == state.displays.end()) return std::nullopt;
  const Rect sourceRect = configuration.sourceRect.value_or(Rect(0, 0, display->bounds.width(), display->bounds.height()));
  int width = configuration.width;
  int height = configuration.height;
  if (width <= 0 || height <= 0) {
    width = static_cast<int>(sourceRect.width() * display->scale);
    height = static_cast<int>(sourceRect.height() * display->scale);
  }
  if (width <= 0 || height <= 0) return std::nullopt;
  const std::size_t bytesPerRow = (static_cast<std::size_t>(width) * 4 + kRowAlignment) / kRowAlignment * kRowAlignment;
  auto surface = std::make_shared<PixelImage>(width, height, bytesPerRow);
  for (int y = 0; y < height; ++y) {
    auto row = surface->row(y);
    for (int x = 0; x < width; ++x) row[x * 4 + 3] = 255;  // an opaque black display
  }

  const Rect global = sourceRect.offsetBy(display->bounds.minX(), display->bounds.minY());
  const double pointsPerPixelX = global.width() / width;
  const double pointsPerPixelY = global.height() / height;
  std::vector<const detail::SimWindow*> backToFront;
  for (const auto& window : state.windows) backToFront.push_back(&window);
  std::stable_sort(backToFront.begin(), backToFront.end(), [](const auto* a, const auto* b) { return a->layer > b->layer; });
  std::reverse(backToFront.begin(), backToFront.end());
  for (const auto* window : backToFront) {
    const auto& excluded = filter.excludedApplications;
    const auto& excepted = filter.exceptedWindows;
    if (!state.isOnScreen(*window) || window->pixels.isEmpty() || !window->bounds.intersects(global)) continue;
    if (std::find(excluded.begin(), excluded.end(), window->owner) != excluded.end()) continue;
    if (std::find(excepted.begin(), excepted.end(), window->number) != excepted.end()) continue;
    if (const auto& included = filter.includedWindows;
        included && std::find(included->begin(), included->end(), window->number) == included->end()) {
      continue;
    }
    // A window that stops drawing while hidden leaves its pixels blank.
    if (stopsWhenCovered.contains(window->number) && isCoveredLocked(state, *window)) continue;
    const auto& pixels = window->pixels;
    const double pixelsPerPointX = pixels.width() / window->bounds.width();
    const double pixelsPerPointY = pixels.height() / window->bounds.height();
    for (int y = 0; y < height; ++y) {
      const double pointY = global.minY() + (y + 0.5) * pointsPerPixelY - window->bounds.minY();
      if (pointY < 0 || pointY >= window->bounds.height()) continue;
      const auto sourceRow = pixels.row(std::min<std::size_t>(pixels.height() - 1, static_cast<std::size_t>(pointY * pixelsPerPointY)));
      auto row = surface->row(y);
      for (int x = 0; x < width; ++x) {
        const double pointX = global.minX() + (x + 0.5) * pointsPerPixelX - window->bounds.minX();
        if (pointX < 0 || pointX >= window->bounds.width()) continue;
        const auto column = std::min<std::size_t>(pixels.width() - 1, static_cast<std::size_t>(pointX * pixelsPerPointX));
        blend(&sourceRow[column * 4], &row[x * 4]);
      }
    }
  }
  return Picture{std::move(surface), sourceRect, display->bounds.origin};
}

}  // namespace

void SimDisplayStream::startFrames() {
  runtime::Duration interval{};
  std::optional<runtime::Executor> queue;
  {
    Lock lock(state_->mutex);
    interval = inner_->configuration.minimumFrameInterval;
    queue = inner_->queue;
  }
  if (!queue) return;
  if (interval <= runtime::Duration::zero()) interval = std::chrono::duration_cast<runtime::Duration>(1s) / 60;
  std::weak_ptr<SimDisplayStream> weak = weak_from_this();
  auto tick = [weak] {
    if (auto stream = weak.lock()) stream->deliverFrame();
  };
  auto timer = std::make_unique<runtime::RepeatingTimer>(*state_->env, *queue, interval, runtime::Duration::zero(),
                                                         std::move(tick));
  timer->start();
  Lock lock(state_->mutex);
  inner_->frameTimer = std::move(timer);
}

void SimDisplayStream::stopFrames() {
  std::unique_ptr<runtime::RepeatingTimer> timer;
  {
    Lock lock(state_->mutex);
    timer = std::move(inner_->frameTimer);
  }
  if (timer) timer->stop();
}

void SimDisplayStream::deliverFrame() {
  ContentFilter filter;
  std::optional<WindowFilter> windowFilter;
  StreamConfiguration configuration;
  std::weak_ptr<StreamOutput> output;
  detail::SimFrameStyle style;
  std::set<WindowNumber> stopsWhenCovered;
  {
    Lock lock(state_->mutex);
    if (!inner_->running) return;
    filter = inner_->filter;
    windowFilter = inner_->windowFilter;
    configuration = inner_->configuration;
    if (inner_->oldConfiguration && inner_->oldFramesLeft > 0) {
      configuration = *inner_->oldConfiguration;
      --inner_->oldFramesLeft;
    }
    output = inner_->output;
    style = state_->frameStyle;
    stopsWhenCovered = state_->stopsDrawingWhenCovered;
  }
  auto receiver = output.lock();
  if (!receiver) return;

  auto sample = windowFilter ? windowSample(*windowFilter, configuration, style)
                             : displaySample(filter, configuration, style, stopsWhenCovered);
  if (!sample) return;
  {
    Lock lock(state_->mutex);
    ++inner_->framesDelivered;
  }
  receiver->didOutputSampleBuffer(*this, *sample, StreamOutputType::screen);
}

std::optional<SampleBuffer> SimDisplayStream::displaySample(const ContentFilter& filter,
                                                            const StreamConfiguration& configuration,
                                                            const detail::SimFrameStyle& style,
                                                            const std::set<WindowNumber>& stopsWhenCovered) {
  std::optional<Picture> picture;
  {
    Lock lock(state_->sim->mutex_);
    picture = compose(*state_->sim->state_, filter, configuration, stopsWhenCovered);
  }
  if (!picture) return std::nullopt;

  SampleBuffer buffer;
  if (style.hasAttachments) {
    FrameInfo info;
    info.status = style.status;
    if (style.screenRect == SimScreenRectForm::displayRelative) info.screenRect = picture->sourceRect;
    if (style.screenRect == SimScreenRectForm::global) {
      info.screenRect = picture->sourceRect.offsetBy(picture->displayOrigin.x, picture->displayOrigin.y);
    }
    buffer.attachments = std::vector<FrameInfo>{info};
  }
  buffer.presentationTime = state_->env->hostNow() - style.presentationLag;
  if (style.hasImageBuffer) buffer.imageBuffer = std::make_shared<PixelBuffer>(std::move(picture->surface), style.locksFail);
  return buffer;
}

}  // namespace zelvora::desktop
