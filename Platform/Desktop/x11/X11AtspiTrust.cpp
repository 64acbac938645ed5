#include "Platform/Desktop/x11/X11AtspiTrust.hpp"

namespace zelvora::desktop::x11 {

namespace {

const dbus::DBusObject kBus{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"};
const dbus::DBusObject kStatus{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status"};

}  // namespace

X11AtspiTrust::X11AtspiTrust(std::chrono::milliseconds timeout) : timeout_(timeout) {}

dbus::DBusConnection* X11AtspiTrust::connection() {
  if (!connection_) {
    auto opened = dbus::DBusConnection::openSession();
    if (opened) connection_ = std::move(*opened);
  }
  return connection_.get();
}

bool X11AtspiTrust::isProcessTrustedWithOptions(bool prompt) {
  std::lock_guard lock(mutex_);
  auto* bus = connection();
  if (bus == nullptr) return false;
  const auto address = bus->callForString(kBus, "GetAddress", timeout_);
  if (!address) {
    if (address.error() == dbus::DBusError::cannotConnect) connection_.reset();
    return false;
  }
  if (address->empty()) return false;
  auto enabled = bus->boolProperty(kStatus, "IsEnabled", timeout_);
  if (enabled && !*enabled && prompt && bus->setBoolProperty(kStatus, "IsEnabled", true, timeout_)) {
    enabled = bus->boolProperty(kStatus, "IsEnabled", timeout_);
  }
  return enabled && *enabled;
}

}  // namespace zelvora::desktop::x11
