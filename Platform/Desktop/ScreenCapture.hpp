// ScreenCapture: the system's screen-capture service as the capture engines use it: the permission
// to record the screen, the shareable content (displays, applications, windows), content filters
// with their point-to-pixel scale, display streams that deliver BGRA sample buffers of a rectangle
// of one display, and window streams that deliver those of a rectangle of one window wherever it
// stands, to an output on a serial queue of the caller's choice.
//
// Coordinates are global top-left points, as in WindowServer; a display stream's source rectangle
// is in points relative to its display's origin, a window stream's relative to the window's
// top-left corner. Every call may come from any thread; the asynchronous
// operations resume their caller on the caller's executor. Sample buffers arrive on the queue given
// with the output, one at a time; the stop report arrives on a thread of the implementation's choice.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/CaptureSample.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

// Why the capture service refused or failed. Callers pass these on; they rarely tell them apart.
enum class ScreenCaptureError {
  permissionDenied,   // the program may not record the screen
  contentUnavailable, // the shareable content could not be read
  invalidParameters,  // a filter or configuration the service cannot use (an unknown display, say)
  failed,             // the service failed to start, change or stop a stream
  stoppedBySystem,    // the stream ended on its own (display gone, service restarted)
};

// The error's name, as log lines give it.
inline std::string_view nameOf(ScreenCaptureError error) {
  switch (error) {
    case ScreenCaptureError::permissionDenied:
      return "permissionDenied";
    case ScreenCaptureError::contentUnavailable:
      return "contentUnavailable";
    case ScreenCaptureError::invalidParameters:
      return "invalidParameters";
    case ScreenCaptureError::failed:
      return "failed";
    case ScreenCaptureError::stoppedBySystem:
      return "stoppedBySystem";
  }
  return "failed";
}

struct ShareableDisplay {
  DisplayID displayID = 0;
  // Global top-left points.
  Rect frame;

  friend bool operator==(const ShareableDisplay&, const ShareableDisplay&) = default;
};

struct ShareableApplication {
  std::int32_t processID = 0;
  std::string bundleIdentifier;
  std::string applicationName;

  friend bool operator==(const ShareableApplication&, const ShareableApplication&) = default;
};

struct ShareableWindow {
  WindowNumber windowID = 0;
  // Global top-left points.
  Rect frame;
  // The process of the owning application; absent for windows without one.
  std::optional<std::int32_t> owningProcessID = std::nullopt;
  bool isOnScreen = false;

  friend bool operator==(const ShareableWindow&, const ShareableWindow&) = default;
};

// What may be captured right now.
struct ShareableContent {
  std::vector<ShareableDisplay> displays;
  std::vector<ShareableApplication> applications;
  std::vector<ShareableWindow> windows;
};

struct ShareableContentOptions {
  bool excludeDesktopWindows = false;
  bool onScreenWindowsOnly = false;
};

// What a display stream shows: one display, without the windows of the excluded applications,
// but with the excepted windows left out as well (whatever their application). Made by the service,
// which knows the display's pixel density.
struct ContentFilter {
  DisplayID display = 0;
  std::vector<std::int32_t> excludedApplications;
  std::vector<WindowNumber> exceptedWindows;
  // Pixels per point of the display.
  double pointPixelScale = 1;
  // When present, the stream shows only these windows over the display's background (the two
  // lists above are then empty); an empty list shows no window at all.
  std::optional<std::vector<WindowNumber>> includedWindows = std::nullopt;

  friend bool operator==(const ContentFilter&, const ContentFilter&) = default;
};

enum class PixelFormat { bgra };

// What a single-window screenshot or window stream shows: one window alone, independent of any
// display, with its own pixels whether other windows cover it or not. Made by the service, which knows the pixel density
// of the display that shows the window.
struct WindowFilter {
  WindowNumber windowID = 0;
  // Pixels per point of the window's display.
  double pointPixelScale = 1;

  friend bool operator==(const WindowFilter&, const WindowFilter&) = default;
};

// How a single-window screenshot is taken.
struct ScreenshotConfiguration {
  // The part of the window to picture, in points relative to the window's top-left corner.
  Rect sourceRect;
  // The size of the picture in pixels; the source rectangle is scaled to it.
  int width = 0;
  int height = 0;
  bool showsCursor = false;
  // The window's shadow is left out of the picture.
  bool ignoresShadows = true;
  PixelFormat pixelFormat = PixelFormat::bgra;

  friend bool operator==(const ScreenshotConfiguration&, const ScreenshotConfiguration&) = default;
};

