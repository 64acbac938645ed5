#include "PinSystem/ScreenCaptureProvider.hpp"

#include <algorithm>
#include <vector>

#include "PinSystem/CaptureLiveBindings.hpp"
#include "PinSystem/SharingBadge.hpp"

namespace zelvora {

namespace {
constexpr int kJoinAttempts = 3;
constexpr int kMaxConsecutiveSnapshotFailures = 3;
constexpr int kMaxConsecutiveScreenshotFailures = 3;
constexpr auto kStreamStopMemory = std::chrono::seconds(1);
// Leaving without a snapshot engine: how long, and how often, the sharing badge is watched.
constexpr auto kOrphanBadgeWait = std::chrono::milliseconds(500);
constexpr auto kOrphanBadgePoll = std::chrono::milliseconds(20);
}  // namespace

std::shared_ptr<ScreenCaptureProvider> ScreenCaptureProvider::create(CaptureServices services,
                                                                     desktop::Workspace& workspace) {
  auto makeLive = [services](const AppWindow& window, WindowCapture::FinishCallback onFinish) {
    return std::make_shared<WindowCapture>(services, window, std::nullopt, kMaxConsecutiveSnapshotFailures,
                                           std::move(onFinish));
  };
  return create(services, workspace, std::move(makeLive));
}

std::shared_ptr<ScreenCaptureProvider> ScreenCaptureProvider::create(CaptureServices services,
                                                                     desktop::Workspace& workspace,
                                                                     LiveEngineFactory makeLiveEngine) {
  auto keepalive = CaptureAttributionKeepalive::live(services, keepaliveTiming());
  return create(services, workspace, std::move(makeLiveEngine), std::move(keepalive));
}

std::shared_ptr<ScreenCaptureProvider> ScreenCaptureProvider::create(
    CaptureServices services, desktop::Workspace& workspace, LiveEngineFactory makeLiveEngine,
    std::shared_ptr<CaptureAttributionKeepalive> keepalive, SnapshotDependenciesFactory makeSnapshotDependencies) {
  if (!makeSnapshotDependencies) {
    makeSnapshotDependencies = [services](std::uint32_t windowID) {
      return SnapshotCapture::Dependencies::live(services, windowID);
    };
  }
  std::shared_ptr<ScreenCaptureProvider> provider(new ScreenCaptureProvider(
      services, std::move(makeLiveEngine), std::move(keepalive), std::move(makeSnapshotDependencies)));
  provider->observeLaunches(workspace);
  return provider;
}

StageTiming ScreenCaptureProvider::stageTiming() {
  using namespace std::chrono_literals;
  return StageTiming{.firstFrameTimeout = 2s, .leaveTimeout = 500ms, .badgePollInterval = 20ms, .badgeLinger = 1s};
}

CaptureAttributionKeepalive::Timing ScreenCaptureProvider::keepaliveTiming() {
  using namespace std::chrono_literals;
  return CaptureAttributionKeepalive::Timing{
      .stopDelay = 3s, .retryDelay = 10s, .maxRetryDelay = 60s, .maxConsecutiveRetries = 5};
}

namespace {
// The clock reports demand under its own lock; the keepalive takes only its own lock and never waits.
SnapshotScheduler::DemandCallback forwardDemand(std::shared_ptr<CaptureAttributionKeepalive> keepalive) {
  return [keepalive = std::move(keepalive)](bool active) { keepalive->setActive(active); };
}
}  // namespace

ScreenCaptureProvider::ScreenCaptureProvider(CaptureServices services, LiveEngineFactory makeLiveEngine,
                                             std::shared_ptr<CaptureAttributionKeepalive> keepalive,
                                             SnapshotDependenciesFactory makeSnapshotDependencies)
    : services_(services),
      makeLiveEngine_(std::move(makeLiveEngine)),
      makeSnapshotDependencies_(std::move(makeSnapshotDependencies)),
      keepalive_(std::move(keepalive)),
      scheduler_(SnapshotScheduler::create(*services.env, forwardDemand(keepalive_))) {}

ScreenCaptureProvider::~ScreenCaptureProvider() { launchObserver_.cancel(); }

void ScreenCaptureProvider::observeLaunches(desktop::Workspace& workspace) {
  std::weak_ptr<ScreenCaptureProvider> weak = weak_from_this();
  auto launched = [weak](const desktop::RunningApplication&) {
    if (auto provider = weak.lock()) provider->markFiltersStale();
  };
  launchObserver_ = workspace.observeLaunchesOnPostingThread(std::move(launched));
}

// A new application may own windows that a display filter made earlier does not exclude.
void ScreenCaptureProvider::markFiltersStale() {
  std::vector<std::shared_ptr<WindowCapture>> engines;
  {
    std::lock_guard lock(lock_);
    for (const auto& [id, engine] : captures_) engines.push_back(engine);
  }
  for (const auto& engine : engines) engine->markFilterStale();
}

runtime::Async<Result<CaptureStreamRef, CaptureFailure>> ScreenCaptureProvider::startCapture(AppWindow window, Rect region,
                                                                                             RefreshMode refresh) {
  auto self = shared_from_this();
  if (refresh == RefreshMode::periodic || window.isDesktopWidget) {
    co_return co_await self->startSnapshots(std::move(window), region);
  }
  co_return co_await self->startLive(std::move(window), region);
}

runtime::Async<Result<CaptureStreamRef, CaptureFailure>> ScreenCaptureProvider::startSnapshots(AppWindow window,
                                                                                               Rect region) {
  auto self = shared_from_this();
  const auto id = window.id;
  for (int attempt = 0; attempt < kJoinAttempts; ++attempt) {
    auto engine = snapshotEngineMaking(id);
    // Without the permission the engine stays in the table and serves the next request.
    auto subscribed = co_await engine->subscribe(region);
    if (!subscribed) co_return make_unexpected(CaptureFailure{subscribed.error()});
    if (*subscribed) co_return CaptureStreamRef(*subscribed);
    removeSnapshot(id, engine.get());
  }
  co_return make_unexpected(CaptureFailure{CaptureError::displayNotFound});
}

std::shared_ptr<SnapshotCapture> ScreenCaptureProvider::snapshotEngineMaking(std::uint32_t windowID) {
  std::lock_guard lock(lock_);
  auto& slot = snapshots_[windowID];
  if (!slot) {
    std::weak_ptr<ScreenCaptureProvider> weak = weak_from_this();
    auto onFinish = [weak](std::uint32_t id, const SnapshotCapture* ended) {
      if (auto provider = weak.lock()) provider->removeSnapshot(id, ended);
    };
    slot = std::make_shared<SnapshotCapture>(windowID, scheduler_, makeSnapshotDependencies_(windowID),
                                             kMaxConsecutiveScreenshotFailures, stagedWindows_.contains(windowID),
                                             stageTiming(), std::move(onFinish));
  }
  return slot;
}

void ScreenCaptureProvider::removeSnapshot(std::uint32_t windowID, const SnapshotCapture* engine) {
  const auto stoppedAt = engine->lastStreamStopAt();
  const auto now = services_.env->now();
  std::lock_guard lock(lock_);
  if (auto found = snapshots_.find(windowID); found != snapshots_.end() && found->second.get() == engine) {
    snapshots_.erase(found);
  }
  if (!stoppedAt) return;
  std::erase_if(streamStoppedAt_, [now](const auto& entry) { return now - entry.second >= kStreamStopMemory; });
  auto [entry, inserted] = streamStoppedAt_.try_emplace(windowID, *stoppedAt);
  if (!inserted) entry->second = std::max(entry->second, *stoppedAt);
}

runtime::Async<Result<CaptureStreamRef, CaptureFailure>> ScreenCaptureProvider::startLive(AppWindow window, Rect region) {
  auto self = shared_from_this();
  const auto id = window.id;
  for (int attempt = 0; attempt < kJoinAttempts; ++attempt) {
    std::shared_ptr<WindowCapture> engine;
    {
      std::lock_guard lock(lock_);
      auto& slot = captures_[id];
      if (!slot) {
        std::weak_ptr<ScreenCaptureProvider> weak = self;
        auto onFinish = [weak](std::uint32_t windowID, const WindowCapture* ended) {
          if (auto provider = weak.lock()) provider->removeLive(windowID, ended);
        };
        slot = makeLiveEngine_(window, std::move(onFinish));
      }
      engine = slot;
    }

    auto subscription = std::make_shared<CaptureSubscription>(engine);
    if (engine->join(*subscription, region)) {
      auto started = co_await engine->ensureStarted();
      if (started) started = co_await engine->applyRegionChange();
      if (!started) {
        co_await engine->unsubscribe(subscription->id());
        co_return make_unexpected(started.error());
      }
      co_return CaptureStreamRef(subscription);
    }
    removeLive(id, engine.get());
  }
  co_return make_unexpected(CaptureFailure{CaptureError::displayNotFound});
}

void ScreenCaptureProvider::removeLive(std::uint32_t windowID, const WindowCapture* engine) {
  std::lock_guard lock(lock_);
  if (auto found = captures_.find(windowID); found != captures_.end() && found->second.get() == engine) {
    captures_.erase(found);
  }
}

// Live engines are not told about the stage; an engine made later starts on the stage.
runtime::Async<void> ScreenCaptureProvider::sourceDidEnterStage(std::uint32_t windowID) {
  auto self = shared_from_this();
  std::shared_ptr<SnapshotCapture> engine;
  {
    std::lock_guard lock(lock_);
    stagedWindows_.insert(windowID);
    if (auto found = snapshots_.find(windowID); found != snapshots_.end()) engine = found->second;
  }
  if (!engine || !engine->enterStage()) co_return;
  // On the stage with a stream the engine takes no screenshots.
  scheduler_->syncKeepalive();
  const bool streaming = co_await engine->driveStageStream();
  (void)streaming;
}

runtime::Async<void> ScreenCaptureProvider::sourceWillLeaveStage(std::uint32_t windowID) {
  auto self = shared_from_this();
  std::shared_ptr<SnapshotCapture> engine;
  std::optional<runtime::Instant> stoppedAt;
  {
    std::lock_guard lock(lock_);
    stagedWindows_.erase(windowID);
    if (auto found = snapshots_.find(windowID); found != snapshots_.end()) engine = found->second;
    if (auto found = streamStoppedAt_.find(windowID); found != streamStoppedAt_.end()) {
      stoppedAt = found->second;
      streamStoppedAt_.erase(found);
    }
  }
  if (engine) {
    co_await engine->leaveStage();
    co_return;
  }
  runtime::Env& env = *services_.env;
  // A stream of an ended engine stopped lately: its badge may still show.
  if (!stoppedAt || env.now() - *stoppedAt >= kStreamStopMemory) co_return;
  std::function<bool()> isBadgeVisible = liveBindings::sharingBadgeVisibility(services_.directory, windowID);
  auto waiting = SharingBadge::waitUntilCleared(env, env.now() + kOrphanBadgeWait, kOrphanBadgePoll, std::move(isBadgeVisible));
  const bool cleared = co_await std::move(waiting);
  (void)cleared;
}

std::shared_ptr<WindowCapture> ScreenCaptureProvider::liveEngine(std::uint32_t windowID) const {
  std::lock_guard lock(lock_);
  auto found = captures_.find(windowID);
  return found == captures_.end() ? nullptr : found->second;
}

std::shared_ptr<SnapshotCapture> ScreenCaptureProvider::snapshotEngine(std::uint32_t windowID) const {
  std::lock_guard lock(lock_);
  auto found = snapshots_.find(windowID);
  return found == snapshots_.end() ? nullptr : found->second;
}

bool ScreenCaptureProvider::isOnStage(std::uint32_t windowID) const {
  std::lock_guard lock(lock_);
  return stagedWindows_.contains(windowID);
}

}  // namespace zelvora
