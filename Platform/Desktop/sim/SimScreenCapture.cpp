// The simulated screen-capture service: permission, shareable content, filters and the life of
// display streams (their pictures are made in SimScreenCaptureFrames.cpp).
#include "Platform/Desktop/sim/SimScreenCapture.hpp"

#include <algorithm>
#include <asio/post.hpp>
#include <utility>

#include "Platform/Desktop/sim/SimCaptureState.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"
#include "Platform/Desktop/sim/SimStreamInner.hpp"

namespace zelvora::desktop {

using Lock = std::unique_lock<std::mutex>;

// --- SimDisplayStream ---

SimDisplayStream::SimDisplayStream(std::shared_ptr<detail::SimCaptureState> state, ContentFilter filter,
                                   StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate)
    : state_(std::move(state)), inner_(std::make_shared<Inner>()) {
  inner_->filter = std::move(filter);
  inner_->configuration = std::move(configuration);
  inner_->delegate = std::move(delegate);
}

SimDisplayStream::SimDisplayStream(std::shared_ptr<detail::SimCaptureState> state, WindowFilter filter,
                                   StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate)
    : state_(std::move(state)), inner_(std::make_shared<Inner>()) {
  inner_->windowFilter = filter;
  inner_->configuration = std::move(configuration);
  inner_->delegate = std::move(delegate);
}

SimDisplayStream::~SimDisplayStream() { stopFrames(); }

std::optional<ScreenCaptureError> SimDisplayStream::enter(SimStreamCall call) {
  Lock lock(state_->mutex);
  ++inner_->counts[call];
  if (state_->failingCalls.contains(call)) return ScreenCaptureError::failed;
  return std::nullopt;
}

Result<void, ScreenCaptureError> SimDisplayStream::addStreamOutput(std::weak_ptr<StreamOutput> output,
                                                                   StreamOutputType type, runtime::Executor queue) {
  if (auto failure = enter(SimStreamCall::addOutput)) return make_unexpected(*failure);
  Lock lock(state_->mutex);
  if (type == StreamOutputType::screen) {
    inner_->output = std::move(output);
    inner_->queue = std::move(queue);
  }
  return {};
}

runtime::Async<Result<void, ScreenCaptureError>> SimDisplayStream::startCapture() {
  if (auto failure = enter(SimStreamCall::start)) co_return make_unexpected(*failure);
  {
    Lock lock(state_->mutex);
    if (inner_->running || inner_->stopped) co_return make_unexpected(ScreenCaptureError::failed);
    inner_->running = true;
  }
  showSharingBadge();
  startFrames();
  co_return Result<void, ScreenCaptureError>();
}

runtime::Async<Result<void, ScreenCaptureError>> SimDisplayStream::stopCapture() {
  if (auto failure = enter(SimStreamCall::stop)) co_return make_unexpected(*failure);
  if (!endRunning()) co_return make_unexpected(ScreenCaptureError::failed);
  co_return Result<void, ScreenCaptureError>();
}

bool SimDisplayStream::endRunning() {
  std::optional<std::int32_t> badgeOwner;
  {
    Lock lock(state_->mutex);
    if (!inner_->running) return false;
    inner_->running = false;
    inner_->stopped = true;
    badgeOwner = std::exchange(inner_->badgeOwner, std::nullopt);
  }
  stopFrames();
  if (badgeOwner) releaseSharingBadge(*badgeOwner);
  return true;
}

runtime::Async<Result<void, ScreenCaptureError>> SimDisplayStream::updateConfiguration(StreamConfiguration configuration) {
  if (auto failure = enter(SimStreamCall::updateConfiguration)) co_return make_unexpected(*failure);
  {
    Lock lock(state_->mutex);
    if (!inner_->running) co_return make_unexpected(ScreenCaptureError::failed);
    if (state_->framesUnderOldConfiguration > 0) {
      inner_->oldConfiguration = inner_->configuration;
      inner_->oldFramesLeft = state_->framesUnderOldConfiguration;
    }
    inner_->configuration = std::move(configuration);
    inner_->configurationChanges += 1;
  }
  co_return Result<void, ScreenCaptureError>();
}

runtime::Async<Result<void, ScreenCaptureError>> SimDisplayStream::updateContentFilter(ContentFilter filter) {
  if (auto failure = enter(SimStreamCall::updateContentFilter)) co_return make_unexpected(*failure);
  {
    Lock lock(state_->mutex);
    if (inner_->windowFilter) co_return make_unexpected(ScreenCaptureError::invalidParameters);
    if (!inner_->running) co_return make_unexpected(ScreenCaptureError::failed);
    inner_->filter = std::move(filter);
  }
  co_return Result<void, ScreenCaptureError>();
}

std::size_t SimDisplayStream::calls(SimStreamCall call) const {
  Lock lock(state_->mutex);
  auto found = inner_->counts.find(call);
  return found == inner_->counts.end() ? 0 : found->second;
}

bool SimDisplayStream::isRunning() const {
  Lock lock(state_->mutex);
  return inner_->running;
}

bool SimDisplayStream::hasStopped() const {
  Lock lock(state_->mutex);
  return inner_->stopped;
}

ContentFilter SimDisplayStream::filter() const {
  Lock lock(state_->mutex);
  return inner_->filter;
}

std::optional<WindowFilter> SimDisplayStream::windowFilter() const {
  Lock lock(state_->mutex);
  return inner_->windowFilter;
}

StreamConfiguration SimDisplayStream::configuration() const {
  Lock lock(state_->mutex);
  return inner_->configuration;
}

std::size_t SimDisplayStream::framesDelivered() const {
  Lock lock(state_->mutex);
  return inner_->framesDelivered;
}

// --- SimScreenCapture ---

SimScreenCapture::SimScreenCapture(Sim& sim, runtime::Env& env)
    : sim_(sim), state_(std::make_shared<detail::SimCaptureState>(sim, env)) {}

SimScreenCapture::~SimScreenCapture() {
  std::vector<std::shared_ptr<SimDisplayStream>> streams;
  {
    Lock lock(state_->mutex);
    streams.swap(state_->streams);
  }
  for (const auto& stream : streams) stream->stopFrames();
  // A frame that was being made when its timer stopped still reads the desktop: wait for it on
  // the stream's queue, so that the desktop may go right after the capture service.
  for (const auto& stream : streams) {
    std::optional<runtime::Executor> queue;
    {
      Lock lock(state_->mutex);
      queue = stream->inner_->queue;
    }
    if (queue) state_->env->runSynchronously(*queue, [] {});
  }
}

void SimScreenCapture::setPermission(bool granted) {
  Lock lock(state_->mutex);
  state_->permission = granted;
}

void SimScreenCapture::failShareableContent(bool fails) {
  Lock lock(state_->mutex);
  state_->contentFails = fails;
}

void SimScreenCapture::failCalls(SimStreamCall call, bool fails) {
  Lock lock(state_->mutex);
  if (fails) {
    state_->failingCalls.insert(call);
  } else {
    state_->failingCalls.erase(call);
  }
}

bool SimScreenCapture::stopBySystem(SimDisplayStream& stream, ScreenCaptureError error) {
  if (!stream.endRunning()) return false;
  std::weak_ptr<StreamDelegate> delegate;
  std::shared_ptr<SimDisplayStream> held;
  {
    Lock lock(state_->mutex);
    delegate = stream.inner_->delegate;
    for (const auto& candidate : state_->streams) {
      if (candidate.get() == &stream) held = candidate;
    }
  }
  auto report = [delegate, held, error] {
    if (auto receiver = delegate.lock(); receiver && held) receiver->didStopWithError(*held, error);
  };
  asio::post(state_->env->concurrent(), std::move(report));
  return true;
}

void SimScreenCapture::setFrameStatus(std::optional<std::int64_t> status) {
  Lock lock(state_->mutex);
  state_->frameStyle.status = status;
}

void SimScreenCapture::setFrameAttachments(bool present) {
  Lock lock(state_->mutex);
  state_->frameStyle.hasAttachments = present;
}

void SimScreenCapture::setScreenRectForm(SimScreenRectForm form) {
  Lock lock(state_->mutex);
  state_->frameStyle.screenRect = form;
}

void SimScreenCapture::setPresentationLag(runtime::Duration lag) {
  Lock lock(state_->mutex);
  state_->frameStyle.presentationLag = lag;
}

void SimScreenCapture::failPixelLocks(bool fails) {
  Lock lock(state_->mutex);
  state_->frameStyle.locksFail = fails;
}

void SimScreenCapture::omitImageBuffers(bool omit) {
  Lock lock(state_->mutex);
  state_->frameStyle.hasImageBuffer = !omit;
}

void SimScreenCapture::setFramesUnderOldConfiguration(int frames) {
  Lock lock(state_->mutex);
  state_->framesUnderOldConfiguration = frames;
}

void SimScreenCapture::stopDrawingWhileCovered(WindowNumber window, bool stops) {
  Lock lock(state_->mutex);
  if (stops) {
    state_->stopsDrawingWhenCovered.insert(window);
  } else {
    state_->stopsDrawingWhenCovered.erase(window);
  }
}

std::vector<std::shared_ptr<SimDisplayStream>> SimScreenCapture::streams() const {
  Lock lock(state_->mutex);
  return state_->streams;
}

std::size_t SimScreenCapture::shareableContentRequests() const {
  Lock lock(state_->mutex);
  return state_->contentRequests;
}

bool SimScreenCapture::hasScreenCapturePermission() {
  Lock lock(state_->mutex);
  return state_->permission;
}

ShareableContent SimScreenCapture::readContent(const ShareableContentOptions& options) const {
  ShareableContent content;
  std::set<WindowNumber> leftOut;
  {
    Lock captureLock(state_->mutex);
    leftOut = state_->leftOutOfContent;
  }
  Lock lock(sim_.mutex_);
  const auto& state = *sim_.state_;
  for (const auto& display : state.displays) content.displays.push_back({display.id, display.bounds});
  for (const auto& [pid, app] : state.apps) {
    if (app.info.isTerminated) continue;
    content.applications.push_back(
        {pid, app.info.bundleID.value_or(""), app.info.localizedName.value_or("")});
  }
  for (const auto& window : state.windows) {
    if (leftOut.contains(window.number)) continue;
    const bool onScreen = state.isOnScreen(window);
    if (options.onScreenWindowsOnly && !onScreen) continue;
    if (options.excludeDesktopWindows && window.isDesktopElement) continue;
    content.windows.push_back({window.number, window.bounds, window.owner, onScreen});
  }
  return content;
}

runtime::Async<Result<ShareableContent, ScreenCaptureError>> SimScreenCapture::shareableContent(
    ShareableContentOptions options) {
  {
    Lock lock(state_->mutex);
    ++state_->contentRequests;
    if (!state_->permission) co_return make_unexpected(ScreenCaptureError::permissionDenied);
    if (state_->contentFails) co_return make_unexpected(ScreenCaptureError::contentUnavailable);
  }
  co_return readContent(options);
}

Result<ContentFilter, ScreenCaptureError> SimScreenCapture::makeDisplayFilter(
    const ShareableDisplay& display, std::vector<std::int32_t> excludingApplications,
    std::vector<WindowNumber> exceptingWindows) {
  Lock lock(sim_.mutex_);
  const auto& displays = sim_.state_->displays;
  auto found = std::find_if(displays.begin(), displays.end(), [&](const auto& d) { return d.id == display.displayID; });
  if (found == displays.end()) return make_unexpected(ScreenCaptureError::invalidParameters);
  return ContentFilter{display.displayID, std::move(excludingApplications), std::move(exceptingWindows), found->scale};
}

Result<ContentFilter, ScreenCaptureError> SimScreenCapture::makeDisplayFilterIncluding(
    const ShareableDisplay& display, std::vector<WindowNumber> includingWindows) {
  auto filter = makeDisplayFilter(display, {}, {});
  if (filter) filter->includedWindows = std::move(includingWindows);
  return filter;
}

Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> SimScreenCapture::makeStream(
    ContentFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) {
  auto stream = std::make_shared<SimDisplayStream>(state_, std::move(filter), std::move(configuration),
                                                   std::move(delegate));
  Lock lock(state_->mutex);
  state_->streams.push_back(stream);
  return std::shared_ptr<DisplayStream>(stream);
}

}  // namespace zelvora::desktop
