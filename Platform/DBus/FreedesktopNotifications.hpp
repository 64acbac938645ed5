// FreedesktopNotifications: desktop notifications through the freedesktop notification service
// ("org.freedesktop.Notifications") on the session bus. A service is there when its name has an
// owner or the bus can start it; permission is asked by greeting the server once
// (GetServerInformation), as the service itself has no permission to ask for. Notifications are
// sent as Notify calls without waiting for their answer, with the program's name, icon and desktop
// entry, the server's default sound and time-out. Grouping by thread has no freedesktop form: the
// thread is not sent. Without a bus everything is silent. Main actor only.
#pragma once

#include <memory>
#include <string>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/UI/Model/UserNotifications.hpp"

namespace zelvora::dbus {

class FreedesktopNotifications final : public ui::UserNotifications {
 public:
  // The name the program goes by in notifications, and its icon and desktop entry.
  static constexpr const char* kApplicationName = "Zelvora";
  static constexpr const char* kDesktopEntry = "zelvora";

  // Over the user's session bus.
  static std::unique_ptr<FreedesktopNotifications> onSessionBus();
  // Over `bus` (a test's private bus); null: no service.
  explicit FreedesktopNotifications(std::unique_ptr<DBusConnection> bus);

  bool isAvailable() override;
  void requestAuthorization() override;
  void add(const ui::NotificationRequest& request) override;

 private:
  std::unique_ptr<DBusConnection> bus_;
  // Once a service answered it is taken to stay; until then each question asks the bus again.
  bool seenService_ = false;
};

}  // namespace zelvora::dbus
