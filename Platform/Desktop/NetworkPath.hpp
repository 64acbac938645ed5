// NetworkPath: whether the machine has a usable way onto the network (satisfied) or not, as a
// stream of updates: the first right after a subscriber registers, then one at every change
// (repeats possible). Updates are delivered on the executor the subscriber names. Any thread.
#pragma once

#include <functional>

#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

class NetworkPath {
 public:
  virtual ~NetworkPath() = default;
  virtual Subscription observe(runtime::Executor executor, std::function<void(bool satisfied)> handler) = 0;
};

}  // namespace zelvora::desktop
