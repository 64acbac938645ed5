// The three kinds of time the system reads, as distinct types so they never mix:
//   Instant  - the continuous clock for delays and deadlines (keeps counting through suspend),
//   WallTime - dates, in seconds since 2001-01-01 00:00:00 UTC,
//   HostTime - the clock that stamps captured frames.
// Values only; reading a clock goes through the injected Env. Any thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace zelvora::runtime {

using Duration = std::chrono::nanoseconds;

struct ContinuousClockTag {
  using rep = Duration::rep;
  using period = Duration::period;
  using duration = Duration;
  static constexpr bool is_steady = true;
};
using Instant = std::chrono::time_point<ContinuousClockTag, Duration>;

struct WallClockTag {
  using duration = std::chrono::duration<double>;
  using rep = duration::rep;
  using period = duration::period;
  static constexpr bool is_steady = false;
};
// Seconds since 2001-01-01 00:00:00 UTC.
using WallTime = std::chrono::time_point<WallClockTag, std::chrono::duration<double>>;

// 2001-01-01 00:00:00 UTC as seconds since the Unix epoch.
inline constexpr std::int64_t kUnixSecondsAtWallEpoch = 978307200;

struct HostClockTag {
  using rep = Duration::rep;
  using period = Duration::period;
  using duration = Duration;
  static constexpr bool is_steady = true;
};
using HostTime = std::chrono::time_point<HostClockTag, Duration>;

}  // namespace zelvora::runtime
