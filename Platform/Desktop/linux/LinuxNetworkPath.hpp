// LinuxNetworkPath: the network path from the kernel's routing tables. The path is satisfied while
// a default route leads out of an interface that is up and holds a usable address (neither
// loopback nor link-local). Route, address and link changes are read from an rtnetlink socket on
// the environment's I/O executor; every change re-reads the tables and delivers the one Bool to
// the subscribers on their executors. Any thread.
#pragma once

#include <memory>
#include <optional>

#include "Platform/Desktop/NetworkPath.hpp"
#include "Platform/Desktop/SubscriberList.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::desktop::linux_backend {

// Whether the routing tables of the calling process's network namespace hold a usable default
// route now; nothing when they cannot be read.
std::optional<bool> readDefaultRouteUsable();

class LinuxNetworkPath final : public NetworkPath {
 public:
  LinuxNetworkPath(runtime::Env& env, foundation::Logger log);
  ~LinuxNetworkPath() override;
  LinuxNetworkPath(const LinuxNetworkPath&) = delete;
  LinuxNetworkPath& operator=(const LinuxNetworkPath&) = delete;

  Subscription observe(runtime::Executor executor, std::function<void(bool satisfied)> handler) override;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  runtime::ScopedTask watch_;
};

}  // namespace zelvora::desktop::linux_backend
