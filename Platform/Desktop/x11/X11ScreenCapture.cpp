#include "Platform/Desktop/x11/X11ScreenCapture.hpp"

#include <algorithm>
#include <set>

#include "Platform/Desktop/x11/X11CaptureStream.hpp"
#include "Platform/Desktop/x11/X11Pictures.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr double kPixelsPerPoint = 1;

bool isUsable(const ScreenshotConfiguration& configuration) {
  return configuration.width > 0 && configuration.height > 0 && isPicturable(configuration.sourceRect);
}

}  // namespace

X11ScreenCapture::X11ScreenCapture(X11Desktop& desktop, runtime::Env& env) : desktop_(desktop), env_(env) {}

X11ScreenCapture::~X11ScreenCapture() {
  std::vector<std::weak_ptr<X11CaptureStream>> streams;
  {
    std::lock_guard lock(mutex_);
    streams.swap(streams_);
  }
  for (const auto& weak : streams) {
    if (auto stream = weak.lock()) stream->shutDown();
  }
}

bool X11ScreenCapture::hasScreenCapturePermission() { return true; }

runtime::Async<Result<ShareableContent, ScreenCaptureError>> X11ScreenCapture::shareableContent(
    ShareableContentOptions options) {
  std::uint32_t listOptions = WindowListOption::all;
  if (options.onScreenWindowsOnly) listOptions |= WindowListOption::onScreenOnly;
  if (options.excludeDesktopWindows) listOptions |= WindowListOption::excludeDesktopElements;
  const auto entries = desktop_.copyWindowList(listOptions, 0);
  const auto displays = desktop_.activeDisplays();
  if (!entries || !displays) co_return make_unexpected(ScreenCaptureError::contentUnavailable);

  ShareableContent content;
  for (const auto display : *displays) content.displays.push_back({display, desktop_.displayBounds(display)});
  const auto leftOut = numbersLeftOut(desktop_);
  std::set<std::int32_t> owners;
  for (const auto& entry : *entries) {
    const auto number = capturedNumber(entry);
    if (!number || !entry.bounds) continue;
    if (std::find(leftOut.begin(), leftOut.end(), *number) != leftOut.end()) continue;
    content.windows.push_back({*number, *entry.bounds, entry.ownerPID, entry.isOnscreen.value_or(false)});
    if (entry.ownerPID) owners.insert(*entry.ownerPID);
  }
  for (const auto pid : owners) {
    const auto application = desktop_.runningApplication(pid);
    if (!application || application->isTerminated) continue;
    content.applications.push_back({pid, application->bundleID.value_or(""), application->localizedName.value_or("")});
  }
  if (!desktop_.isConnected()) co_return make_unexpected(ScreenCaptureError::contentUnavailable);
  co_return content;
}

Result<ContentFilter, ScreenCaptureError> X11ScreenCapture::makeDisplayFilter(
    const ShareableDisplay& display, std::vector<std::int32_t> excludingApplications,
    std::vector<WindowNumber> exceptingWindows) {
  const auto displays = desktop_.activeDisplays();
  if (!displays) return make_unexpected(ScreenCaptureError::failed);
  if (std::find(displays->begin(), displays->end(), display.displayID) == displays->end()) {
    return make_unexpected(ScreenCaptureError::invalidParameters);
  }
  return ContentFilter{display.displayID, std::move(excludingApplications), std::move(exceptingWindows), kPixelsPerPoint};
}

Result<ContentFilter, ScreenCaptureError> X11ScreenCapture::makeDisplayFilterIncluding(
    const ShareableDisplay& display, std::vector<WindowNumber> includingWindows) {
  auto filter = makeDisplayFilter(display, {}, {});
  if (filter) filter->includedWindows = std::move(includingWindows);
  return filter;
}

Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> X11ScreenCapture::makeStream(
    ContentFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) {
  const auto displays = desktop_.activeDisplays();
  if (!displays) return make_unexpected(ScreenCaptureError::failed);
  if (std::find(displays->begin(), displays->end(), filter.display) == displays->end()) {
    return make_unexpected(ScreenCaptureError::invalidParameters);
  }
  const auto view = shownWindow(desktop_, filter);
  if (!view) return make_unexpected(view.error());
  const X11CaptureStream::Target target{filter.display, view->window, view->showsNoWindow};
  auto stream = std::make_shared<X11CaptureStream>(desktop_, env_, target, std::move(configuration), std::move(delegate));
  keep(stream);
  return std::shared_ptr<DisplayStream>(std::move(stream));
}

Result<WindowFilter, ScreenCaptureError> X11ScreenCapture::makeWindowFilter(const ShareableWindow& window) {
  if (!isListed(desktop_, window.windowID)) return make_unexpected(ScreenCaptureError::invalidParameters);
  const auto leftOut = numbersLeftOut(desktop_);
  if (std::find(leftOut.begin(), leftOut.end(), window.windowID) != leftOut.end()) {
    return make_unexpected(ScreenCaptureError::invalidParameters);
  }
  return WindowFilter{window.windowID, kPixelsPerPoint};
}

runtime::Async<Result<std::shared_ptr<const PixelImage>, ScreenCaptureError>> X11ScreenCapture::captureImage(
    WindowFilter filter, ScreenshotConfiguration configuration) {
  if (!isUsable(configuration)) co_return make_unexpected(ScreenCaptureError::invalidParameters);
  auto pixels = desktop_.readWindowPixels(filter.windowID);
  if (!pixels) {
    co_return make_unexpected(pixels.error() == PixelReadError::windowGone ? ScreenCaptureError::invalidParameters
                                                                           : ScreenCaptureError::failed);
  }
  // Window points are window pixels here.
  auto image = picture(std::move(*pixels), configuration.sourceRect, static_cast<std::size_t>(configuration.width),
                       static_cast<std::size_t>(configuration.height), kTransparent);
  co_return std::make_shared<const PixelImage>(std::move(image));
}

Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> X11ScreenCapture::makeWindowStream(
    WindowFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) {
  if (!isListed(desktop_, filter.windowID)) return make_unexpected(ScreenCaptureError::invalidParameters);
  auto stream = std::make_shared<X11CaptureStream>(desktop_, env_, X11CaptureStream::Target{std::nullopt, filter.windowID, false},
                                                   std::move(configuration), std::move(delegate));
  keep(stream);
  return std::shared_ptr<DisplayStream>(std::move(stream));
}

void X11ScreenCapture::keep(const std::shared_ptr<X11CaptureStream>& stream) {
  std::lock_guard lock(mutex_);
  std::erase_if(streams_, [](const auto& weak) { return weak.expired(); });
  streams_.push_back(stream);
}

}  // namespace zelvora::desktop::x11
