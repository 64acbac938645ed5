#include "Platform/Desktop/x11/X11AtspiObservers.hpp"

#include <atspi/atspi.h>

#include <asio/post.hpp>
#include <atomic>
#include <utility>
#include <vector>

#include "Platform/Desktop/x11/X11AtspiNames.hpp"

namespace zelvora::desktop::x11 {

struct X11AtspiObservers::Core : std::enable_shared_from_this<Core> {
  struct Observer {
    std::int32_t pid = 0;
    AXObserverCallback callback;
    std::optional<runtime::Executor> executor;
    std::set<std::pair<std::pair<std::int32_t, std::uint64_t>, std::string>> notifications;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  };

  Core(X11AtspiThread& thread, X11AtspiTree& tree, std::function<ElementRef(ElementRef)> toDesktopElement)
      : thread(thread), tree(tree), toDesktopElement(std::move(toDesktopElement)) {}

  // The AT-SPI event types some registration wants now; under the lock.
  std::set<std::string> wantedEventTypes() const {
    std::set<std::string> types;
    for (const auto& [ref, observer] : observers) {
      for (const auto& [element, notification] : observer.notifications) {
        for (const auto& entry : kAtspiEventNames) {
          if (entry.notification == notification) types.emplace(entry.event);
        }
      }
    }
    return types;
  }

  // Registers and deregisters libatspi's listener so that it hears exactly the wanted types.
  void syncRegistrations() {
    std::weak_ptr<Core> weak = weak_from_this();
    const auto synced = thread.run<bool>([weak]() -> Result<bool, AXError> {
      auto self = weak.lock();
      if (!self) return true;
      std::set<std::string> wanted;
      {
        std::lock_guard lock(self->mutex);
        wanted = self->wantedEventTypes();
      }
      self->applyOnThread(wanted);
      return true;
    });
    static_cast<void>(synced);
  }

  // AT-SPI thread only.
  void applyOnThread(const std::set<std::string>& wanted) {
    // The listener calls back on this thread only, and only while registered: the core, which
    // the observers' destructor keeps until it has deregistered everything here, outlives it.
    if (listener == nullptr && !wanted.empty()) listener = atspi_event_listener_new(&Core::onEvent, this, nullptr);
    for (auto type = registered.begin(); type != registered.end();) {
      if (wanted.contains(*type)) {
        ++type;
        continue;
      }
      atspi_event_listener_deregister(listener, type->c_str(), nullptr);
      type = registered.erase(type);
    }
    for (const auto& type : wanted) {
      if (registered.contains(type)) continue;
      if (atspi_event_listener_register(listener, type.c_str(), nullptr)) registered.insert(type);
    }
    registeredCount = registered.size();
  }

  static void onEvent(AtspiEvent* event, void* data) {
    static_cast<Core*>(data)->handle(*event);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
  }

  // AT-SPI thread only.
  void handle(const AtspiEvent& event) {
    if (event.type == nullptr || event.source == nullptr) return;
    const std::string_view type(event.type);
    // A state change tells only when the state was set.
    if (type.starts_with("object:state-changed:") && event.detail1 == 0) return;
    const auto element = tree.elementOf(event.source);
    if (!element) return;
    for (const auto& entry : kAtspiEventNames) {
      if (isAtspiEventOf(type, entry.event)) tell(*element, std::string(entry.notification));
    }
  }

  void tell(ElementRef element, const std::string& notification) {
    std::lock_guard lock(mutex);
    for (const auto& [ref, observer] : observers) {
      if (observer.pid != element.pid || !observer.executor) continue;
      const bool wants = std::any_of(observer.notifications.begin(), observer.notifications.end(),
                                     [&](const auto& registration) { return registration.second == notification; });
      if (!wants) continue;
      std::weak_ptr<Core> weak = weak_from_this();
      auto deliver = [weak, ref = ref, alive = observer.alive, element, notification] {
        if (!alive->load()) return;
        auto self = weak.lock();
        if (!self) return;
        const ElementRef told = self->toDesktopElement(element);
        AXObserverCallback callback;
        {
          std::lock_guard innerLock(self->mutex);
          const auto found = self->observers.find(ref);
          if (found == self->observers.end()) return;
          for (const auto& [registered, name] : found->second.notifications) {
            const ElementRef on{registered.first, registered.second};
            if (name == notification && (on == told || on == element || on.node == 0)) {
              callback = found->second.callback;
              break;
            }
          }
        }
        if (callback && alive->load()) callback(told, notification);
      };
      asio::post(*observer.executor, std::move(deliver));
    }
  }