struct StreamConfiguration {
  // The stream delivers at most one sample buffer per interval.
  runtime::Duration minimumFrameInterval{};
  PixelFormat pixelFormat = PixelFormat::bgra;
  bool showsCursor = true;
  // Buffers the stream may have outstanding at once.
  int queueDepth = 3;
  // The part to capture, in points relative to the display's origin (display streams) or to the
  // window's top-left corner (window streams); absent: all of it.
  std::optional<Rect> sourceRect = std::nullopt;
  // A window stream leaves its window's shadow out of the pictures.
  bool ignoresShadowsOfSingleWindow = false;
  // The size of the delivered pictures in pixels; the source rectangle is scaled to it.
  int width = 0;
  int height = 0;

  friend bool operator==(const StreamConfiguration&, const StreamConfiguration&) = default;
};

enum class StreamOutputType { screen, audio };

class DisplayStream;

// Receives a stream's sample buffers, on the queue it was added with.
class StreamOutput {
 public:
  virtual ~StreamOutput() = default;
  virtual void didOutputSampleBuffer(DisplayStream& stream, const SampleBuffer& buffer, StreamOutputType type) = 0;
};

// Told when a stream ends on its own (never after stopCapture()).
class StreamDelegate {
 public:
  virtual ~StreamDelegate() = default;
  virtual void didStopWithError(DisplayStream& stream, ScreenCaptureError error) = 0;
};

// One stream, of a display or of a single window. Holds its output and delegate weakly: it never
// keeps them alive. Any thread.
class DisplayStream {
 public:
  virtual ~DisplayStream() = default;

  // Registers the receiver of sample buffers of `type`, called on `queue` (a serial executor).
  virtual Result<void, ScreenCaptureError> addStreamOutput(std::weak_ptr<StreamOutput> output, StreamOutputType type,
                                                           runtime::Executor queue) = 0;
  virtual runtime::Async<Result<void, ScreenCaptureError>> startCapture() = 0;
  virtual runtime::Async<Result<void, ScreenCaptureError>> stopCapture() = 0;
  virtual runtime::Async<Result<void, ScreenCaptureError>> updateConfiguration(StreamConfiguration configuration) = 0;
  // Display streams only; a window stream answers `invalidParameters`.
  virtual runtime::Async<Result<void, ScreenCaptureError>> updateContentFilter(ContentFilter filter) = 0;
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;

  // Whether the program may record the screen; asks nobody.
  virtual bool hasScreenCapturePermission() = 0;

  virtual runtime::Async<Result<ShareableContent, ScreenCaptureError>> shareableContent(
      ShareableContentOptions options) = 0;

  // A filter of one display of the shareable content, with the display's pixel density.
  virtual Result<ContentFilter, ScreenCaptureError> makeDisplayFilter(
      const ShareableDisplay& display, std::vector<std::int32_t> excludingApplications,
      std::vector<WindowNumber> exceptingWindows) = 0;

  // A filter of one display of the shareable content that shows only the given windows (none when
  // the list is empty), with the display's pixel density. A service that cannot include windows
  // answers `invalidParameters`.
  virtual Result<ContentFilter, ScreenCaptureError> makeDisplayFilterIncluding(const ShareableDisplay& display,
                                                                               std::vector<WindowNumber> includingWindows) {
    (void)display;
    (void)includingWindows;
    return make_unexpected(ScreenCaptureError::invalidParameters);
  }

  // A stream that is not yet running; it tells `delegate` when it stops on its own.
  virtual Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> makeStream(
      ContentFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) = 0;

  // --- Single-window screenshots ---
  // A filter of one window of the shareable content alone. A service without single-window
  // screenshots answers `invalidParameters`.
  virtual Result<WindowFilter, ScreenCaptureError> makeWindowFilter(const ShareableWindow& window) {
    (void)window;
    return make_unexpected(ScreenCaptureError::invalidParameters);
  }
  // One BGRA picture of what the filter shows, as configured; fails with `permissionDenied`,
  // `invalidParameters` (the window is gone, the size is not positive) or `failed`. A service
  // without single-window screenshots answers `failed`.
  virtual runtime::Async<Result<std::shared_ptr<const PixelImage>, ScreenCaptureError>> captureImage(
      WindowFilter filter, ScreenshotConfiguration configuration) {
    (void)filter;
    (void)configuration;
    co_return make_unexpected(ScreenCaptureError::failed);
  }

  // --- Window streams ---
  // A stream of the window of `filter` (made by makeWindowFilter) alone, independent of any
  // display: it keeps delivering while the window is covered, stands on an off-screen display or
  // on no display at all. Its configuration's source rectangle is in window points and its width
  // and height in pixels; every screen sample carries a frame status and, for complete frames, a
  // pixel buffer of the configured size and the dirty rectangles (in buffer pixels) when the
  // service knows them. It tells `delegate` when the system ends it. The stream is not yet
  // running. A service without window streams answers `invalidParameters`.
  virtual Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> makeWindowStream(
      WindowFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) {
    (void)filter;
    (void)configuration;
    (void)delegate;
    return make_unexpected(ScreenCaptureError::invalidParameters);
  }
};

}  // namespace zelvora::desktop
