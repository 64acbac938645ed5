// The native-messaging host from start to end: read the extension's first frame, connect to the
// application's bridge socket (starting the application when asked and nobody listens), forward
// that frame and relay both ways. Called only from the host's single thread; blocks until the
// link ends.
#pragma once

#include "Tessarine/AppLauncher.hpp"
#include "Tessarine/HostClock.hpp"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace zelvora {

struct NativeHostEnvironment {
  int input = STDIN_FILENO;    // from the extension
  int output = STDOUT_FILENO;  // to the extension
  int error = STDERR_FILENO;   // the host's only messages
  std::string socketPath;
  uid_t user = 0;  // the user the application must run as: the host's own
  HostClock* clock = nullptr;
  AppLauncher* launcher = nullptr;
};

enum class HostExitStatus : int { success = 0, failure = 1 };

inline constexpr int connectAttemptsAfterLaunch = 30;
inline constexpr std::chrono::microseconds connectRetryDelay{100'000};

HostExitStatus runNativeHost(const NativeHostEnvironment& environment);

}  // namespace zelvora
