#include "PinSystem/SystemWorkspaceObserver.hpp"

#include "PinSystem/WorkspaceObserverCore.hpp"
#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

namespace {
constexpr std::string_view kWindowMiniaturized = "AXWindowMiniaturized";
}

SystemWorkspaceObserver::Core::Core(runtime::Env& env_, Desktop desktop_, WindowElements::WindowNumberReader windowNumber_)
    : env(env_), desktop(desktop_), windowNumber(std::move(windowNumber_)), ownPID(desktop_.workspace.currentProcessID()) {}

void SystemWorkspaceObserver::Core::start() {
  std::weak_ptr<Core> weak = weak_from_this();
  auto activated = [weak](const desktop::RunningApplication& app) {
    if (auto core = weak.lock()) {
      core->stream.send(WorkspaceEvent{WorkspaceEvent::AppActivated{app.pid, app.pid == core->ownPID}});
    }
  };
  auto hidden = [weak](const desktop::RunningApplication& app) {
    if (auto core = weak.lock(); core && core->isTracked(app.pid)) core->stream.send(WorkspaceEvent{WorkspaceEvent::AppHidden{app.pid}});
  };
  auto terminated = [weak](const desktop::RunningApplication& app) {
    if (auto core = weak.lock(); core && core->isTracked(app.pid)) {
      core->stream.send(WorkspaceEvent{WorkspaceEvent::AppTerminated{app.pid}});
    }
  };
  std::vector<desktop::Subscription> registrations;
  registrations.push_back(desktop.workspace.observeActivations(env.mainActor(), std::move(activated)));
  registrations.push_back(desktop.workspace.observeHides(env.mainActor(), std::move(hidden)));
  registrations.push_back(desktop.workspace.observeTerminations(env.mainActor(), std::move(terminated)));
  std::lock_guard lock(mutex);
  workspaceObservers = std::move(registrations);
}

bool SystemWorkspaceObserver::Core::isTracked(std::int32_t pid) {
  std::lock_guard lock(mutex);
  return trackedPIDs.contains(pid);
}

void SystemWorkspaceObserver::Core::windowMinimized(desktop::ElementRef element) {
  const auto pid = desktop.accessibility.processID(element);
  if (!pid) return;
  stream.send(WorkspaceEvent{WorkspaceEvent::WindowMinimized{*pid, windowNumber(element)}});
}

void SystemWorkspaceObserver::Core::setTracked(std::set<std::int32_t> pids) {
  std::set<std::int32_t> previous;
  {
    std::lock_guard lock(mutex);
    if (stopped) return;
    previous = std::exchange(trackedPIDs, pids);
  }
  for (const std::int32_t pid : previous) {
    if (pids.contains(pid)) continue;
    std::optional<AXObserverBox> box;
    {
      std::lock_guard lock(mutex);
      if (auto entry = axObservers.find(pid); entry != axObservers.end()) {
        box = entry->second;
        axObservers.erase(entry);
      }
    }
    if (box) removeAXObserver(*box);
  }
  for (const std::int32_t pid : pids) {
    {
      std::lock_guard lock(mutex);
      if (axObservers.contains(pid)) continue;
    }
    const auto box = installAXObserver(pid);
    if (!box) continue;  // tried again on the next call
    bool keep = false;
    {
      std::lock_guard lock(mutex);
      // A stop (or the owner's end) while installing: the new observer must not outlive it.
      keep = !stopped && !axObservers.contains(pid);
      if (keep) axObservers.emplace(pid, *box);
    }
    if (!keep) removeAXObserver(*box);
  }
  syncDockMonitor(!pids.empty());
}

