// The manager's model, construction, observers and the intake of workspace events: the reader
// only queues, and one drain task dispatches the queued events one at a time, in arrival order.
#include "PinEngine/SourceHidingManager.hpp"

#include <chrono>
#include <utility>

#include "Platform/Runtime/Sleep.hpp"

// g++ 12 takes asio's recycling allocator of these coroutines' frames for a mismatched delete; the
// frames are allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace zelvora {

std::optional<Point> SourceHidingManager::Placement::originalOrigin() const {
  if (const auto* placed = hidden()) return placed->originalOrigin;
  if (const auto* placed = revealedForUse()) return placed->originalOrigin;
  if (const auto* placed = expanded()) return placed->originalOrigin;
  return std::nullopt;
}

SourceHidingManager::ManagedWindow SourceHidingManager::ManagedWindow::fresh(AppWindow window, PinID pin, bool autoHide,
                                                                           runtime::Instant now) {
  ManagedWindow managed{std::move(window), {{pin, autoHide}}, Placement{}, 0, std::nullopt, now - std::chrono::seconds(10),
                        std::nullopt, false, false, std::nullopt, std::nullopt, std::nullopt};
  return managed;
}

bool SourceHidingManager::ManagedWindow::hasAutoHidePin() const {
  for (const auto& [pin, autoHide] : pins) {
    if (autoHide) return true;
  }
  return false;
}

std::shared_ptr<SourceHidingManager> SourceHidingManager::make(
    runtime::Env& env, std::shared_ptr<OffscreenStage> stage, std::shared_ptr<WindowManipulator> manipulator,
    std::shared_ptr<WorkspaceObserving> workspace, std::shared_ptr<WindowDirectory> windows,
    std::shared_ptr<HotkeyRegistry> hotkeys, HiddenWindowStore store, bool takeOverSystemHiding, Timing timing,
    std::shared_ptr<OffstageCaptureControl> captureControl, EngineLog log) {
  return std::make_shared<SourceHidingManager>(env, std::move(stage), std::move(manipulator), std::move(workspace),
                                               std::move(windows), std::move(hotkeys), std::move(store),
                                               takeOverSystemHiding, timing, std::move(captureControl),
                                               std::move(log));
}

SourceHidingManager::SourceHidingManager(runtime::Env& env, std::shared_ptr<OffscreenStage> stage,
                                         std::shared_ptr<WindowManipulator> manipulator,
                                         std::shared_ptr<WorkspaceObserving> workspace,
                                         std::shared_ptr<WindowDirectory> windows,
                                         std::shared_ptr<HotkeyRegistry> hotkeys, HiddenWindowStore store,
                                         bool takeOverSystemHiding, Timing timing,
                                         std::shared_ptr<OffstageCaptureControl> captureControl, EngineLog log)
    : env_(env),
      actor_(env, "zelvora.source-hiding"),
      stage_(std::move(stage)),
      manipulator_(std::move(manipulator)),
      workspace_(std::move(workspace)),
      windows_(std::move(windows)),
      hotkeys_(std::move(hotkeys)),
      store_(std::move(store)),
      timing_(timing),
      log_(std::move(log)),
      takeOverSystemHidingEnabled_(takeOverSystemHiding),
      captureTransitions_(env, std::move(captureControl), timing.stageEnterWaitLimit, log_) {}

SourceHidingManager::~SourceHidingManager() {
  if (escapeRegistration_) escapeRegistration_->cancel();
  if (stageAuditTask_) stageAuditTask_->cancel();
}

SourceHidingManager::ManagedWindow* SourceHidingManager::entry(std::uint32_t windowID) {
  const auto found = managed_.find(windowID);
  return found == managed_.end() ? nullptr : &found->second;
}

const SourceHidingManager::ManagedWindow* SourceHidingManager::entry(std::uint32_t windowID) const {
  const auto found = managed_.find(windowID);
  return found == managed_.end() ? nullptr : &found->second;
}

void SourceHidingManager::managedDidChange() {
  publishHiddenSourcesIfChanged();
  scheduleStageAuditIfNeeded();
}

runtime::Async<void> SourceHidingManager::pause(runtime::Duration duration) {
  // A zero pause is skipped; an interrupted one still lets the caller go on.
  if (duration > runtime::Duration::zero()) (void)co_await runtime::sleep(env_, duration);
}

void SourceHidingManager::observeStage(std::function<void(const std::vector<Rect>&)> observer) {
  stageObserver_ = std::move(observer);
}

