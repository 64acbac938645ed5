// X11Subscribers: the subscribers of one kind of notification of the X11 backend. notify() posts
// the value to each subscriber's executor; a subscription cancelled meanwhile drops it. The list
// may outlive neither nor be outlived by its subscriptions safely: it is shared, not borrowed.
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

#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop::x11 {

template <class Value>
class X11Subscribers {
 public:
  X11Subscribers() : core_(std::make_shared<Core>()) {}

  Subscription add(runtime::Executor executor, std::function<void(Value)> handler) {
    auto active = std::make_shared<std::atomic<bool>>(true);
    std::uint64_t id = 0;
    {
      std::lock_guard lock(core_->mutex);
      id = core_->next++;
      core_->entries[id] = Entry{std::move(executor), std::move(handler), active};
    }
    std::weak_ptr<Core> weak = core_;
    auto unregister = [weak, id] {
      if (auto core = weak.lock()) {
        std::lock_guard lock(core->mutex);
        core->entries.erase(id);
      }
    };
    return Subscription(std::move(active), std::move(unregister));
  }

  void notify(const Value& value) const {
    std::vector<Entry> entries;
    {
      std::lock_guard lock(core_->mutex);
      for (const auto& [id, entry] : core_->entries) entries.push_back(entry);
    }
    for (auto& entry : entries) {
      auto deliver = [handler = entry.handler, active = entry.active, value] {
        if (active->load()) handler(value);
      };
      asio::post(entry.executor, std::move(deliver));
    }
  }

  bool isEmpty() const {
    std::lock_guard lock(core_->mutex);
    return core_->entries.empty();
  }

 private:
  struct Entry {
    runtime::Executor executor;
    std::function<void(Value)> handler;
    std::shared_ptr<std::atomic<bool>> active;
  };
  struct Core {
    std::mutex mutex;
    std::uint64_t next = 1;
    std::map<std::uint64_t, Entry> entries;
  };
  std::shared_ptr<Core> core_;
};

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