std::optional<SystemWorkspaceObserver::Core::AXObserverBox> SystemWorkspaceObserver::Core::installAXObserver(std::int32_t pid) {
  if (!desktop.accessibility.isProcessTrusted()) return std::nullopt;
  std::weak_ptr<Core> weak = weak_from_this();
  auto callback = [weak](desktop::ElementRef element, const std::string&) {
    if (auto core = weak.lock()) core->windowMinimized(element);
  };
  auto& observers = desktop.accessibilityObservers;
  const auto observer = observers.createObserver(pid, std::move(callback));
  if (!observer) return std::nullopt;
  const desktop::ElementRef appElement = desktop.accessibility.applicationElement(pid);
  const desktop::AXError added = observers.addNotification(*observer, appElement, kWindowMiniaturized);
  if (added != desktop::AXError::success && added != desktop::AXError::notificationAlreadyRegistered) {
    observers.releaseObserver(*observer);
    return std::nullopt;
  }
  observers.attachObserver(*observer, env.mainActor());
  return AXObserverBox{*observer, appElement};
}

void SystemWorkspaceObserver::Core::removeAXObserver(const AXObserverBox& box) {
  auto& observers = desktop.accessibilityObservers;
  // What removing answers does not matter: the observer goes either way.
  static_cast<void>(observers.removeNotification(box.observer, box.appElement, kWindowMiniaturized));
  observers.detachObserver(box.observer);
  observers.releaseObserver(box.observer);
}

void SystemWorkspaceObserver::Core::syncDockMonitor(bool enabled) {
  std::optional<desktop::EventMonitorRef> toRemove;
  bool install = false;
  {
    std::lock_guard lock(mutex);
    if (enabled && !dockClickMonitor && !stopped) install = true;
    if (!enabled && dockClickMonitor) toRemove = std::exchange(dockClickMonitor, std::nullopt);
  }
  if (toRemove) desktop.eventMonitors.removeMonitor(*toRemove);
  if (!install) return;
  std::weak_ptr<Core> weak = weak_from_this();
  // The event's own data is not used: the click's place is the pointer's, in screen coordinates.
  auto clicked = [weak](const desktop::InputEvent&) {
    if (auto core = weak.lock()) core->handleGlobalLeftClick(core->desktop.displays.mouseLocation());
  };
  const auto monitor = desktop.eventMonitors.addGlobalMonitor(desktop::eventMaskBit(desktop::InputEventType::leftMouseDown),
                                                              env.mainActor(), std::move(clicked));
  if (!monitor) return;
  bool keep = false;
  {
    std::lock_guard lock(mutex);
    keep = !stopped && !dockClickMonitor;
    if (keep) dockClickMonitor = monitor;
  }
  if (!keep) desktop.eventMonitors.removeMonitor(*monitor);
}

void SystemWorkspaceObserver::Core::teardown() {
  std::vector<desktop::Subscription> registrations;
  std::map<std::int32_t, AXObserverBox> observers;
  std::optional<desktop::EventMonitorRef> monitor;
  {
    std::lock_guard lock(mutex);
    stopped = true;
    trackedPIDs.clear();
    registrations = std::move(workspaceObservers);
    workspaceObservers.clear();
    observers = std::move(axObservers);
    axObservers.clear();
    monitor = std::exchange(dockClickMonitor, std::nullopt);
  }
  for (auto& registration : registrations) registration.cancel();
  for (const auto& [pid, box] : observers) removeAXObserver(box);
  if (monitor) desktop.eventMonitors.removeMonitor(*monitor);
  stream.close();
}

SystemWorkspaceObserver::SystemWorkspaceObserver(runtime::Env& env, Desktop desktop,
                                                 WindowElements::WindowNumberReader windowNumber)
    : env_(env), core_(std::make_shared<Core>(env, desktop, std::move(windowNumber))) {
  core_->start();
}

SystemWorkspaceObserver::~SystemWorkspaceObserver() { core_->teardown(); }

runtime::Channel<WorkspaceEvent> SystemWorkspaceObserver::events() { return core_->stream; }

runtime::Async<void> SystemWorkspaceObserver::setTrackedPIDs(std::set<std::int32_t> pids) {
  auto work = [core = core_, pids = std::move(pids)]() mutable { core->setTracked(std::move(pids)); };
  co_await runtime::callOn(env_.mainActor(), std::move(work));
}

runtime::Async<void> SystemWorkspaceObserver::stop() {
  auto work = [core = core_] { core->teardown(); };
  co_await runtime::callOn(env_.mainActor(), std::move(work));
}

}  // namespace zelvora
