// LinuxPowerEvents: sleep and wake from the login manager's PrepareForSleep signal on the system
// bus (true before the machine sleeps, false once it woke), read on the environment's I/O executor
// and delivered to the subscribers on their executors. Without a system bus or a login manager it
// stays silent and says so once in the log. Any thread.
#pragma once

#include <memory>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/PowerEvents.hpp"
#include "Platform/Desktop/SubscriberList.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::linux_backend {

class LinuxPowerEvents final : public PowerEvents {
 public:
  // Listens on the system bus.
  LinuxPowerEvents(runtime::Env& env, foundation::Logger log);
  // Listens on `bus` (a test's private bus); null: silent.
  LinuxPowerEvents(runtime::Env& env, foundation::Logger log, std::unique_ptr<dbus::DBusConnection> bus);
  ~LinuxPowerEvents() override;
  LinuxPowerEvents(const LinuxPowerEvents&) = delete;
  LinuxPowerEvents& operator=(const LinuxPowerEvents&) = delete;

  Subscription observe(runtime::Executor executor, std::function<void(PowerEvent)> handler) override;

 private:
  std::shared_ptr<SubscriberList<PowerEvent>> subscribers_;
  std::shared_ptr<dbus::DBusConnection> bus_;
  dbus::DBusSignalMatch match_;
  runtime::ScopedTask serving_;
};

}  // namespace zelvora::desktop::linux_backend
