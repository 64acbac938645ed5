#include "Platform/Desktop/linux/LinuxNetworkPath.hpp"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <vector>

#include "Platform/Foundation/DescriptorWatcher.hpp"
#include "Platform/Base/SystemCalls.hpp"

namespace zelvora::desktop::linux_backend {
namespace {

// Kept in the log only: where path updates are read, under the name the rest of the system knows.
constexpr std::string_view kQueueLabel = "com.zelvora.web-path";

class Socket {
 public:
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  ~Socket() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return descriptor_; }
  int release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

// Sends one dump request and calls `each` for every message of the answer; false on any failure.
template <class Each>
bool dump(int descriptor, std::uint16_t type, std::uint8_t family, Each each) {
  struct {
    nlmsghdr header;
    rtgenmsg body;
  } request{};
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
  request.header.nlmsg_type = type;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.rtgen_family = family;
  if (::send(descriptor, &request, request.header.nlmsg_len, 0) < 0) return false;
  std::vector<char> buffer(32768);
  while (true) {
    const ssize_t length = retryingInterrupts([&] { return ::recv(descriptor, buffer.data(), buffer.size(), 0); });
    if (length <= 0) return false;
    int remaining = static_cast<int>(length);
    for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(message, remaining);
         message = NLMSG_NEXT(message, remaining)) {
      if (message->nlmsg_type == NLMSG_DONE) return true;
      if (message->nlmsg_type == NLMSG_ERROR) return false;
      each(*message);
    }
  }
}

bool isUsableAddress(const ifaddrmsg& address) {
  return address.ifa_scope == RT_SCOPE_UNIVERSE || address.ifa_scope == RT_SCOPE_SITE;
}

}  // namespace

std::optional<bool> readDefaultRouteUsable() {
  Socket socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (socket.get() < 0) return std::nullopt;
  std::set<int> upInterfaces;
  const bool linksRead = dump(socket.get(), RTM_GETLINK, AF_UNSPEC, [&](const nlmsghdr& message) {
    if (message.nlmsg_type != RTM_NEWLINK) return;
    const auto* link = static_cast<const ifinfomsg*>(NLMSG_DATA(&message));
    if ((link->ifi_flags & IFF_UP) && !(link->ifi_flags & IFF_LOOPBACK)) upInterfaces.insert(link->ifi_index);
  });
  std::set<int> addressed;
  const bool addressesRead = dump(socket.get(), RTM_GETADDR, AF_UNSPEC, [&](const nlmsghdr& message) {
    if (message.nlmsg_type != RTM_NEWADDR) return;
    const auto* address = static_cast<const ifaddrmsg*>(NLMSG_DATA(&message));
    if (isUsableAddress(*address)) addressed.insert(static_cast<int>(address->ifa_index));
  });
  bool usable = false;
  const bool routesRead = dump(socket.get(), RTM_GETROUTE, AF_UNSPEC, [&](const nlmsghdr& message) {
    if (message.nlmsg_type != RTM_NEWROUTE) return;
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&message));
    if (route->rtm_dst_len != 0 || route->rtm_table != RT_TABLE_MAIN || route->rtm_type != RTN_UNICAST) return;
    int length = static_cast<int>(RTM_PAYLOAD(&message));
    for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
      if (attribute->rta_type != RTA_OIF) continue;
      const int interface = *static_cast<const int*>(RTA_DATA(attribute));
      if (upInterfaces.contains(interface) && addressed.contains(interface)) usable = true;
    }
  });
  if (!linksRead || !addressesRead || !routesRead) return std::nullopt;
  return usable;
}

struct LinuxNetworkPath::Shared {
  foundation::Logger log;
  SubscriberList<bool> subscribers;
  std::mutex mutex;
  std::optional<bool> satisfied;

  // Under the lock, so a subscriber registering meanwhile hears either this reading or the next.
  void publish(bool now) {
    std::lock_guard lock(mutex);
    satisfied = now;
    subscribers.notify(now);
  }
};

namespace {

runtime::Async<void> watchChanges(std::shared_ptr<foundation::DescriptorWatcher> watcher,
                                  std::function<void()> reread) {
  std::vector<char> buffer(32768);
  while (true) {
    const foundation::Readiness readiness = co_await watcher->readable();
    if (readiness != foundation::Readiness::ready) co_return;
    // Drain the notifications; their content matters less than the tables they changed.
    while (::recv(watcher->descriptor(), buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
    }
    reread();
  }
}

}  // namespace

LinuxNetworkPath::LinuxNetworkPath(runtime::Env& env, foundation::Logger log)
    : shared_(std::make_shared<Shared>()) {
  shared_->log = std::move(log);
  Socket socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
  if (socket.get() < 0 || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    shared_->log.error("network path: the routing tables cannot be watched; the network counts as usable");
    shared_->publish(true);
    return;
  }
  shared_->log.info("network path: watching the routing tables for " + std::string(kQueueLabel));
  std::weak_ptr<Shared> weak = shared_;
  std::function<void()> reread = [weak] {
    auto shared = weak.lock();
    if (!shared) return;
    const std::optional<bool> usable = readDefaultRouteUsable();
    if (!usable) shared->log.error("network path: the routing tables cannot be read");
    shared->publish(usable.value_or(true));
  };
  auto watcher = std::make_shared<foundation::DescriptorWatcher>(env, env.io(), socket.release());
  runtime::TaskBody body = [watcher, reread]() -> runtime::Async<void> {
    reread();
    co_await watchChanges(watcher, reread);
  };
  watch_ = runtime::spawn(env, env.io(), "network.path", std::move(body));
}

LinuxNetworkPath::~LinuxNetworkPath() = default;

Subscription LinuxNetworkPath::observe(runtime::Executor executor, std::function<void(bool satisfied)> handler) {
  std::lock_guard lock(shared_->mutex);
  // Before the first reading the subscriber hears it with everyone else.
  return shared_->subscribers.add(std::move(executor), std::move(handler), shared_->satisfied);
}

}  // namespace zelvora::desktop::linux_backend
