#include "PinSystem/ScreenCaptureProvider.hpp"

#include <vector>

namespace zelvora {

namespace {
constexpr int kJoinAttempts = 3;
constexpr int kMaxConsecutiveSnapshotFailures = 3;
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
  std::shared_ptr<ScreenCaptureProvider> provider(new ScreenCaptureProvider(services, std::move(makeLiveEngine)));
  provider->observeLaunches(workspace);
  return provider;
}

ScreenCaptureProvider::ScreenCaptureProvider(CaptureServices services, LiveEngineFactory makeLiveEngine)
    : services_(services), makeLiveEngine_(std::move(makeLiveEngine)) {}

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

// Periodic capture needs the snapshot engine, which this build does not have yet.
runtime::Async<Result<CaptureStreamRef, CaptureFailure>> ScreenCaptureProvider::startSnapshots(AppWindow, Rect) {
  co_return make_unexpected(CaptureFailure{CaptureError::streamFailed});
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

// Live engines are not told about the stage; the window is remembered for the snapshot engines.
runtime::Async<void> ScreenCaptureProvider::sourceDidEnterStage(std::uint32_t windowID) {
  std::lock_guard lock(lock_);
  stagedWindows_.insert(windowID);
  co_return;
}

runtime::Async<void> ScreenCaptureProvider::sourceWillLeaveStage(std::uint32_t windowID) {
  std::lock_guard lock(lock_);
  stagedWindows_.erase(windowID);
  co_return;
}

std::shared_ptr<WindowCapture> ScreenCaptureProvider::liveEngine(std::uint32_t windowID) const {
  std::lock_guard lock(lock_);
  auto found = captures_.find(windowID);
  return found == captures_.end() ? nullptr : found->second;
}

bool ScreenCaptureProvider::isOnStage(std::uint32_t windowID) const {
  std::lock_guard lock(lock_);
  return stagedWindows_.contains(windowID);
}

}  // namespace zelvora
