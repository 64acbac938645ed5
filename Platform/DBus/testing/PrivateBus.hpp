// PrivateBus: a session bus daemon of one test alone, started with `dbus-daemon --fork` and ended
// with the test; none when the daemon cannot start here (the test then skips, saying why).
#pragma once

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace zelvora::dbus::testing {

struct PrivateBus {
  std::string address;
  pid_t pid = -1;

  static std::optional<PrivateBus> start() {
    FILE* output = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (output == nullptr) return std::nullopt;
    char line[512]{};
    PrivateBus bus;
    if (std::fgets(line, sizeof line, output) != nullptr) bus.address = std::string(line, std::strcspn(line, "\n"));
    if (std::fgets(line, sizeof line, output) != nullptr) bus.pid = static_cast<pid_t>(std::atoi(line));
    ::pclose(output);
    if (bus.address.empty() || bus.pid <= 0) return std::nullopt;
    return bus;
  }
  ~PrivateBus() {
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  PrivateBus() = default;
  PrivateBus(PrivateBus&& other) noexcept : address(std::move(other.address)), pid(std::exchange(other.pid, -1)) {}
};

}  // namespace zelvora::dbus::testing
