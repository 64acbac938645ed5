// The simulated desktop's workspace observation: hide notifications, Accessibility observers of
// minimised windows, global event monitors, the pointer's warps and other applications' preference
// domains.
#include <asio/post.hpp>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace {

constexpr std::string_view kWindowMiniaturized = "AXWindowMiniaturized";

bool isMouseEvent(std::uint32_t type) {
  return type == InputEventType::leftMouseDown || type == InputEventType::leftMouseUp ||
         type == InputEventType::rightMouseDown || type == InputEventType::rightMouseUp ||
         type == InputEventType::mouseMoved || type == InputEventType::leftMouseDragged ||
         type == InputEventType::rightMouseDragged || type == InputEventType::scrollWheel;
}

}  // namespace

// --- Hides ---

Subscription Sim::observeHides(runtime::Executor executor, std::function<void(RunningApplication)> handler) {
  auto active = std::make_shared<std::atomic<bool>>(true);
  std::uint64_t id = 0;
  {
    Lock lock(mutex_);
    auto& events = state_->workspaceEvents;
    id = events.nextSubscriber++;
    events.hideSubscribers[id] = {std::move(executor), std::move(handler), active};
  }
  auto unregister = [this, id] {
    Lock lock(mutex_);
    state_->workspaceEvents.hideSubscribers.erase(id);
  };
  return Subscription(std::move(active), std::move(unregister));
}

std::vector<std::function<void()>> Sim::hideNotificationsLocked(const RunningApplication& app) {
  std::vector<std::function<void()>> posts;
  for (const auto& [id, subscriber] : state_->workspaceEvents.hideSubscribers) {
    posts.push_back([executor = subscriber.executor, handler = subscriber.handler, active = subscriber.active, app] {
      auto deliver = [handler, active, app] {
        if (active->load()) handler(app);
      };
      asio::post(executor, std::move(deliver));
    });
  }
  return posts;
}

// --- Accessibility observers ---

Result<AXObserverRef, AXError> Sim::createObserver(std::int32_t pid, AXObserverCallback callback) {
  Lock lock(mutex_);
  auto& events = state_->workspaceEvents;
  if (auto failing = events.failingObserverCreation.find(pid); failing != events.failingObserverCreation.end()) {
    return make_unexpected(failing->second);
  }
  const auto* app = state_->app(pid);
  if (app == nullptr || app->info.isTerminated) return make_unexpected(AXError::illegalArgument);
  const AXObserverRef ref = events.nextObserver++;
  auto& observer = events.axObservers[ref];
  observer.pid = pid;
  observer.callback = std::move(callback);
  ++events.observersCreated;
  return ref;
}

AXError Sim::addNotification(AXObserverRef ref, ElementRef element, std::string_view notification) {
  Lock lock(mutex_);
  auto& events = state_->workspaceEvents;
  auto observer = events.axObservers.find(ref);
  if (observer == events.axObservers.end()) return AXError::illegalArgument;
  if (!state_->trusted) return AXError::apiDisabled;
  std::pair<std::uint64_t, std::string> key{element.node, std::string(notification)};
  if (auto forced = events.forcedNotificationAnswers.find(element.pid); forced != events.forcedNotificationAnswers.end()) {
    // An answer of "already registered" means the notification is in place.
    if (forced->second == AXError::notificationAlreadyRegistered) observer->second.notifications.insert(key);
    return forced->second;
  }
  const auto* app = state_->app(element.pid);
  if (element.pid != observer->second.pid || app == nullptr || app->info.isTerminated ||
      !app->elements.contains(element.node)) {
    return AXError::invalidUIElement;
  }
  if (!observer->second.notifications.insert(key).second) return AXError::notificationAlreadyRegistered;
  return AXError::success;
}

AXError Sim::removeNotification(AXObserverRef ref, ElementRef element, std::string_view notification) {
  Lock lock(mutex_);
  auto& events = state_->workspaceEvents;
  auto observer = events.axObservers.find(ref);
  if (observer == events.axObservers.end()) return AXError::illegalArgument;
  if (observer->second.notifications.erase({element.node, std::string(notification)}) == 0) {
    return AXError::notificationNotRegistered;
  }
  return AXError::success;
}

