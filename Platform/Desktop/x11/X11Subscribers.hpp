// X11Subscribers: the subscribers of one kind of notification of the X11 backend, the desktop
// layer's shared SubscriberList; X11DirectHandlers: handlers called on the notifying thread.
// Any thread.
#pragma once

#include <asio/post.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Desktop/SubscriberList.hpp"
#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop::x11 {

template <class Value>
using X11Subscribers = SubscriberList<Value>;

// Handlers called on the thread that notifies, outside every lock: for state that must never be a
// notification behind. Any thread.
template <class Value>
class X11DirectHandlers {
 public:
  X11DirectHandlers() : core_(std::make_shared<Core>()) {}

  Subscription add(std::function<void(Value)> handler) {
    std::uint64_t id = 0;
    {
      std::lock_guard lock(core_->mutex);
      id = core_->next++;
      core_->handlers[id] = std::move(handler);
    }
    std::weak_ptr<Core> weak = core_;
    auto unregister = [weak, id] {
      if (auto core = weak.lock()) {
        std::lock_guard lock(core->mutex);
        core->handlers.erase(id);
      }
    };
    return Subscription(std::make_shared<std::atomic<bool>>(true), std::move(unregister));
  }

  void notify(const Value& value) const {
    std::vector<std::function<void(Value)>> handlers;
    {
      std::lock_guard lock(core_->mutex);
      for (const auto& [id, handler] : core_->handlers) handlers.push_back(handler);
    }
    for (const auto& handler : handlers) handler(value);
  }

 private:
  struct Core {
    std::mutex mutex;
    std::uint64_t next = 1;
    std::map<std::uint64_t, std::function<void(Value)>> handlers;
  };
  std::shared_ptr<Core> core_;
};

}  // namespace zelvora::desktop::x11
