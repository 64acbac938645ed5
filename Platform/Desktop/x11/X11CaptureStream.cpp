#include "Platform/Desktop/x11/X11CaptureStream.hpp"

#include <algorithm>
#include <asio/post.hpp>
#include <chrono>
#include <cmath>

#include "Platform/Desktop/x11/X11Pictures.hpp"

namespace zelvora::desktop::x11 {

namespace {

using Lock = std::lock_guard<std::mutex>;
using namespace std::chrono_literals;

// Beyond this many changed rectangles between two frames, their union stands for them.
constexpr std::size_t kMostChangedRects = 32;

runtime::Duration frameInterval(const StreamConfiguration& configuration) {
  if (configuration.minimumFrameInterval > runtime::Duration::zero()) return configuration.minimumFrameInterval;
  return std::chrono::duration_cast<runtime::Duration>(1s) / 60;
}

bool isUsable(const StreamConfiguration& configuration) {
  if (configuration.width < 0 || configuration.height < 0) return false;
  return !configuration.sourceRect || isPicturable(*configuration.sourceRect);
}

// The picture size: as configured, else the source rectangle's (one pixel a point on X11).
std::pair<std::size_t, std::size_t> pictureSize(const StreamConfiguration& configuration, const Rect& source) {
  if (configuration.width > 0 && configuration.height > 0) {
    return {static_cast<std::size_t>(configuration.width), static_cast<std::size_t>(configuration.height)};
  }
  return {static_cast<std::size_t>(std::max(1.0, std::trunc(source.width()))),
          static_cast<std::size_t>(std::max(1.0, std::trunc(source.height())))};
}

// The changed rectangles (window pixels) as parts of a picture of `source` at `width` x `height`.
DirtyRectArray inPicture(const std::vector<Rect>& changed, const Rect& source, std::size_t width, std::size_t height) {
  const double scaleX = static_cast<double>(width) / source.width();
  const double scaleY = static_cast<double>(height) / source.height();
  const Rect bounds(0, 0, static_cast<double>(width), static_cast<double>(height));
  DirtyRectArray rects;
  for (const auto& rect : changed) {
    const Rect scaled((rect.minX() - source.minX()) * scaleX, (rect.minY() - source.minY()) * scaleY, rect.width() * scaleX,
                      rect.height() * scaleY);
    const Rect shown = scaled.integral().intersection(bounds);
    if (!shown.isNull() && !shown.isEmpty()) rects.emplace_back(shown);
  }
  return rects;
}

}  // namespace

Result<FilterView, ScreenCaptureError> shownWindow(X11Desktop& desktop, const ContentFilter& filter) {
  if (filter.includedWindows) {
    const auto& included = *filter.includedWindows;
    if (included.empty()) return FilterView{std::nullopt, true};
    if (included.size() != 1) return make_unexpected(ScreenCaptureError::invalidParameters);
    const auto leftOut = numbersLeftOut(desktop);
    if (std::find(leftOut.begin(), leftOut.end(), included.front()) != leftOut.end()) return FilterView{std::nullopt, true};
    return FilterView{included.front(), false};
  }
  if (filter.excludedApplications.empty() && filter.exceptedWindows.empty()) return FilterView{};
  const auto entries = desktop.copyWindowList(WindowListOption::excludeDesktopElements, 0);
  if (!entries) return make_unexpected(ScreenCaptureError::failed);
  const auto& excluded = filter.excludedApplications;
  const auto& excepted = filter.exceptedWindows;
  const auto leftOut = numbersLeftOut(desktop);
  std::vector<WindowNumber> shown;
  for (const auto& entry : *entries) {
    // A window of no known process cannot be pictured alone; none is shown.
    const auto number = capturedNumber(entry);
    if (!number || !entry.ownerPID) continue;
    if (std::find(excluded.begin(), excluded.end(), *entry.ownerPID) != excluded.end()) continue;
    if (std::find(excepted.begin(), excepted.end(), *number) != excepted.end()) continue;
    if (std::find(leftOut.begin(), leftOut.end(), *number) != leftOut.end()) continue;
    shown.push_back(*number);
  }
  if (shown.size() != 1) return make_unexpected(ScreenCaptureError::invalidParameters);
  return FilterView{shown.front(), false};
}

std::optional<WindowNumber> capturedNumber(const WindowListEntry& entry) {
  if (!entry.number || *entry.number <= 0 || *entry.number > 0xFFFFFFFF) return std::nullopt;
  return static_cast<WindowNumber>(*entry.number);
}

std::vector<WindowNumber> numbersLeftOut(X11Desktop& desktop) {
  std::vector<WindowNumber> numbers;
  for (const auto& entry : desktop.windowsLeftOutOfCapture()) {
    if (const auto number = capturedNumber(entry)) numbers.push_back(*number);
  }
  return numbers;
}

bool isListed(X11Desktop& desktop, WindowNumber window) {
  const WindowNumber asked[] = {window};
  const auto described = desktop.describeWindows(asked);
  return described && !described->empty();
}

struct X11CaptureStream::FrameJob {
  Target target;
  StreamConfiguration configuration;
  std::shared_ptr<StreamOutput> output;
  bool isDue = false;
  bool wholePictureChanged = false;
  std::vector<Rect> changedRects;
  std::optional<Rect> lastWindowBounds;
};

X11CaptureStream::X11CaptureStream(X11Desktop& desktop, runtime::Env& env, Target target,
                                   StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate)
    : desktop_(desktop),
      env_(env),
      target_(std::move(target)),
      configuration_(std::move(configuration)),
      delegate_(std::move(delegate)) {}

X11CaptureStream::~X11CaptureStream() { stopFrames(); }

Result<void, ScreenCaptureError> X11CaptureStream::addStreamOutput(std::weak_ptr<StreamOutput> output, StreamOutputType type,
                                                                   runtime::Executor queue) {
  // X11 has no sound to give: an audio output is taken and never called.
  if (type != StreamOutputType::screen) return {};
  Lock lock(mutex_);
  output_ = std::move(output);
  queue_ = std::move(queue);
  return {};
}

runtime::Async<Result<void, ScreenCaptureError>> X11CaptureStream::startCapture() {
  {
    Lock lock(mutex_);
    if (running_ || stopped_) co_return make_unexpected(ScreenCaptureError::failed);
    if (!isUsable(configuration_)) co_return make_unexpected(ScreenCaptureError::invalidParameters);
    running_ = true;
    wholeFrameDue_ = true;
  }
  if (!desktop_.isConnected()) {
    {
      Lock lock(mutex_);
      running_ = false;
      stopped_ = true;
    }
    co_return make_unexpected(ScreenCaptureError::failed);
  }
  startFrames();
  co_return Result<void, ScreenCaptureError>();
}

runtime::Async<Result<void, ScreenCaptureError>> X11CaptureStream::stopCapture() {
  {
    Lock lock(mutex_);
    if (!running_) co_return make_unexpected(ScreenCaptureError::failed);
    running_ = false;
    stopped_ = true;
  }
  stopFrames();
  co_return Result<void, ScreenCaptureError>();
}

runtime::Async<Result<void, ScreenCaptureError>> X11CaptureStream::updateConfiguration(StreamConfiguration configuration) {
  if (!isUsable(configuration)) co_return make_unexpected(ScreenCaptureError::invalidParameters);
  bool restartClock = false;
  {
    Lock lock(mutex_);
    if (!running_) co_return make_unexpected(ScreenCaptureError::failed);
    restartClock = frameInterval(configuration) != frameInterval(configuration_);
    configuration_ = std::move(configuration);
    wholeFrameDue_ = true;
  }
  if (restartClock) {
    stopFrames();
    startFrames();
  }
  co_return Result<void, ScreenCaptureError>();
}

runtime::Async<Result<void, ScreenCaptureError>> X11CaptureStream::updateContentFilter(ContentFilter filter) {
  std::optional<DisplayID> display;
  {
    Lock lock(mutex_);
    if (!running_) co_return make_unexpected(ScreenCaptureError::failed);
    display = target_.display;
  }
  if (!display || filter.display != *display) co_return make_unexpected(ScreenCaptureError::invalidParameters);
  const auto view = shownWindow(desktop_, filter);
  if (!view) co_return make_unexpected(view.error());
  bool otherWindow = false;
  {
    Lock lock(mutex_);
    if (!running_) co_return make_unexpected(ScreenCaptureError::failed);
    otherWindow = target_.window != view->window;
    target_.window = view->window;
    target_.showsNoWindow = view->showsNoWindow;
    wholeFrameDue_ = true;
    if (otherWindow) lastWindowBounds_.reset();
  }
  // The change watch follows the window shown.
  if (otherWindow) {
    stopFrames();
    startFrames();
  }
  co_return Result<void, ScreenCaptureError>();
}

void X11CaptureStream::shutDown() {
  {
    Lock lock(mutex_);
    running_ = false;
    stopped_ = true;
  }
  stopFrames();
}

void X11CaptureStream::startFrames() {
  std::optional<runtime::Executor> queue;
  std::optional<WindowNumber> window;
  runtime::Duration interval{};
  {
    Lock lock(mutex_);
    if (!running_ || !queue_) return;
    queue = queue_;
    window = target_.window;
    interval = frameInterval(configuration_);
  }
  std::weak_ptr<X11CaptureStream> weak = weak_from_this();
  std::optional<Subscription> changes;
  if (window) {
    auto noted = [weak](std::vector<Rect> rects) {
      if (auto stream = weak.lock()) stream->noteChange(std::move(rects));
    };
    changes = desktop_.observeWindowChanges(*window, *queue, std::move(noted));
  }
  auto tick = [weak] {
    if (auto stream = weak.lock()) stream->makeFrame();
  };
  auto timer = std::make_unique<runtime::RepeatingTimer>(env_, *queue, interval, runtime::Duration::zero(), std::move(tick));
  timer->start();
  {
    Lock lock(mutex_);
    if (running_) {
      changesUnknown_ = window && !changes;
      std::swap(timer_, timer);
      std::swap(changes_, changes);
    }
  }
  // Whatever was not kept (the stream stopped meanwhile, or an older clock) ends here.
  if (timer) timer->stop();
  if (changes) changes->cancel();
}

void X11CaptureStream::stopFrames() {
  std::unique_ptr<runtime::RepeatingTimer> timer;
  std::optional<Subscription> changes;
  {
    Lock lock(mutex_);
    timer = std::move(timer_);
    changes = std::move(changes_);
    changes_.reset();
  }
  if (timer) timer->stop();
  if (changes) changes->cancel();
}

void X11CaptureStream::noteChange(std::vector<Rect> rects) {
  Lock lock(mutex_);
  changed_ = true;
  for (const auto& rect : rects) changedRects_.push_back(rect);
  if (changedRects_.size() > kMostChangedRects) {
    Rect all = Rect::null();
    for (const auto& rect : changedRects_) all = all.unionWith(rect);
    changedRects_ = {all};
  }
}

std::optional<X11CaptureStream::FrameJob> X11CaptureStream::takeFrameJob() {
  Lock lock(mutex_);
  if (!running_) return std::nullopt;
  auto output = output_.lock();
  if (!output) return std::nullopt;
  FrameJob job;
  job.target = target_;
  job.configuration = configuration_;
  job.output = std::move(output);
  job.wholePictureChanged = wholeFrameDue_ || changesUnknown_;
  job.isDue = job.wholePictureChanged || changed_;
  job.changedRects = std::exchange(changedRects_, {});
  job.lastWindowBounds = lastWindowBounds_;
  wholeFrameDue_ = false;
  changed_ = false;
  return job;
}

void X11CaptureStream::makeFrame() {
  auto job = takeFrameJob();
  if (!job) return;
  const auto& configuration = job->configuration;
  const auto readFailed = [this](PixelReadError error) {
    // Not shown (minimised, on another desktop): blank until it is shown again, then whole.
    if (error == PixelReadError::notShown) {
      Lock lock(mutex_);
      wholeFrameDue_ = true;
      return false;
    }
    endBySystem();
    return true;
  };

  if (!job->target.display) {
    // A window stream: the window alone, in its own points.
    const auto window = *job->target.window;
    if (!job->isDue) {
      // A window that went away sends no damage: nothing is read, but it must still be there.
      if (!isListed(desktop_, window)) return endBySystem();
      return deliver(*job->output, FrameStatus::idle, nullptr, std::nullopt, std::nullopt);
    }
    auto pixels = desktop_.readWindowPixels(window);
    if (!pixels) {
      if (!readFailed(pixels.error())) deliver(*job->output, FrameStatus::blank, nullptr, std::nullopt, std::nullopt);
      return;
    }
    const Rect source = configuration.sourceRect.value_or(pixels->bounds());
    const auto [width, height] = pictureSize(configuration, source);
    const auto changed = job->wholePictureChanged ? std::vector<Rect>{source} : job->changedRects;
    auto dirty = inPicture(changed, source, width, height);
    auto image = std::make_shared<const PixelImage>(picture(std::move(*pixels), source, width, height, kTransparent));
    return deliver(*job->output, FrameStatus::complete, std::move(image), source, std::move(dirty));
  }

  const auto display = *job->target.display;
  const Rect displayFrame = desktop_.displayBounds(display);
  if (displayFrame.isNull() || displayFrame.isEmpty()) return endBySystem();
  const Rect source = configuration.sourceRect.value_or(Rect(0, 0, displayFrame.width(), displayFrame.height()));
  const auto [width, height] = pictureSize(configuration, source);

  if (job->target.showsNoWindow) {
    if (!job->isDue) return deliver(*job->output, FrameStatus::idle, nullptr, std::nullopt, std::nullopt);
    auto image = std::make_shared<const PixelImage>(picture(PixelImage(), source, width, height, kOpaqueBlack));
    return deliver(*job->output, FrameStatus::complete, std::move(image), source, std::nullopt);
  }

  if (!job->target.window) {
    // The whole display, as the root shows it; Damage cannot tell what changed there. What lies
    // under a window left out of capture cannot be read apart from it: its place stays black.
    auto pixels = desktop_.readDisplayPixels(display);
    if (!pixels) return endBySystem();
    for (const auto& leftOut : desktop_.windowsLeftOutOfCapture()) {
      if (leftOut.bounds) fill(*pixels, leftOut.bounds->offsetBy(-displayFrame.minX(), -displayFrame.minY()), kOpaqueBlack);
    }
    auto image = std::make_shared<const PixelImage>(picture(std::move(*pixels), source, width, height, kOpaqueBlack));
    return deliver(*job->output, FrameStatus::complete, std::move(image), source, std::nullopt);
  }

  // The one window the filter leaves, where it stands on the display, over black.
  const WindowNumber window = *job->target.window;
  const WindowNumber asked[] = {window};
  const auto described = desktop_.describeWindows(asked);
  if (!described || described->empty() || !described->front().bounds) return endBySystem();
  const Rect bounds = *described->front().bounds;
  if (!job->isDue && job->lastWindowBounds == bounds) {
    return deliver(*job->output, FrameStatus::idle, nullptr, std::nullopt, std::nullopt);
  }
  auto pixels = desktop_.readWindowPixels(window);
  if (!pixels) {
    if (!readFailed(pixels.error())) deliver(*job->output, FrameStatus::blank, nullptr, std::nullopt, std::nullopt);
    return;
  }
  {
    Lock lock(mutex_);
    lastWindowBounds_ = bounds;
  }
  const Rect inWindow = source.offsetBy(displayFrame.minX() - bounds.minX(), displayFrame.minY() - bounds.minY());
  auto image = std::make_shared<const PixelImage>(picture(std::move(*pixels), inWindow, width, height, kOpaqueBlack));
  deliver(*job->output, FrameStatus::complete, std::move(image), source, std::nullopt);
}

void X11CaptureStream::deliver(StreamOutput& output, std::int64_t status,
                               std::shared_ptr<const PixelImage> image, std::optional<Rect> screenRect,
                               std::optional<DirtyRectArray> dirtyRects) {
  {
    // A stream stopped while its frame was made delivers nothing more.
    Lock lock(mutex_);
    if (!running_) return;
  }
  FrameInfo info;
  info.status = status;
  info.screenRect = screenRect;
  if (dirtyRects) info.dirtyRects = DirtyRectsAttachment(std::move(*dirtyRects));
  SampleBuffer buffer;
  buffer.attachments = std::vector<FrameInfo>{info};
  buffer.presentationTime = env_.hostNow();
  if (image) buffer.imageBuffer = std::make_shared<const PixelBuffer>(std::move(image));
  output.didOutputSampleBuffer(*this, buffer, StreamOutputType::screen);
}

void X11CaptureStream::endBySystem() {
  std::weak_ptr<StreamDelegate> delegate;
  {
    Lock lock(mutex_);
    if (!running_) return;
    running_ = false;
    stopped_ = true;
    delegate = delegate_;
  }
  stopFrames();
  auto self = shared_from_this();
  auto report = [self, delegate] {
    if (auto receiver = delegate.lock()) receiver->didStopWithError(*self, ScreenCaptureError::stoppedBySystem);
  };
  asio::post(env_.concurrent(), std::move(report));
}

}  // namespace zelvora::desktop::x11
