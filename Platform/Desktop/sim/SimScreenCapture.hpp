// SimScreenCapture: the screen-capture service of the simulated desktop. Its shareable content is
// the Sim's displays, applications and windows; its display streams show what a display filter lets
// through of the Sim's windows over a plain display background, its window streams one window's
// own pixels wherever it stands; both deliver sample buffers on the output's queue on the
// environment's clock. While a window stream runs, and for a settable time after, the streamed
// window's process shows a small sharing badge window. Tests switch the permission, make any
// stream call fail on demand, stop a stream as the system would and read back what was asked.
//
// Thread-safe: its own lock guards the capture state and is never held while the Sim's lock is
// taken or a callback runs. Any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop {

namespace detail {
struct SimCaptureState;
struct SimFrameStyle;
}

// The calls a display stream answers, for failing them on demand and counting them.
enum class SimStreamCall { addOutput, start, stop, updateConfiguration, updateContentFilter };

// How frames tell the screen rectangle they show.
enum class SimScreenRectForm { displayRelative, global, none };

// What a window stream's complete frames say changed: the bounding box of the pixels that differ
// from the stream's previous complete frame (the whole frame for the first one or after a size
// change; an empty array when nothing changed), no entry at all, always an empty array, an entry
// that is not an array of dictionaries, or the rectangles a test gave.
enum class SimDirtyRectsForm { fromDrawing, absent, empty, unreadable, given };

// The sharing badge window the sim shows for a process whose window is streamed.
inline constexpr double kSimSharingBadgeWidth = 100;
inline constexpr double kSimSharingBadgeHeight = 30;

class SimDisplayStream final : public DisplayStream, public std::enable_shared_from_this<SimDisplayStream> {
 public:
  SimDisplayStream(std::shared_ptr<detail::SimCaptureState> state, ContentFilter filter,
                   StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate);
  // A window stream.
  SimDisplayStream(std::shared_ptr<detail::SimCaptureState> state, WindowFilter filter,
                   StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate);
  ~SimDisplayStream() override;

  // --- DisplayStream ---
  Result<void, ScreenCaptureError> addStreamOutput(std::weak_ptr<StreamOutput> output, StreamOutputType type,
                                                   runtime::Executor queue) override;
  runtime::Async<Result<void, ScreenCaptureError>> startCapture() override;
  runtime::Async<Result<void, ScreenCaptureError>> stopCapture() override;
  runtime::Async<Result<void, ScreenCaptureError>> updateConfiguration(StreamConfiguration configuration) override;
  runtime::Async<Result<void, ScreenCaptureError>> updateContentFilter(ContentFilter filter) override;

  // --- Read back ---
  std::size_t calls(SimStreamCall call) const;
  bool isRunning() const;
  // Stopped by stopCapture() or by the system.
  bool hasStopped() const;
  ContentFilter filter() const;
  // Set for a window stream.
  std::optional<WindowFilter> windowFilter() const;
  StreamConfiguration configuration() const;
  std::size_t framesDelivered() const;

 private:
  friend class SimScreenCapture;
  struct Inner;
  // Counts the call; the failure to answer when calls of its kind fail now.
  std::optional<ScreenCaptureError> enter(SimStreamCall call);
  // The picture clock of a running stream.
  void startFrames();
  void stopFrames();
  // Ends a running stream, by its client or by the system: no more pictures, and its sharing
  // badge released. False when it was not running.
  bool endRunning();
  // Composes one picture and hands it to the output; on the output's queue.
  void deliverFrame();
  // A display stream's sample: what the filter lets through of the display.
  std::optional<SampleBuffer> displaySample(const ContentFilter& filter, const StreamConfiguration& configuration,
                                            const detail::SimFrameStyle& style,
                                            const std::set<WindowNumber>& stopsWhenCovered);
  // A window stream's sample: the window's picture and what changed (SimWindowStreams.cpp).
  std::optional<SampleBuffer> windowSample(const WindowFilter& filter, const StreamConfiguration& configuration,
                                           const detail::SimFrameStyle& style);
  // The sharing badge of a window stream's process (SimSharingBadge.cpp): shown when the stream
  // starts, removed after the linger once its process has no running window stream left.
  void showSharingBadge();
  void releaseSharingBadge(std::int32_t owner);

  std::shared_ptr<detail::SimCaptureState> state_;
  std::shared_ptr<Inner> inner_;
};

class SimScreenCapture final : public ScreenCapture {
 public:
  // Both must outlive the capture service and every stream it made.
  SimScreenCapture(Sim& sim, runtime::Env& env);
  ~SimScreenCapture() override;
  SimScreenCapture(const SimScreenCapture&) = delete;
  SimScreenCapture& operator=(const SimScreenCapture&) = delete;