  X11AtspiThread& thread;
  X11AtspiTree& tree;
  std::function<ElementRef(ElementRef)> toDesktopElement;

  mutable std::mutex mutex;  // guards the observers
  std::map<AXObserverRef, Observer> observers;
  AXObserverRef next = 1;

  // AT-SPI thread only.
  AtspiEventListener* listener = nullptr;
  std::set<std::string> registered;
  std::atomic<std::size_t> registeredCount = 0;
};

X11AtspiObservers::X11AtspiObservers(X11AtspiThread& thread, X11AtspiTree& tree,
                                     std::function<ElementRef(ElementRef)> toDesktopElement)
    : core_(std::make_shared<Core>(thread, tree, std::move(toDesktopElement))) {}

X11AtspiObservers::~X11AtspiObservers() {
  {
    std::lock_guard lock(core_->mutex);
    for (auto& [ref, observer] : core_->observers) observer.alive->store(false);
    core_->observers.clear();
  }
  auto core = core_;
  core->thread.post([core] {
    core->applyOnThread({});
    if (core->listener != nullptr) g_object_unref(core->listener);
    core->listener = nullptr;
  });
}

Result<AXObserverRef, AXError> X11AtspiObservers::createObserver(std::int32_t pid, AXObserverCallback callback) {
  if (!core_->thread.isConnected()) return make_unexpected(AXError::cannotComplete);
  if (pid <= 0 || !callback) return make_unexpected(AXError::illegalArgument);
  std::lock_guard lock(core_->mutex);
  const AXObserverRef ref = core_->next++;
  auto& observer = core_->observers[ref];
  observer.pid = pid;
  observer.callback = std::move(callback);
  return ref;
}

AXError X11AtspiObservers::addNotification(AXObserverRef observer, ElementRef element, std::string_view notification) {
  if (!isAtspiNotification(notification)) return AXError::notImplemented;
  {
    std::lock_guard lock(core_->mutex);
    const auto found = core_->observers.find(observer);
    if (found == core_->observers.end()) return AXError::invalidUIElement;
    if (element.pid != found->second.pid) return AXError::illegalArgument;
    const auto added = found->second.notifications.emplace(std::pair(element.pid, element.node), std::string(notification));
    if (!added.second) return AXError::notificationAlreadyRegistered;
  }
  core_->syncRegistrations();
  return AXError::success;
}

AXError X11AtspiObservers::removeNotification(AXObserverRef observer, ElementRef element, std::string_view notification) {
  {
    std::lock_guard lock(core_->mutex);
    const auto found = core_->observers.find(observer);
    if (found == core_->observers.end()) return AXError::invalidUIElement;
    const auto erased =
        found->second.notifications.erase(std::pair(std::pair(element.pid, element.node), std::string(notification)));
    if (erased == 0) return AXError::notificationNotRegistered;
  }
  core_->syncRegistrations();
  return AXError::success;
}

void X11AtspiObservers::attachObserver(AXObserverRef observer, runtime::Executor executor) {
  std::lock_guard lock(core_->mutex);
  if (const auto found = core_->observers.find(observer); found != core_->observers.end()) {
    found->second.executor = std::move(executor);
  }
}

void X11AtspiObservers::detachObserver(AXObserverRef observer) {
  std::lock_guard lock(core_->mutex);
  if (const auto found = core_->observers.find(observer); found != core_->observers.end()) {
    found->second.executor.reset();
  }
}

void X11AtspiObservers::releaseObserver(AXObserverRef observer) {
  {
    std::lock_guard lock(core_->mutex);
    const auto found = core_->observers.find(observer);
    if (found == core_->observers.end()) return;
    found->second.alive->store(false);
    core_->observers.erase(found);
  }
  core_->syncRegistrations();
}

std::size_t X11AtspiObservers::registeredEventTypes() const { return core_->registeredCount.load(); }

}  // namespace zelvora::desktop::x11
