#include "Tessarine/HostClock.hpp"

#include <thread>

namespace zelvora {

void RealHostClock::wait(std::chrono::microseconds duration) {
  std::this_thread::sleep_for(duration);  // layering: allowed (native host has no runtime)
}

}  // namespace zelvora
