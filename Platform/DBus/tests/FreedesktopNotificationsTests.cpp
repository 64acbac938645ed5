// Desktop notifications on a private session bus where the test owns the notification service's
// name and answers its calls, on a thread of its own: one Notify per notification with the
// program's name, the title and the body, one greeting for the permission, and silence without a
// service or a bus.
#include "Platform/DBus/FreedesktopNotifications.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/DBus/testing/PrivateBus.hpp"

namespace zelvora::dbus {
namespace {

using namespace std::chrono_literals;

using testing::PrivateBus;

// What the server was sent in one Notify call.
struct Notification {
  std::string appName;
  std::uint32_t replacesId = 0;
  std::string icon, title, body;
  std::vector<std::string> actions;
  std::string desktopEntry;
  std::int32_t timeout = 0;
};

// The notification service's side: owns its name, records Notify calls and answers
// GetServerInformation, serving its connection on its own thread until it goes.
class NotificationServer {
 public:
  explicit NotificationServer(const std::string& address) {
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    ok_ = sd_bus_start(bus_) >= 0 &&
          sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                   kVtable, this) >= 0 &&
          sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) >= 0;
    if (ok_) serving_ = std::thread([this] { serve(); });
  }
  ~NotificationServer() {
    stop_ = true;
    if (serving_.joinable()) serving_.join();
    sd_bus_flush_close_unref(bus_);
  }
  bool ok() const { return ok_; }

  // Waits until `count` notifications arrived, at most 10 s; answers what arrived.
  std::vector<Notification> waitForNotifications(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return notifications_.size() >= count; });
    return notifications_;
  }
  int greetings() {
    std::lock_guard lock(mutex_);
    return greetings_;
  }

 private:
  static int notify(sd_bus_message* message, void* self, sd_bus_error*) {
    Notification n;
    const char *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
    if (sd_bus_message_read(message, "susss", &app, &n.replacesId, &icon, &title, &body) < 0) return -EINVAL;
    n.appName = app;
    n.icon = icon;
    n.title = title;
    n.body = body;
    char** actions = nullptr;
    if (sd_bus_message_read_strv(message, &actions) < 0) return -EINVAL;
    for (char** action = actions; action && *action; ++action) {
      n.actions.emplace_back(*action);
      std::free(*action);
    }
    std::free(actions);
    if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return -EINVAL;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(message, "s", &key);
      const char* value = nullptr;
      if (std::strcmp(key, "desktop-entry") == 0 && sd_bus_message_read(message, "v", "s", &value) >= 0) {
        n.desktopEntry = value;
      } else {
        sd_bus_message_skip(message, "v");
      }
      sd_bus_message_exit_container(message);
    }
    sd_bus_message_exit_container(message);
    sd_bus_message_read(message, "i", &n.timeout);
    auto* server = static_cast<NotificationServer*>(self);
    {
      std::lock_guard lock(server->mutex_);
      server->notifications_.push_back(std::move(n));
    }
    server->changed_.notify_all();
    return sd_bus_reply_method_return(message, "u", static_cast<std::uint32_t>(server->notifications_.size()));
  }
  static int serverInformation(sd_bus_message* message, void* self, sd_bus_error*) {
    auto* server = static_cast<NotificationServer*>(self);
    {
      std::lock_guard lock(server->mutex_);
      ++server->greetings_;
    }
    return sd_bus_reply_method_return(message, "ssss", "test-server", "tests", "1", "1.2");
  }
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetServerInformation", "", "ssss", serverInformation, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  void serve() {
    while (!stop_) {
      const int processed = sd_bus_process(bus_, nullptr);
      if (processed < 0) return;
      if (processed == 0) sd_bus_wait(bus_, 50'000);
    }
  }

  sd_bus* bus_ = nullptr;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread serving_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notification> notifications_;
  int greetings_ = 0;
};

std::unique_ptr<DBusConnection> connectTo(const PrivateBus& bus) {
  auto connection = DBusConnection::openAddress(bus.address);
  return connection ? std::move(*connection) : nullptr;
}

TEST(FreedesktopNotificationsTests, EachNotificationIsOneNotifyWithTheTitleAndTheBody) {
  auto bus = PrivateBus::start();
  if (!bus) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
  NotificationServer server(bus->address);
  ASSERT_TRUE(server.ok());
  FreedesktopNotifications notifications(connectTo(*bus));

  ASSERT_TRUE(notifications.isAvailable());
  notifications.requestAuthorization();
  EXPECT_EQ(server.greetings(), 1);
  notifications.add({"A-1.5", "Build log", "The content changed", "A"});
  notifications.add({"A-2.5", "Build log", "The content has settled for 30 s", "A"});

  const auto arrived = server.waitForNotifications(2);
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0].appName, "Zelvora");
  EXPECT_EQ(arrived[0].replacesId, 0u);
  EXPECT_EQ(arrived[0].icon, "zelvora");
  EXPECT_EQ(arrived[0].title, "Build log");
  EXPECT_EQ(arrived[0].body, "The content changed");
  EXPECT_TRUE(arrived[0].actions.empty());
  EXPECT_EQ(arrived[0].desktopEntry, "zelvora");
  EXPECT_EQ(arrived[0].timeout, -1);
  EXPECT_EQ(arrived[1].body, "The content has settled for 30 s");
}

TEST(FreedesktopNotificationsTests, WithoutAServiceOrABusNothingIsThere) {
  FreedesktopNotifications noBus(nullptr);
  EXPECT_FALSE(noBus.isAvailable());
  noBus.requestAuthorization();
  noBus.add({"A-1", "t", "b", "A"});

  auto bus = PrivateBus::start();
  if (!bus) GTEST_SKIP() << "no dbus-daemon to start a private session bus";
  FreedesktopNotifications noService(connectTo(*bus));
  EXPECT_FALSE(noService.isAvailable());
  // A service that comes later is found.
  NotificationServer server(bus->address);
  ASSERT_TRUE(server.ok());
  EXPECT_TRUE(noService.isAvailable());
}

}  // namespace
}  // namespace zelvora::dbus
