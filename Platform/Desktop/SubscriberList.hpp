// SubscriberList<T>: the subscribers of one kind of desktop notification, each with the executor
// it is delivered on. notify() posts the value to every subscriber still active; a cancelled
// subscription drops values already on their way. The list is shared with its subscriptions, so
// either may outlive the other. Any thread.
#pragma once

#include <asio/post.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

template <class T>
class SubscriberList {
 public:
  SubscriberList() : state_(std::make_shared<State>()) {}
  SubscriberList(const SubscriberList&) = delete;
  SubscriberList& operator=(const SubscriberList&) = delete;

  // Registers `handler`; `first`, when given, is delivered to it alone right away (on its executor).
  Subscription add(runtime::Executor executor, std::function<void(T)> handler, std::optional<T> first = std::nullopt) {
    auto active = std::make_shared<std::atomic<bool>>(true);
    Entry entry{std::move(executor), std::move(handler), active};
    std::uint64_t id = 0;
    {
      std::lock_guard lock(state_->mutex);
      id = state_->nextID++;
      state_->entries[id] = entry;
    }
    if (first) post(entry, *first);
    std::weak_ptr<State> weak = state_;
    auto unregister = [weak, id] {
      if (auto state = weak.lock()) {
        std::lock_guard lock(state->mutex);
        state->entries.erase(id);
      }
    };
    return Subscription(std::move(active), std::move(unregister));
  }

  void notify(const T& value) const {
    std::vector<Entry> entries;
    {
      std::lock_guard lock(state_->mutex);
      for (const auto& [id, entry] : state_->entries) entries.push_back(entry);
    }
    for (const Entry& entry : entries) post(entry, value);
  }

  bool isEmpty() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.empty();
  }

 private:
  struct Entry {
    runtime::Executor executor;
    std::function<void(T)> handler;
    std::shared_ptr<std::atomic<bool>> active;
  };
  struct State {
    mutable std::mutex mutex;
    std::uint64_t nextID = 0;
    std::map<std::uint64_t, Entry> entries;
  };

  static void post(const Entry& entry, T value) {
    auto run = [handler = entry.handler, active = entry.active, value = std::move(value)] {
      if (active->load()) handler(value);
    };
    asio::post(entry.executor, std::move(run));
  }

  std::shared_ptr<State> state_;
};

}  // namespace zelvora::desktop
