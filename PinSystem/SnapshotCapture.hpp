// SnapshotCapture: the periodic capture engine of one source window. It serves every periodic
// capture of the window, and every capture of a desktop widget, through subscriptions that each
// carry their own region; one single-window screenshot of the union of those regions (clipped to
// the window) serves them all, paced by the shared snapshot clock and taken at once when a
// subscriber joins or changes its region. Every picture passes one pipeline: a test for a source
// that stopped drawing, a changed-tile comparison and a frame with change rectangles in window
// points, yielded to every subscriber. It reports the window's visibility, and ends when its last
// subscriber leaves, the window is gone or screenshots keep failing. While the window stands on the
// off-screen stage, a window stream of it replaces the screenshots (the stage half,
// SnapshotCaptureStage.cpp); a stream that fails sends the engine back to screenshots for the rest
// of that stay, and the engine stops its stream before the window leaves.
//
// Every operation may be called from any task at once; `lock_` guards the state and `diffLock_` the
// tile comparison (never both at once); neither is held across a wait, a dependency call or the end
// callback. The shots of one engine never overlap (the in-flight mark). Own it by std::shared_ptr.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CapturedFrame.hpp"
#include "PinCore/PortErrors.hpp"
#include "PinCore/SourceVisibility.hpp"
#include "PinSkyLight/TileDiff.hpp"
#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/CaptureSubscription.hpp"
#include "PinSystem/WindowStream.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/RerunOnce.hpp"
#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

class SnapshotScheduler;

// The durations of the engine's stage half.
struct StageTiming {
  runtime::Duration firstFrameTimeout{};
  runtime::Duration leaveTimeout{};
  runtime::Duration badgePollInterval{};
  runtime::Duration badgeLinger{};
};

// The state of the window stream the engine uses while its window stands on the stage. Snapshot
// mode is `off` or `unavailable`; stream mode is `starting` or `streaming`.
enum class StageStreamState { starting, streaming, off, unavailable };

class SnapshotCapture final : public SubscriptionOwner, public std::enable_shared_from_this<SnapshotCapture> {
 public:
  // Every outside operation the engine uses; each may be called from any thread.
  struct Dependencies {
    // The environment the stage half runs its tasks in and reads the continuous clock from.
    runtime::Env* env = nullptr;
    // The capture logger; the stage half logs its fall-backs and slow leaves there.
    foundation::Logger log{};
    std::function<bool()> hasPermission;
    std::function<std::optional<AppWindow>(std::uint32_t)> windowInfo;
    std::function<bool(std::uint32_t)> windowExists;
    std::function<bool(std::uint32_t, Rect)> isFullyCovered;
    // A screenshot of the region (window points) of the window alone, after dropping the cached
    // content filter when `resetFilter` is set; null when none could be taken.
    std::function<runtime::Async<ImageRef>(Rect, bool resetFilter)> captureImage;
    // Dates of frames and changes.
    std::function<runtime::WallTime()> wallNow;
    // Opens a window stream of the window over the region (window points), at one frame per second,
    // reporting every event to the handler.
    using StreamOpening = runtime::Async<Result<std::shared_ptr<WindowStreamHandle>, WindowStreamFailure>>;
    std::function<StreamOpening(Rect, WindowStreamEventHandler)> makeWindowStream;
    // Whether the system's screen-sharing badge of the window's process is on screen.
    std::function<bool()> isSharingBadgeVisible;

    // The bindings to the window server, the occlusion checks and one window snapshotter.
    static Dependencies live(const CaptureServices& services, std::uint32_t windowID);
  };

  using FinishCallback = std::function<void(std::uint32_t windowID, const SnapshotCapture* engine)>;

  // A stage window stream delivers at most one frame per this interval.
  static constexpr runtime::Duration stageFrameInterval = std::chrono::seconds(1);

  // A failure limit under 1 counts as 1. Registers nowhere and takes no shot.
  SnapshotCapture(std::uint32_t windowID, std::shared_ptr<SnapshotScheduler> scheduler, Dependencies dependencies,
                  int maxConsecutiveFailures, bool isOnStage, StageTiming timing, FinishCallback onFinish);
  ~SnapshotCapture() override;

