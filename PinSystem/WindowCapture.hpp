// WindowCapture: the live capture engine of one source window. It opens a display stream over the
// display that shows the window, filtered to the window's application and cropped to the union of
// its subscribers' regions, and hands every frame and visibility report to each subscriber. A
// supervision tick every 0.25 s follows the window and switches to single-window snapshots while
// another window of the application is visible or the window is on another Space. It ends when it
// cannot start, its last subscriber leaves, the window is gone, the stream stops on its own or too
// many snapshots fail, and then tells its owner through `onFinish`.
//
// Every operation may be called from any task at once; one mutex guards the state and is never held
// across a wait, a dependency call or the end callback. Sample buffers and ticks arrive on the
// engine's serial queue "zelvora.capture"; the work a tick decides on runs in tasks on the
// concurrent executor. Hold the engine by std::shared_ptr (tasks and subscriptions keep it alive).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PortErrors.hpp"
#include "PinCore/SourceVisibility.hpp"
#include "PinSkyLight/TileDiff.hpp"
#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/CaptureSubscription.hpp"
#include "PinSystem/DisplayStreamHandle.hpp"
#include "PinSystem/SameProcessExposure.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Runtime/RepeatingTimer.hpp"
#include "Platform/Runtime/RerunOnce.hpp"
#include "Platform/Runtime/SharedResult.hpp"

