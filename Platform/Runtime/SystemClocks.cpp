#include "Platform/Runtime/SystemClocks.hpp"

#include <time.h>

namespace zelvora::runtime {

namespace {
Duration read(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
}  // namespace

Instant systemContinuousNow() { return Instant(read(CLOCK_BOOTTIME)); }

HostTime systemHostNow() { return HostTime(read(CLOCK_MONOTONIC)); }

WallTime systemWallNow() {
  const auto sinceUnixEpoch = std::chrono::duration<double>(read(CLOCK_REALTIME));
  return WallTime(sinceUnixEpoch - std::chrono::seconds(kUnixSecondsAtWallEpoch));
}

}  // namespace zelvora::runtime