  // --- Subscribers ---
  // Joins a new subscriber, registers with the clock and takes the first picture before returning;
  // null when the engine has already ended. Without the permission nothing changes.
  runtime::Async<Result<std::shared_ptr<CaptureSubscription>, CaptureStartError>> subscribe(Rect region);
  // The two halves of subscribe: the join (null when the engine has ended) ...
  Result<std::shared_ptr<CaptureSubscription>, CaptureStartError> join(Rect region);
  // ... and what follows it: registration with the clock and the first picture.
  runtime::Async<void> activate();
  runtime::Async<Result<void, CaptureFailure>> update(Uuid id, Rect region) override;
  runtime::Async<void> unsubscribe(Uuid id) override;
  // Ends the engine; only the first call does anything.
  runtime::Async<void> stop();

  // --- Shots ---
  // Runs a shot sequence unless one runs; an urgent request during one asks for one more shot.
  runtime::Async<void> shoot(bool urgent);
  // One shot; only for a holder of the in-flight mark.
  runtime::Async<void> shootOnce();
  // The frame pipeline over readable BGRA pixels showing `region` (window points). `contents` owns
  // the pixels; `streamGeneration` is given only for frames of a stage window stream. Always true.
  bool process(const std::uint8_t* base, std::size_t bytesPerRow, int width, int height, FrameContents contents,
               Rect region, std::optional<Rect> windowFrame, bool isDesktopWidget,
               std::optional<std::uint64_t> streamGeneration, CapturedFrame::Snapshotter snapshotter = {});
  // Reports a visibility change to every subscriber; nothing when it is the current one.
  void setVisibility(SourceVisibility value);

  // --- The clock's side (SnapshotScheduler) ---
  // Whether the tick `tick` asks this engine for a shot: never while ended or shooting; every tick
  // while in snapshot mode without a frame, after a failure, or within 20 s of a change; otherwise
  // on even ticks.
  bool isDueOnTick(int tick, runtime::WallTime now) const;
  // A shot sequence granted by the clock's own test (not ended, a subscriber, none in flight).
  runtime::Async<void> shootOnClock();
  // Not ended and taking screenshots: off the stage, or on it with its stream unavailable.
  bool takesScreenshots() const;

  // --- Stage half: a window stream while the window stands on the stage ---
  // Starts or resumes the stage stream; true while the stream is in charge of the pictures (it is
  // opening, or runs and had its region brought up to date), false while the engine serves its
  // window by screenshots.
  runtime::Async<bool> driveStageStream();
  // Brings the stage stream's region up to date; nothing in snapshot mode. Updates never overlap:
  // requests during one fold into one more pass.
  runtime::Async<void> syncStreamRegion();
  // Marks the window as standing on the stage; false when the engine has already ended.
  bool enterStage();
  // Stops the stage stream and waits, no longer than the leave timeout, until the stream has stopped
  // and the sharing badge is gone; screenshots resume afterwards. Never fails.
  runtime::Async<void> leaveStage();
  StageStreamState stageState() const;

  // --- Read back ---
  std::uint32_t windowID() const { return windowID_; }
  bool isFinished() const;
  bool isInFlight() const;
  SourceVisibility visibility() const;
  std::size_t subscriberCount() const;
  std::optional<CapturedFrame> lastFrame() const;
  runtime::WallTime lastChangeAt() const;
  int consecutiveFailures() const;
  // When a stage stream last finished stopping (monotonic clock); for the provider once ended.
  std::optional<runtime::Instant> lastStreamStopAt() const;

 private:
  struct Subscriber {
    std::shared_ptr<CaptureSubscription> subscription;
    Rect region;
  };
  using Lock = std::unique_lock<std::mutex>;
  using Sinks = std::vector<SubscriptionSinks>;

