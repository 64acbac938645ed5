#include "Platform/Desktop/linux/LinuxPowerEvents.hpp"

namespace zelvora::desktop::linux_backend {
namespace {

const dbus::DBusObject kLoginManager{"org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager"};

std::unique_ptr<dbus::DBusConnection> systemBus() {
  auto bus = dbus::DBusConnection::openSystem();
  return bus ? std::move(*bus) : nullptr;
}

}  // namespace

LinuxPowerEvents::LinuxPowerEvents(runtime::Env& env, foundation::Logger log)
    : LinuxPowerEvents(env, std::move(log), systemBus()) {}

LinuxPowerEvents::LinuxPowerEvents(runtime::Env& env, foundation::Logger log, std::unique_ptr<dbus::DBusConnection> bus)
    : subscribers_(std::make_shared<SubscriberList<PowerEvent>>()), bus_(std::move(bus)) {
  if (!bus_) {
    log.notice("power events: no system bus; sleep and wake go unnoticed");
    return;
  }
  std::weak_ptr<SubscriberList<PowerEvent>> subscribers = subscribers_;
  auto match = bus_->matchBoolSignal(kLoginManager, "PrepareForSleep", [subscribers](bool goingToSleep) {
    if (auto list = subscribers.lock()) list->notify(goingToSleep ? PowerEvent::willSleep : PowerEvent::didWake);
  });
  if (!match) {
    log.notice(std::string("power events: the login manager's sleep signal cannot be watched (") +
               dbus::describe(match.error()) + "); sleep and wake go unnoticed");
    return;
  }
  match_ = std::move(*match);
  serving_ = dbus::DBusConnection::serve(env, bus_);
}

LinuxPowerEvents::~LinuxPowerEvents() {
  // The match goes first (its handler with it); the reading task lets the connection go when it ends.
  match_ = dbus::DBusSignalMatch();
  serving_ = runtime::ScopedTask();
}

Subscription LinuxPowerEvents::observe(runtime::Executor executor, std::function<void(PowerEvent)> handler) {
  return subscribers_->add(std::move(executor), std::move(handler));
}

}  // namespace zelvora::desktop::linux_backend