  // --- Scripting ---
  // The screen-recording permission (granted at first).
  void setPermission(bool granted);
  void failShareableContent(bool fails);
  // Every call of this kind, on any stream, fails with `failed` while switched on.
  void failCalls(SimStreamCall call, bool fails);
  // Ends a running stream as the system would: it stops and its delegate hears of it on the
  // concurrent executor. False when the stream is not running.
  bool stopBySystem(SimDisplayStream& stream, ScreenCaptureError error);

  // --- What frames carry (all streams, from the next frame on) ---
  // The attachments' status; nothing leaves the status out.
  void setFrameStatus(std::optional<std::int64_t> status);
  void setFrameAttachments(bool present);
  void setScreenRectForm(SimScreenRectForm form);
  // Frames are presented this long before they reach the output.
  void setPresentationLag(runtime::Duration lag);
  void failPixelLocks(bool fails);
  void omitImageBuffers(bool omit);
  // After a configuration change, this many frames are still made under the old configuration.
  void setFramesUnderOldConfiguration(int frames);
  // The window draws nothing (blank pixels) while other windows fully cover it.
  void stopDrawingWhileCovered(WindowNumber window, bool stops);

  // --- Single-window screenshots (SimScreenshots.cpp) ---
  // Every screenshot fails with `failed` while switched on.
  void failScreenshots(bool fails);
  // Every screenshot answers only after this long on the environment's clock.
  void setScreenshotDelay(runtime::Duration delay);
  // The window is left out of the shareable content (it still exists and draws).
  void leaveOutOfShareableContent(WindowNumber window, bool leftOut);
  // Screenshots asked for so far, answered or not, and the configuration of each.
  std::size_t screenshotRequests() const;
  std::vector<ScreenshotConfiguration> screenshotConfigurations() const;

  // --- Window streams and the sharing badge (SimWindowStreams.cpp, SimSharingBadge.cpp) ---
  // What the next complete frames of every window stream say changed; `given` rectangles (buffer
  // pixels, an absent element being one that does not read as a rectangle) with SimDirtyRectsForm::given.
  void setDirtyRects(SimDirtyRectsForm form, DirtyRectArray given = {});
  // How long a process's badge stays after its last window stream stopped (none at first).
  void setSharingBadgeLinger(runtime::Duration linger);
  // The badge window of the process, while one is shown.
  std::optional<WindowNumber> sharingBadge(std::int32_t pid) const;

  // --- Read back ---
  // The streams made so far, display and window streams, oldest first.
  std::vector<std::shared_ptr<SimDisplayStream>> streams() const;
  std::size_t shareableContentRequests() const;

  // --- ScreenCapture ---
  bool hasScreenCapturePermission() override;
  runtime::Async<Result<ShareableContent, ScreenCaptureError>> shareableContent(ShareableContentOptions options) override;
  Result<ContentFilter, ScreenCaptureError> makeDisplayFilter(const ShareableDisplay& display,
                                                              std::vector<std::int32_t> excludingApplications,
                                                              std::vector<WindowNumber> exceptingWindows) override;
  Result<ContentFilter, ScreenCaptureError> makeDisplayFilterIncluding(const ShareableDisplay& display,
                                                                       std::vector<WindowNumber> includingWindows) override;
  Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> makeStream(ContentFilter filter,
                                                                        StreamConfiguration configuration,
                                                                        std::weak_ptr<StreamDelegate> delegate) override;
  // The window's own pixels, covered or not, at the scale of the display that holds its centre.
  Result<WindowFilter, ScreenCaptureError> makeWindowFilter(const ShareableWindow& window) override;
  runtime::Async<Result<std::shared_ptr<const PixelImage>, ScreenCaptureError>> captureImage(
      WindowFilter filter, ScreenshotConfiguration configuration) override;
  // The window's own pixels wherever it stands, covered, off every display or on none.
  Result<std::shared_ptr<DisplayStream>, ScreenCaptureError> makeWindowStream(
      WindowFilter filter, StreamConfiguration configuration, std::weak_ptr<StreamDelegate> delegate) override;

 private:
  ShareableContent readContent(const ShareableContentOptions& options) const;
  std::optional<PixelImage> renderWindow(const WindowFilter& filter, const ScreenshotConfiguration& configuration) const;

  Sim& sim_;
  std::shared_ptr<detail::SimCaptureState> state_;
};

}  // namespace zelvora::desktop
