// ScreenCaptureProvider: the one object through which the system captures other applications'
// windows. It keeps at most one live engine (WindowCapture) and one snapshot engine
// (SnapshotCapture) per window, lets every request for that window join the engine of its kind as a
// subscription with its own region, owns the shared snapshot clock and the capture keepalive that
// follows its demand, and is told when source windows enter or leave the off-screen stage. Periodic
// requests, and every request for a desktop widget, go to the snapshot engine. New applications make
// the live engines rebuild their content filters on their next tick.
//
// One per process, owned by std::shared_ptr (engines call back through a weak reference). All port
// operations may be called from any task at once; one mutex guards the tables and is never held
// across a wait or while an engine's lock is taken.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "PinCore/CapturePorts.hpp"
#include "PinSystem/CaptureAttributionKeepalive.hpp"
#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/SnapshotCapture.hpp"
#include "PinSystem/SnapshotScheduler.hpp"
#include "PinSystem/WindowCapture.hpp"
#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Desktop/Workspace.hpp"

namespace zelvora {

class ScreenCaptureProvider final : public CaptureProvider,
                                    public OffstageCaptureControl,
                                    public std::enable_shared_from_this<ScreenCaptureProvider> {
 public:
  // Makes a live engine for a window with the end callback the provider gives it.
  using LiveEngineFactory =
      std::function<std::shared_ptr<WindowCapture>(const AppWindow& window, WindowCapture::FinishCallback onFinish)>;

  // The outside operations of a new snapshot engine for a window.
  using SnapshotDependenciesFactory = std::function<SnapshotCapture::Dependencies(std::uint32_t windowID)>;

  // The provider with engines bound to the live system, observing launches in `workspace`.
  static std::shared_ptr<ScreenCaptureProvider> create(CaptureServices services, desktop::Workspace& workspace);
  // The same with another maker of live engines (tests drive engines without a window server).
  static std::shared_ptr<ScreenCaptureProvider> create(CaptureServices services, desktop::Workspace& workspace,
                                                       LiveEngineFactory makeLiveEngine);
  // The same with a keepalive of the caller's own, which follows the snapshot clock's demand, and
  // optionally another source of snapshot engines' operations (tests drive stage streams with it).
  static std::shared_ptr<ScreenCaptureProvider> create(CaptureServices services, desktop::Workspace& workspace,
                                                       LiveEngineFactory makeLiveEngine,
                                                       std::shared_ptr<CaptureAttributionKeepalive> keepalive,
                                                       SnapshotDependenciesFactory makeSnapshotDependencies = {});
  // The stage half's timing of every snapshot engine: a first frame within 2 s; a leave waits at
  // most 0.5 s, polling the badge every 20 ms, after a stream that stopped within the last second.
  static StageTiming stageTiming();
  // The keepalive's timing: closed 3 s after demand ends; reopened after 10, 20, 40, 60, 60 s.
  static CaptureAttributionKeepalive::Timing keepaliveTiming();
  ~ScreenCaptureProvider() override;

  // --- CaptureProvider ---
  using CaptureProvider::startCapture;
  runtime::Async<Result<CaptureStreamRef, CaptureFailure>> startCapture(AppWindow window, Rect region,
                                                                        RefreshMode refresh) override;

  // --- OffstageCaptureControl ---
  // The window stands on the stage: its snapshot engine, if any, switches to a window stream.
  runtime::Async<void> sourceDidEnterStage(std::uint32_t windowID) override;
  // Returns when the window may leave the stage: its snapshot engine has stopped its stream and the
  // sharing badge is gone, or the wait gave up. Without an engine, a stream of an ended engine that
  // stopped within the last second makes it wait (at most 0.5 s) for the badge.
  runtime::Async<void> sourceWillLeaveStage(std::uint32_t windowID) override;

  // --- Read back ---
  // The live engine of the window, if there is one.
  std::shared_ptr<WindowCapture> liveEngine(std::uint32_t windowID) const;
  // The snapshot engine of the window, if there is one.
  std::shared_ptr<SnapshotCapture> snapshotEngine(std::uint32_t windowID) const;
  const SnapshotScheduler& scheduler() const { return *scheduler_; }
  bool isOnStage(std::uint32_t windowID) const;

 private:
  ScreenCaptureProvider(CaptureServices services, LiveEngineFactory makeLiveEngine,
                        std::shared_ptr<CaptureAttributionKeepalive> keepalive,
                        SnapshotDependenciesFactory makeSnapshotDependencies);
  void observeLaunches(desktop::Workspace& workspace);

  runtime::Async<Result<CaptureStreamRef, CaptureFailure>> startLive(AppWindow window, Rect region);
  runtime::Async<Result<CaptureStreamRef, CaptureFailure>> startSnapshots(AppWindow window, Rect region);
  // Removes the window's live engine when the table still holds that very engine.
  void removeLive(std::uint32_t windowID, const WindowCapture* engine);
  // The window's snapshot engine, made when there is none.
  std::shared_ptr<SnapshotCapture> snapshotEngineMaking(std::uint32_t windowID);
  // Removes the window's snapshot engine when the table still holds that very engine, and keeps
  // when its stage stream last stopped.
  void removeSnapshot(std::uint32_t windowID, const SnapshotCapture* engine);
  void markFiltersStale();

  const CaptureServices services_;
  const LiveEngineFactory makeLiveEngine_;
  const SnapshotDependenciesFactory makeSnapshotDependencies_;

  const std::shared_ptr<CaptureAttributionKeepalive> keepalive_;
  std::shared_ptr<SnapshotScheduler> scheduler_;

  mutable std::mutex lock_;
  std::map<std::uint32_t, std::shared_ptr<WindowCapture>> captures_;
  std::map<std::uint32_t, std::shared_ptr<SnapshotCapture>> snapshots_;
  std::set<std::uint32_t> stagedWindows_;
  // For windows whose snapshot engine ended: when its stage stream last stopped.
  std::map<std::uint32_t, runtime::Instant> streamStoppedAt_;
  desktop::Subscription launchObserver_;
};

}  // namespace zelvora