runtime::Async<void> SourceHidingManager::refreshStageArea() { co_await notifyStageObserver(); }

runtime::Async<void> SourceHidingManager::notifyStageObserver() {
  if (!stageObserver_) co_return;
  const std::vector<Rect> area = co_await stage_->area();
  if (stageObserver_) stageObserver_(area);
}

void SourceHidingManager::observeSuppressedPins(std::function<void(const std::set<PinID>&)> observer) {
  suppressedPinsObserver_ = std::move(observer);
}

void SourceHidingManager::observeHiddenSources(std::function<void(const HiddenSourcesSnapshot&)> observer) {
  hiddenSourcesObserver_ = std::move(observer);
  if (hiddenSourcesObserver_) hiddenSourcesObserver_(lastHiddenSources_);
}

namespace {

// Reads the observer's stream and hands each event to the manager while it exists.
runtime::Async<void> readWorkspaceEvents(std::weak_ptr<SourceHidingManager> weakManager,
                                         runtime::Channel<WorkspaceEvent> events) {
  while (true) {
    auto next = co_await events.next();
    if (!next) co_return;
    if (auto manager = weakManager.lock()) manager->receive(std::move(*next));
  }
}

}  // namespace

void SourceHidingManager::start() {
  if (isStopped_ || workspaceTask_.handle().isValid()) return;
  workspaceTask_ = spawn(env_, executor(), "source hiding workspace events",
                         readWorkspaceEvents(weak_from_this(), workspace_->events()));
}

void SourceHidingManager::receive(WorkspaceEvent event) {
  if (isStopped_) return;
  noteSwitchForBusyWindows(event);
  queuedEvents_.push_back(std::move(event));
  if (eventDrainTask_) return;
  auto self = shared_from_this();
  auto drain = [self]() { return self->drainQueuedEvents(); };
  eventDrainTask_ = spawn(env_, executor(), "source hiding event drain", std::move(drain));
}

void SourceHidingManager::noteSwitchForBusyWindows(const WorkspaceEvent& event) {
  const auto* dockClick = std::get_if<WorkspaceEvent::DockIconClicked>(&event.value);
  const auto* activation = std::get_if<WorkspaceEvent::AppActivated>(&event.value);
  if (dockClick == nullptr && (activation == nullptr || activation->isOwnApp)) return;
  for (auto& [windowID, window] : managed_) {
    if (!window.isBusy()) continue;
    if (dockClick != nullptr) {
      if (window.window.pid != dockClick->pid) continue;
      window.pendingActivation = PendingActivation::reveal;
    } else {
      window.pendingActivation =
          window.window.pid == activation->pid ? PendingActivation::reveal : PendingActivation::rehide;
    }
    managedDidChange();
  }
}

runtime::Async<void> SourceHidingManager::drainQueuedEvents() {
  while (!isStopped_ && !queuedEvents_.empty()) {
    WorkspaceEvent event = std::move(queuedEvents_.front());
    queuedEvents_.erase(queuedEvents_.begin());
    co_await handle(std::move(event));
  }
  queuedEvents_.clear();
  eventDrainTask_.reset();
}

runtime::Async<void> SourceHidingManager::handle(WorkspaceEvent event) {
  if (isStopped_) co_return;
  if (handlerForTesting_) {
    co_await handlerForTesting_(std::move(event));
    co_return;
  }
  if (const auto* activated = std::get_if<WorkspaceEvent::AppActivated>(&event.value)) {
    co_await handleAppActivated(activated->pid, activated->isOwnApp);
  } else if (const auto* hidden = std::get_if<WorkspaceEvent::AppHidden>(&event.value)) {
    // The take-over switch counts as it is when the event is dispatched.
    if (takeOverSystemHidingEnabled_) co_await takeOverAppHidden(hidden->pid);
  } else if (const auto* minimized = std::get_if<WorkspaceEvent::WindowMinimized>(&event.value)) {
    if (takeOverSystemHidingEnabled_) co_await handleWindowMinimized(minimized->pid, minimized->windowID);
  } else if (const auto* dockClick = std::get_if<WorkspaceEvent::DockIconClicked>(&event.value)) {
    co_await handleDockIconClicked(dockClick->pid);
  } else if (const auto* terminated = std::get_if<WorkspaceEvent::AppTerminated>(&event.value)) {
    co_await handleAppTerminated(terminated->pid);
  }
}

runtime::Async<void> SourceHidingManager::settleStageNotices() { co_await captureTransitions_.settle(); }

}  // namespace zelvora
