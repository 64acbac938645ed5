// X11ScreenCapture: the screen-capture service over the X11 backend: the window list and the RandR
// monitors as the shareable content, and streams and screenshots read from the windows' own
// (composited) pixels. Any thread; streams deliver on their output's queue.
//
// What X11 gives of the interface, and what it does not:
// - Recording needs no permission: hasScreenCapturePermission() is always true.
// - One pixel is one point: every filter's pointPixelScale is 1.
// - A display stream pictures either the one window its filter leaves (the source window of a
//   live capture: that window's own pixels where it stands on the display, over black, as if
//   nothing covered it) or, with a filter that leaves out nothing, the whole display as the root
//   shows it. A filter that leaves several windows, or none, cannot be composed from window
//   reads: makeStream and updateContentFilter answer invalidParameters for it. Windows that open
//   after the filter was made are never shown. A filter that includes windows shows its one
//   window the same way; one that includes none gives plain black pictures (the display's
//   background cannot be read apart from the windows over it); several answer invalidParameters.
// - Frames are complete when Damage reported a change of the shown window since the previous
//   complete frame, when the window moved, or after a change of configuration or filter; idle
//   otherwise. Without Damage, and for a whole display, every frame is complete. A window that is
//   not mapped (minimised, on another desktop) gives blank frames. Display streams carry no dirty
//   rectangles; window streams carry Damage's, in picture pixels.
// - The cursor is never in the pictures (showsCursor is ignored), nor are shadows (X11 windows
//   have none of their own); there is no audio.
// - This program's own windows marked _ZELVORA_SHARING_NONE are left out: of the shareable content,
//   of what a display filter shows (an including filter of one shows black), and of the whole
//   display's pictures, where their place stays black; no window filter is made for one.
// - A stream whose window or display went away, or whose connection to the X server was lost,
//   stops on its own and tells its delegate (stoppedBySystem) on the concurrent executor.
// - Screenshots read the window's pixels at once, covered or not; a window that is not mapped has
//   none and its screenshot fails (failed), a window that is gone answers invalidParameters.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::x11 {

class X11CaptureStream;

class X11ScreenCapture final : public ScreenCapture {
 public:
  // Both must outlive the service and every stream it made.
  X11ScreenCapture(X11Desktop& desktop, runtime::Env& env);
  // Ends every stream it made (without telling their delegates).
  ~X11ScreenCapture() override;
  X11ScreenCapture(const X11ScreenCapture&) = delete;
  X11ScreenCapture& operator=(const X11ScreenCapture&) = delete;

  bool hasScreenCapturePermission() override;
  runtime::Async<Result<ShareableContent, ScreenCaptureError>> shareableContent(ShareableContentOptions options) override;
  Result<ContentFilter, ScreenCaptureError> makeDisplayFilter(const ShareableDisplay& display,
                                                              std::vector<std::int32_t> excludingApplications,
                                                              std::vector<WindowNumber> exceptingWindows) override;
  // One included window is that window's own pixels; none is a plain black picture.
  Result<ContentFilter, ScreenCaptureError> makeDisplayFilterIncluding(const ShareableDisplay& display,
                                                                       std::vector<WindowNumber> includingWindows) override;
  Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> makeStream(ContentFilter filter,
                                                                        StreamConfiguration configuration,
                                                                        std::weak_ptr<StreamDelegate> delegate) override;
  Result<WindowFilter, ScreenCaptureError> makeWindowFilter(const ShareableWindow& window) override;
  runtime::Async<Result<std::shared_ptr<const PixelImage>, ScreenCaptureError>> captureImage(
      WindowFilter filter, ScreenshotConfiguration configuration) override;
  Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> makeWindowStream(
      WindowFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) override;

 private:
  void keep(const std::shared_ptr<X11CaptureStream>& stream);

  X11Desktop& desktop_;
  runtime::Env& env_;
  std::mutex mutex_;  // guards the streams
  std::vector<std::weak_ptr<X11CaptureStream>> streams_;
};

}  // namespace zelvora::desktop::x11
