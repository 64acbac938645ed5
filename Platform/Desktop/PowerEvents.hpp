// PowerEvents: the machine announcing that it goes to sleep and that it woke up, delivered on the
// executor the subscriber names. A machine that cannot tell stays silent. Any thread.
#pragma once

#include <functional>

#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

enum class PowerEvent { willSleep, didWake };

class PowerEvents {
 public:
  virtual ~PowerEvents() = default;
  virtual Subscription observe(runtime::Executor executor, std::function<void(PowerEvent)> handler) = 0;
};

}  // namespace zelvora::desktop
