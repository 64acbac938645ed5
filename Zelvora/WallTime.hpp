// WallTime: a moment of the wall clock, in seconds since 2001-01-01 00:00:00 UTC. Any thread.
#pragma once

namespace zelvora {

struct WallTime {
  double secondsSinceReferenceDate = 0;
};

}  // namespace zelvora