  Rect unionLocked() const;
  // The integral part of `united` (window points) that lies on a window of that frame; null when
  // that is under one point either way. What a screenshot or a stage stream shows.
  static Rect regionOnWindow(Rect united, Rect windowFrame);
  Sinks sinksLocked() const;
  bool inSnapshotModeLocked() const { return stage_ == StageStreamState::off || stage_ == StageStreamState::unavailable; }
  bool mayShootLocked() const { return !isFinished_ && !subscribers_.empty() && !shots_.isRunning(); }
  // Repeats the shot while an urgent request came meanwhile, then clears the in-flight mark.
  runtime::Async<void> runGrantedShots();
  // The pipeline's test that the frame still belongs to a live engine (and stream).
  bool acceptsFrameLocked(std::optional<std::uint64_t> streamGeneration) const;
  // A screenshot that gave no usable picture; ends the engine at the limit.
  runtime::Async<void> countFailure();

  // Stage half (SnapshotCaptureStage.cpp). A stage task is awaited by any number of callers.
  using StageTask = runtime::SharedResult<bool>;
  // Waits until the task has run to its end (or the waiting task is cancelled).
  static runtime::Async<void> finished(StageTask task);
  static runtime::Async<void> runOpening(std::shared_ptr<SnapshotCapture> self, std::uint64_t generation,
                                         StageTask done);
  runtime::Async<void> openStageStream(std::uint64_t generation);
  void handleStageStop(std::uint64_t generation);
  void processStageSample(const WindowStreamSample& sample, std::uint64_t generation);
  runtime::Async<void> checkFirstFrame(std::uint64_t generation);
  runtime::Async<void> fallBackToSnapshots(std::uint64_t generation, std::string reason);
  // Stops the stream in a task of its own, entered in the pending stops; lock held.
  StageTask detachLocked(std::shared_ptr<WindowStreamHandle> handle);
  bool isCurrentStreamLocked(StageStreamState state, std::uint64_t generation) const {
    return stage_ == state && stageGeneration_ == generation;
  }
  runtime::Env& env() const { return *dependencies_.env; }

  // Constant.
  const std::uint32_t windowID_;
  const std::shared_ptr<SnapshotScheduler> scheduler_;
  const Dependencies dependencies_;
  const int maxConsecutiveFailures_;
  const StageTiming timing_;
  const FinishCallback onFinish_;

  mutable std::mutex lock_;
  std::map<Uuid, Subscriber> subscribers_;
  bool isFinished_ = false;
  runtime::RerunOnce shots_;  // an urgent shot asked for while one runs is taken after it
  std::optional<Point> lastWindowOrigin_;
  std::optional<CapturedFrame> lastFrame_;
  runtime::WallTime lastChangeAt_;
  SourceVisibility visibility_ = SourceVisibility::visible;
  int offscreenStreak_ = 0;
  bool isOnAnotherSpace_ = false;
  int missingStreak_ = 0;
  int consecutiveFailures_ = 0;
  std::optional<Rect> lastWindowFrame_;
  bool isDesktopWidget_ = false;
  bool isOnStage_ = false;
  // The stage stream: its state, and the generation of the stream it names while `starting` or
  // `streaming` (every stream opened takes the next number).
  StageStreamState stage_ = StageStreamState::off;
  std::uint64_t stageGeneration_ = 0;
  std::optional<StageTask> stageOpening_;                // while starting: the opening task
  std::shared_ptr<WindowStreamHandle> stageHandle_;      // while streaming
  Rect stageRegion_ = Rect::null();                      // while streaming: the stream's region
  bool stageReceivedFrame_ = false;                      // while streaming: a complete sample came
  runtime::ScopedTask firstFrameWatchdog_;
  std::map<std::uint64_t, StageTask> pendingStops_;
  std::uint64_t nextStopKey_ = 0;
  std::optional<runtime::Instant> lastStreamStopAt_;
  runtime::RerunOnce regionSync_;

  mutable std::mutex diffLock_;
  TileDiff diff_{32, 4, 1};
  Rect diffRegion_ = Rect::null();
};

}  // namespace zelvora
