// X11CaptureStream: a capture stream over the X11 backend's window reads, in one of three forms:
// a display stream whose filter leaves one window (that window's own pixels where it stands on the
// display), a display stream that leaves out nothing (the display as the root shows it), or a
// window stream (one window alone, wherever it stands). Frames are read on the output's queue at
// the configured interval of the environment's clock. A frame is complete when Damage reported a
// change of the window since the previous complete one (or its place or the configuration
// changed), idle otherwise, blank while the window is not mapped; a stream whose window or display
// went away, or whose connection was lost, stops and tells its delegate once, on the concurrent
// executor. Any thread; frames on the output's queue.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/RepeatingTimer.hpp"

namespace zelvora::desktop::x11 {

// What a display filter shows on this backend: one window, the whole display (no window named), or
// no window at all (a filter that includes none).
struct FilterView {
  std::optional<WindowNumber> window;
  bool showsNoWindow = false;
};

// The view of a display filter. An excluding filter shows the whole display when it leaves out
// nothing, else the one window it leaves; an including filter shows its one window, or none.
// invalidParameters for a filter that shows several windows (or an excluding one that leaves none),
// which this backend cannot picture.
Result<FilterView, ScreenCaptureError> shownWindow(X11Desktop& desktop, const ContentFilter& filter);

// The window's number as capture names it; nothing for an entry without one that fits.
std::optional<WindowNumber> capturedNumber(const WindowListEntry& entry);

// The numbers of the windows capture leaves out (this program's own, marked so).
std::vector<WindowNumber> numbersLeftOut(X11Desktop& desktop);

// Whether the window is still listed (and the connection answers).
bool isListed(X11Desktop& desktop, WindowNumber window);

class X11CaptureStream final : public DisplayStream, public std::enable_shared_from_this<X11CaptureStream> {
 public:
  // What the stream pictures.
  struct Target {
    // The display of a display stream; nothing for a window stream.
    std::optional<DisplayID> display;
    // The window shown; nothing for a whole display.
    std::optional<WindowNumber> window;
    // A display stream of a filter that includes no window: plain black pictures, since the
    // display's background cannot be read apart from the windows over it.
    bool showsNoWindow = false;
  };

  // `desktop` and `env` must outlive the stream.
  X11CaptureStream(X11Desktop& desktop, runtime::Env& env, Target target, StreamConfiguration configuration,
                   std::weak_ptr<StreamDelegate> delegate);
  ~X11CaptureStream() override;

  Result<void, ScreenCaptureError> addStreamOutput(std::weak_ptr<StreamOutput> output, StreamOutputType type,
                                                   runtime::Executor queue) override;
  runtime::Async<Result<void, ScreenCaptureError>> startCapture() override;
  runtime::Async<Result<void, ScreenCaptureError>> stopCapture() override;
  runtime::Async<Result<void, ScreenCaptureError>> updateConfiguration(StreamConfiguration configuration) override;
  // Display streams only; a window stream answers invalidParameters.
  runtime::Async<Result<void, ScreenCaptureError>> updateContentFilter(ContentFilter filter) override;

  // Ends the stream without telling anybody (the capture service goes away).
  void shutDown();

 private:
  // What one frame is made of, taken under the lock.
  struct FrameJob;
  // One turn of the frame clock: reads, pictures and delivers a frame; on the output's queue.
  void makeFrame();
  std::optional<FrameJob> takeFrameJob();
  void deliver(StreamOutput& output, std::int64_t status, std::shared_ptr<const PixelImage> image,
               std::optional<Rect> screenRect, std::optional<DirtyRectArray> dirtyRects);
  // The stream ended on its own: stops it and tells the delegate once.
  void endBySystem();
  void noteChange(std::vector<Rect> rects);
  // Starts (or restarts) the frame clock and the change watch for the current configuration.
  void startFrames();
  void stopFrames();

  X11Desktop& desktop_;
  runtime::Env& env_;

  mutable std::mutex mutex_;  // guards what follows; never held while calling out
  Target target_;
  StreamConfiguration configuration_;
  std::weak_ptr<StreamDelegate> delegate_;
  std::weak_ptr<StreamOutput> output_;
  std::optional<runtime::Executor> queue_;
  bool running_ = false;
  bool stopped_ = false;
  // The next frame must be complete: nothing delivered yet, or something changed.
  bool wholeFrameDue_ = true;
  bool changed_ = false;
  // Changed rectangles of the window since the previous complete frame, in window pixels.
  std::vector<Rect> changedRects_;
  // Damage cannot watch the window: every frame is complete.
  bool changesUnknown_ = false;
  std::optional<Rect> lastWindowBounds_;
  std::unique_ptr<runtime::RepeatingTimer> timer_;
  std::optional<Subscription> changes_;
};

}  // namespace zelvora::desktop::x11
