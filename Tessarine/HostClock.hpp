// The waits between connection attempts, behind an interface so tests can run them on a manual
// clock. Called only from the host's single thread.
#pragma once

#include <chrono>

namespace zelvora {

class HostClock {
public:
  virtual ~HostClock() = default;
  virtual void wait(std::chrono::microseconds duration) = 0;
};

// Blocks the calling thread for the duration. The host has no runtime to hand the wait to: it is a
// single-threaded program of blocking calls.
class RealHostClock final : public HostClock {
public:
  void wait(std::chrono::microseconds duration) override;
};

}  // namespace zelvora
