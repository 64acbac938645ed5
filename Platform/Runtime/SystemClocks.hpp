// The real clocks: continuous time from CLOCK_BOOTTIME (counts through suspend), host time from
// CLOCK_MONOTONIC (frame timestamps), wall time from CLOCK_REALTIME moved to the 2001 epoch.
// Only environments read these. Any thread.
#pragma once

#include "Platform/Runtime/Clocks.hpp"

namespace zelvora::runtime {

Instant systemContinuousNow();
HostTime systemHostNow();
WallTime systemWallNow();

}  // namespace zelvora::runtime
