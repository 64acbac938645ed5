#include "Platform/Desktop/x11/X11EventMonitors.hpp"

#include <map>
#include <mutex>

#include "Platform/Desktop/x11/X11InputLink.hpp"
#include "Platform/Desktop/x11/X11RawInput.hpp"
#include "Platform/Desktop/x11/X11Subscribers.hpp"

namespace zelvora::desktop::x11 {

struct X11EventMonitors::Core : X11InputReader, std::enable_shared_from_this<Core> {
  Core(runtime::Env&, std::unique_ptr<X11InputLink> opened) : link(std::move(opened)), raw(*link) {}

  // Selects the raw events the monitors' masks together ask for. Under the lock.
  bool reselect() {
    std::uint64_t wanted = 0;
    for (const auto& [ref, monitor] : monitors) wanted |= monitor.mask;
    return link->selectXInputEvents(X11RawInput::selectionFor(wanted));
  }

  // Event loop only.
  void handle(const xcb_generic_event_t& event) override {
    if (!raw.isRaw(event)) return;
    for (const auto& read : raw.read(event)) subscribers.notify(read);
  }

  void endTurn() override {
    if (auto motion = raw.takeMotion()) subscribers.notify(*motion);
  }

  std::unique_ptr<X11InputLink> link;
  X11RawInput raw;
  X11Subscribers<InputEvent> subscribers;

  struct Monitor {
    std::uint64_t mask = 0;
    Subscription subscription;
  };
  std::mutex mutex;  // guards what follows
  std::map<EventMonitorRef, Monitor> monitors;
  EventMonitorRef nextMonitor = 1;
};

Result<std::unique_ptr<X11EventMonitors>, X11OpenError> X11EventMonitors::open(runtime::Env& env,
                                                                             std::optional<std::string> displayName) {
  auto core = openInputCore<Core>(env, std::move(displayName));
  if (!core) return tl::unexpected(core.error());
  return std::unique_ptr<X11EventMonitors>(new X11EventMonitors(std::move(*core)));
}

X11EventMonitors::~X11EventMonitors() {
  std::lock_guard lock(core_->mutex);
  core_->monitors.clear();
}

std::optional<EventMonitorRef> X11EventMonitors::addGlobalMonitor(std::uint64_t eventMask, runtime::Executor executor,
                                                                  GlobalEventHandler handler) {
  if (!core_->link->xinputOpcode()) return std::nullopt;
  const X11InputLink::TurnAfter turn(*core_->link);
  auto wanted = [eventMask, handler = std::move(handler)](const InputEvent& event) {
    if ((eventMask & eventMaskBit(event.type)) != 0) handler(event);
  };
  std::lock_guard lock(core_->mutex);
  const EventMonitorRef ref = core_->nextMonitor++;
  core_->monitors[ref] = {eventMask, core_->subscribers.add(std::move(executor), std::move(wanted))};
  if (core_->reselect()) return ref;
  core_->monitors.erase(ref);
  return std::nullopt;
}

void X11EventMonitors::removeMonitor(EventMonitorRef monitor) {
  const X11InputLink::TurnAfter turn(*core_->link);
  std::lock_guard lock(core_->mutex);
  if (core_->monitors.erase(monitor) > 0) core_->reselect();
}

}  // namespace zelvora::desktop::x11