namespace zelvora {

class WindowCapture final : public SubscriptionOwner,
                            public desktop::StreamOutput,
                            public desktop::StreamDelegate,
                            public std::enable_shared_from_this<WindowCapture> {
 public:
  // A display stream opened by a stand-in for the capture service: the handle, the frame of the
  // display it shows (global points) and that display's pixels per point.
  struct DisplayStreamOpening {
    std::shared_ptr<DisplayStreamHandle> handle;
    Rect displayFrame;
    double scale = 2;
  };

  // Every outside operation the engine uses, so that it can run without a window server or a real
  // stream. Members may be called from any thread.
  struct Dependencies {
    std::function<bool()> hasPermission;
    std::function<std::optional<AppWindow>(std::uint32_t)> windowInfo;
    std::function<bool(std::uint32_t)> windowExists;
    std::function<bool(std::uint32_t, Rect)> isFullyCovered;
    std::function<SameProcessExposure(std::uint32_t, std::int32_t, Rect)> sameProcessExposure;
    // Optional: all three answers of a tick from one reading of the window list.
    std::function<std::optional<LiveTickInspection>(std::uint32_t, std::int32_t, Rect)> inspectTick;
    // A picture of the region (window points) of the window alone; null when none can be taken.
    std::function<runtime::Async<ImageRef>(Rect, bool resetFilter)> captureWindowSnapshot;
    // Optional: absent, the engine opens its own stream through the capture service.
    std::function<runtime::Async<Result<DisplayStreamOpening, CaptureFailure>>(Rect windowFrame)> makeDisplayStream;
    std::function<runtime::Instant()> now;
    bool startBackgroundTimer = true;

    // The bindings to the window server and the capture service.
    static Dependencies live(const CaptureServices& services, std::uint32_t windowID);
  };

  using FinishCallback = std::function<void(std::uint32_t windowID, const WindowCapture* engine)>;

  // One stream configuration as applied.
  struct AppliedGeometry {
    Rect sourceRect;  // points relative to the display's origin
    Rect region;      // the integral window-point region it shows
    Point displayOrigin;

    friend bool operator==(const AppliedGeometry&, const AppliedGeometry&) = default;
  };

  enum class FirstFrameState { waiting, takingSnapshot, delivered };

  // What became of one display frame.
  enum class DisplayFrameOutcome { dropped, delivered, needsWindowSnapshots };
  // Works on one frame's pixels while they are readable: the base address (null when they cannot
  // be read), bytes per row, width and height in pixels, and a function that gives the surface.
  using FrameBody = std::function<DisplayFrameOutcome(const std::uint8_t* base, std::size_t bytesPerRow, int width,
                                                      int height,
                                                      const std::function<std::shared_ptr<const PixelImage>()>& surface)>;

  // No dependencies means the live ones; a failure limit under 1 counts as 1. Starts nothing.
  WindowCapture(CaptureServices services, const AppWindow& window, std::optional<Dependencies> dependencies,
                int maxConsecutiveSnapshotFailures, FinishCallback onFinish);
  ~WindowCapture() override;

  // --- Subscribers (the provider's calling order: join, ensureStarted, applyRegionChange) ---
  // Files the subscription with its region and replays the visibility (unless visible) and the
  // newest frame (without change information) to it; false when the engine has ended.
  bool join(const CaptureSubscription& subscription, Rect region);
  // Starts the engine once; later calls wait for the same start and get its outcome.
  runtime::Async<Result<void, CaptureFailure>> ensureStarted();
  // Makes the captured region follow the subscribers' union.
  runtime::Async<Result<void, CaptureFailure>> applyRegionChange();
  runtime::Async<Result<void, CaptureFailure>> update(Uuid id, Rect region) override;
  runtime::Async<void> unsubscribe(Uuid id) override;
  // Ends the engine; only the first call does anything.
  runtime::Async<void> stop();

  // --- Display stream callbacks (sample queue; any thread for the stop report) ---
  void didOutputSampleBuffer(desktop::DisplayStream& stream, const desktop::SampleBuffer& buffer,
                             desktop::StreamOutputType type) override;
  void didStopWithError(desktop::DisplayStream& stream, desktop::ScreenCaptureError error) override;

  // --- Frame intake (sample queue) ---
  // Decides on one display frame: the screen rectangle it shows, when it was captured (continuous
  // clock), whether it comes from the active stream, and access to its pixels.
  DisplayFrameOutcome processDisplayFrame(std::optional<Rect> screenRect, std::optional<runtime::Instant> capturedAt,
                                          const std::function<bool(const DisplayStreamHandle&)>& matchesActiveStream,
                                          const std::function<DisplayFrameOutcome(const FrameBody&)>& accessPixels);
  // When a frame presented at `presentedAt` (host clock) was captured on the continuous clock:
  // `now` moved back by its age, at most 60 s; nothing without a presentation time.
  static std::optional<runtime::Instant> frameCaptureInstant(std::optional<runtime::HostTime> presentedAt,
                                                             runtime::HostTime hostNow, runtime::Instant now);

  // --- Supervision ---
  // One tick: observes the window and starts the action it decides on as a task. Runs on the sample
  // queue; with startBackgroundTimer false, tests call it themselves.
  void onTick();

  // --- Read back, for the provider and tests ---
  std::uint32_t windowID() const { return windowID_; }
  bool isFinished() const;
  Rect requestedRegion() const;
  Rect appliedRegion() const;
  SourceVisibility visibility() const;
  bool usesWindowSnapshots() const;
  std::size_t subscriberCount() const;
  std::vector<AppliedGeometry> recentGeometry() const;
  std::uint64_t streamGeneration() const;
  // Marks the content filter for a rebuild on the next tick (new applications were launched).
  void markFilterStale();

 private:
  struct Subscriber {
    SubscriptionSinks sinks;
    Rect region;
  };

  struct SnapshotDemand {
    bool urgent = false;
    bool resetFilter = false;
  };

  struct TickAction {
    enum class Kind { retarget, recoverDisplayStream, shootSnapshot, supplyFirstFrame, none, close, enterWindowSnapshots };
    Kind kind = Kind::none;
    bool rebuildFilter = false;                       // retarget
    std::optional<SnapshotDemand> fallbackSnapshot;   // recoverDisplayStream
    SnapshotDemand snapshot;                          // shootSnapshot
  };

  // What a frame's pixels are judged against, taken under the lock before they are read.
  struct FrameContext {
    Rect region;
    bool covered = false;
    SourceVisibility visibility = SourceVisibility::visible;
    std::uint64_t generation = 0;
    std::shared_ptr<DisplayStreamHandle> active;
  };

  using Lock = std::unique_lock<std::mutex>;
  using Sinks = std::vector<SubscriptionSinks>;

  // --- Lifecycle and regions (WindowCapture.cpp) ---
  runtime::Async<Result<void, CaptureFailure>> start();
  void enterWindowSnapshotsAtStartLocked(runtime::Instant now);
  void installStreamLocked(std::shared_ptr<DisplayStreamHandle> handle, runtime::Instant now);
  Rect subscribersUnionLocked() const;
  Sinks sinksLocked() const;
  // Sets the visibility under the lock; true when it changed (the caller then broadcasts).
  bool setVisibilityLocked(SourceVisibility value);
  void broadcast(SourceVisibility value);
  void startTimer();

  // --- Display stream (WindowCaptureDisplayStream.cpp) ---
  runtime::Async<Result<desktop::ContentFilter, CaptureFailure>> makeFilter();
  Result<desktop::StreamConfiguration, CaptureFailure> makeConfigurationLocked();
  runtime::Async<Result<std::shared_ptr<DisplayStreamHandle>, CaptureFailure>> openDisplayStream();

  // --- Modes (WindowCaptureModes.cpp) ---
  runtime::Async<void> enterWindowSnapshotsMode();
  runtime::Async<bool> enterDisplayStreamMode();
  // Subscribers that joined or moved while the switch awaited the stream asked for a region the
  // configuration built before it does not hold: the stream takes it now, not at a later tick.
  runtime::Async<void> applyRegionChangedDuringSwitch();
  runtime::Async<void> shootFallbackSnapshot(bool urgent, bool resetFilter);
  runtime::Async<void> shootFallbackSnapshotOnce(bool resetFilter);
  bool processFallbackSnapshot(const ImageRef& image, Rect region, Rect windowFrame);
  runtime::Async<void> supplyFirstFrame();

  // --- Supervision (WindowCaptureSupervision.cpp) ---
  TickAction evaluateTick();
  TickAction decideLocked(const std::optional<AppWindow>& info, bool exists, bool covered, SameProcessExposure exposure,
                          runtime::Instant now, std::optional<SourceVisibility>& changed);
  std::optional<SnapshotDemand> snapshotDemandLocked(bool frameChanged) const;
  runtime::Async<void> execute(TickAction action);
  runtime::Async<void> retarget(bool rebuildFilter);

  // --- Intake (WindowCaptureIntake.cpp) ---
  std::optional<Rect> regionLocked(const std::optional<Rect>& screenRect) const;
  DisplayFrameOutcome takeFrame(const std::uint8_t* base, std::size_t bytesPerRow, int width, int height,
                                const std::function<std::shared_ptr<const PixelImage>()>& surfaceOf,
                                const FrameContext& context);

  // Constant.
  const std::uint32_t windowID_;
  const std::int32_t sourcePID_;
  const CaptureServices services_;
  const Dependencies dependencies_;
  const int maxConsecutiveSnapshotFailures_;
  const runtime::Executor sampleQueue_;
  const FinishCallback onFinish_;

  mutable std::mutex lock_;
  std::shared_ptr<DisplayStreamHandle> stream_;
  std::optional<runtime::SharedResult<Result<void, CaptureFailure>>> startTask_;
  bool isFinished_ = false;
  std::map<Uuid, Subscriber> subscribers_;
  Rect requestedRegion_ = Rect::null();
  Rect appliedRegion_ = Rect::null();
  std::optional<CapturedFrame> lastFrame_;
  Rect windowFrame_;
  Rect displayFrame_;
  double scale_ = 2.0;
  std::deque<AppliedGeometry> recentGeometry_;
  SourceVisibility visibility_ = SourceVisibility::visible;
  bool isCovered_ = false;
  int offscreenStreak_ = 0;
  int missingStreak_ = 0;
  int ticks_ = 0;
  bool filterStale_ = false;
  bool configurationStale_ = false;
  std::unique_ptr<runtime::RepeatingTimer> timer_;
  bool isRetargeting_ = false;
  bool usingWindowSnapshots_ = false;
  bool isOnAnotherSpace_ = false;
  bool isSwitchingMode_ = false;
  std::uint64_t streamGeneration_ = 0;
  FirstFrameState firstFrameState_ = FirstFrameState::waiting;
  runtime::Instant displayStreamSafeSince_;
  std::optional<runtime::Instant> lastUnsafeAt_;
  int displayStreamReopenFailures_ = 0;
  int nextDisplayStreamRetryTick_ = 0;
  TileDiff snapshotDiff_{32, 4, 1};
  Rect snapshotDiffRegion_ = Rect::null();
  Rect appliedSnapshotRegion_ = Rect::null();
  runtime::RerunOnce snapshotShots_;  // an urgent shot asked for while one runs is taken after it
  bool snapshotNeedsFilterReset_ = false;
  runtime::WallTime snapshotLastChangeAt_;
  int snapshotConsecutiveFailures_ = 0;

  // Touched only on the sample queue.
  TileDiff diff_{32, 6, 3};
  std::uint64_t diffStreamGeneration_ = 0;
  Rect diffRegion_ = Rect::null();
};

}  // namespace zelvora
