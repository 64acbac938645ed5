// Sleep and wake from the login manager's signal, on a private bus where the test owns the login
// manager's name and sends PrepareForSleep itself.
#include "Platform/Desktop/linux/LinuxPowerEvents.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/DBus/testing/PrivateBus.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora::desktop::linux_backend {
namespace {

using namespace std::chrono_literals;

using dbus::testing::PrivateBus;

// The login manager's side: owns its name and announces sleep and wake.
class LoginManager {
 public:
  explicit LoginManager(const std::string& address) {
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    ok_ = sd_bus_start(bus_) >= 0 && sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0;
  }
  ~LoginManager() { sd_bus_flush_close_unref(bus_); }
  bool ok() const { return ok_; }
  void prepareForSleep(bool goingToSleep) {
    sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                       static_cast<int>(goingToSleep));
    sd_bus_flush(bus_);
  }

 private:
  sd_bus* bus_ = nullptr;
  bool ok_ = false;
};

TEST(LinuxPowerEventsTests, theLoginManagersSignalIsHeardAsSleepThenWake) {
  auto bus = PrivateBus::start();
  if (!bus) GTEST_SKIP() << "no dbus-daemon to start a private bus";
  LoginManager loginManager(bus->address);
  ASSERT_TRUE(loginManager.ok());
  auto connection = dbus::DBusConnection::openAddress(bus->address);
  ASSERT_TRUE(connection);

  runtime::ThreadedEnv env;
  std::mutex mutex;
  std::vector<PowerEvent> heard;
  std::promise<void> both;
  {
    LinuxPowerEvents events(env, foundation::Logger(), std::move(*connection));
    auto subscription = events.observe(env.mainActor(), [&](PowerEvent event) {
      std::lock_guard lock(mutex);
      heard.push_back(event);
      if (heard.size() == 2) both.set_value();
    });
    loginManager.prepareForSleep(true);
    loginManager.prepareForSleep(false);
    ASSERT_EQ(both.get_future().wait_for(10s), std::future_status::ready);
  }
  ASSERT_TRUE(env.waitForTasks(10s));
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard, (std::vector<PowerEvent>{PowerEvent::willSleep, PowerEvent::didWake}));
}

TEST(LinuxPowerEventsTests, withoutABusTheEventsAreSilentAndSaySoOnce) {
  runtime::ThreadedEnv env;
  std::vector<std::string> lines;
  foundation::SystemLog log(true, [&](std::string_view line) { lines.emplace_back(line); });
  {
    LinuxPowerEvents events(env, log.logger("power"), nullptr);
    auto subscription = events.observe(env.mainActor(), [](PowerEvent) { ADD_FAILURE() << "an event without a bus"; });
  }
  ASSERT_TRUE(env.waitForTasks(10s));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no system bus"), std::string::npos);
}

}  // namespace
}  // namespace zelvora::desktop::linux_backend
