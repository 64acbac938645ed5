#include "Platform/DBus/FreedesktopNotifications.hpp"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zelvora::dbus {

namespace {

using namespace std::chrono_literals;

constexpr const char* kServiceName = "org.freedesktop.Notifications";
const DBusObject kService{kServiceName, "/org/freedesktop/Notifications", "org.freedesktop.Notifications"};
const DBusObject kBus{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"};
// The session bus answers at once; a service that does not is as good as absent.
constexpr auto kTimeout = 1000ms;

int appendServiceName(sd_bus_message* message) { return sd_bus_message_append(message, "s", kServiceName); }

bool nameHasOwner(DBusConnection& bus) {
  int owned = 0;
  const auto answered = bus.callWith(
      kBus, "NameHasOwner", appendServiceName,
      [&owned](sd_bus_message* reply) { return sd_bus_message_read(reply, "b", &owned); }, kTimeout);
  return answered && owned != 0;
}

bool canBeStarted(DBusConnection& bus) {
  bool listed = false;
  const auto answered = bus.callWith(
      kBus, "ListActivatableNames", [](sd_bus_message*) { return 0; },
      [&listed](sd_bus_message* reply) {
        char** names = nullptr;
        const int read = sd_bus_message_read_strv(reply, &names);
        if (read < 0) return read;
        for (char** name = names; name != nullptr && *name != nullptr; ++name) {
          if (std::strcmp(*name, kServiceName) == 0) listed = true;
          std::free(*name);
        }
        std::free(names);
        return 0;
      },
      kTimeout);
  return answered && listed;
}

}  // namespace

std::unique_ptr<FreedesktopNotifications> FreedesktopNotifications::onSessionBus() {
  auto bus = DBusConnection::openSession();
  return std::make_unique<FreedesktopNotifications>(bus ? std::move(*bus) : nullptr);
}

FreedesktopNotifications::FreedesktopNotifications(std::unique_ptr<DBusConnection> bus) : bus_(std::move(bus)) {}

bool FreedesktopNotifications::isAvailable() {
  if (!bus_) return false;
  if (!seenService_) seenService_ = nameHasOwner(*bus_) || canBeStarted(*bus_);
  return seenService_;
}

void FreedesktopNotifications::requestAuthorization() {
  if (!bus_) return;
  // Name, vendor, version and protocol version; the answer only shows the server is there.
  static_cast<void>(bus_->callWith(
      kService, "GetServerInformation", [](sd_bus_message*) { return 0; },
      [](sd_bus_message*) { return 0; }, kTimeout));
}

void FreedesktopNotifications::add(const ui::NotificationRequest& request) {
  if (!bus_) return;
  const auto write = [&request](sd_bus_message* message) {
    int step = sd_bus_message_append(message, "susss", kApplicationName, std::uint32_t{0}, kDesktopEntry,
                                     request.title.c_str(), request.body.c_str());
    // No actions; one hint, the desktop entry; the server's own time-out.
    if (step >= 0) step = sd_bus_message_append(message, "as", 0);
    if (step >= 0) step = sd_bus_message_append(message, "a{sv}", 1, "desktop-entry", "s", kDesktopEntry);
    if (step >= 0) step = sd_bus_message_append(message, "i", std::int32_t{-1});
    return step;
  };
  static_cast<void>(bus_->sendWith(kService, "Notify", write));
}

}  // namespace zelvora::dbus