void Sim::attachObserver(AXObserverRef ref, runtime::Executor executor) {
  Lock lock(mutex_);
  auto& observers = state_->workspaceEvents.axObservers;
  if (auto observer = observers.find(ref); observer != observers.end()) observer->second.executor = std::move(executor);
}

void Sim::detachObserver(AXObserverRef ref) {
  Lock lock(mutex_);
  auto& observers = state_->workspaceEvents.axObservers;
  if (auto observer = observers.find(ref); observer != observers.end()) observer->second.executor.reset();
}

void Sim::releaseObserver(AXObserverRef ref) {
  Lock lock(mutex_);
  auto& observers = state_->workspaceEvents.axObservers;
  if (auto observer = observers.find(ref); observer != observers.end()) {
    observer->second.alive->store(false);
    observers.erase(observer);
  }
}

std::vector<std::function<void()>> Sim::minimizedNotificationsLocked(const detail::SimWindow& window) {
  std::vector<std::function<void()>> posts;
  if (!window.element) return posts;
  const ElementRef element{window.owner, *window.element};
  for (const auto& [ref, observer] : state_->workspaceEvents.axObservers) {
    if (observer.pid != window.owner || !observer.executor) continue;
    if (!observer.notifications.contains({0, std::string(kWindowMiniaturized)})) continue;
    posts.push_back([executor = *observer.executor, callback = observer.callback, alive = observer.alive, element] {
      auto tell = [callback, alive, element] {
        if (alive->load()) callback(element, std::string(kWindowMiniaturized));
      };
      asio::post(executor, std::move(tell));
    });
  }
  return posts;
}

// --- Global event monitors ---

std::optional<EventMonitorRef> Sim::addGlobalMonitor(std::uint64_t eventMask, runtime::Executor executor,
                                                     GlobalEventHandler handler) {
  Lock lock(mutex_);
  auto& events = state_->workspaceEvents;
  events.monitorRequests.push_back(eventMask);
  if (events.refuseMonitors) return std::nullopt;
  const EventMonitorRef ref = events.nextMonitor++;
  auto& monitor = events.monitors[ref];
  monitor.eventMask = eventMask;
  monitor.executor = std::move(executor);
  monitor.handler = std::move(handler);
  return ref;
}

void Sim::removeMonitor(EventMonitorRef ref) {
  Lock lock(mutex_);
  auto& monitors = state_->workspaceEvents.monitors;
  if (auto monitor = monitors.find(ref); monitor != monitors.end()) {
    monitor->second.alive->store(false);
    monitors.erase(monitor);
  }
}

std::vector<std::function<void()>> Sim::globalMonitorPostsLocked(const InputEvent& event, std::optional<std::int32_t> pid) {
  std::vector<std::function<void()>> posts;
  // Global monitors see only what goes to other applications.
  if (pid == state_->ownPID || !isMouseEvent(event.type)) return posts;
  for (const auto& [ref, monitor] : state_->workspaceEvents.monitors) {
    if ((monitor.eventMask & eventMaskBit(event.type)) == 0) continue;
    posts.push_back([executor = monitor.executor, handler = monitor.handler, alive = monitor.alive, event] {
      auto tell = [handler, alive, event] {
        if (alive->load()) handler(event);
      };
      asio::post(executor, std::move(tell));
    });
  }
  return posts;
}

// --- Cursor ---

std::optional<Point> Sim::pointerLocation() {
  Lock lock(mutex_);
  if (state_->workspaceEvents.pointerUnreadable) return std::nullopt;
  return state_->pointer;
}

void Sim::warpPointer(Point topLeft) {
  Lock lock(mutex_);
  state_->pointer = topLeft;
  state_->workspaceEvents.warps.push_back(topLeft);
}

void Sim::associateMouseAndCursorPosition(bool connected) {
  Lock lock(mutex_);
  state_->workspaceEvents.associations.push_back(connected);
}

// --- Other applications' preference domains ---

std::optional<foundation::UserDefaults> Sim::openSuite(std::string_view name) {
  Lock lock(mutex_);
  auto& events = state_->workspaceEvents;
  if (events.suitesUnavailable) return std::nullopt;
  auto found = events.suites.find(name);
  if (found == events.suites.end()) found = events.suites.emplace(std::string(name), foundation::UserDefaults::inMemory()).first;
  return found->second;
}

}  // namespace zelvora::desktop
