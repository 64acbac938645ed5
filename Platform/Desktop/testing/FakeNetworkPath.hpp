// FakeNetworkPath: a network path the test sets; every subscriber hears the current state on
// registering and each state set afterwards (also a repeat). Any thread.
#pragma once

#include <atomic>

#include "Platform/Desktop/NetworkPath.hpp"
#include "Platform/Desktop/SubscriberList.hpp"

namespace zelvora::desktop::testing {

class FakeNetworkPath final : public NetworkPath {
 public:
  explicit FakeNetworkPath(bool satisfied = true) : satisfied_(satisfied) {}

  Subscription observe(runtime::Executor executor, std::function<void(bool satisfied)> handler) override {
    return subscribers_.add(std::move(executor), std::move(handler), satisfied_.load());
  }

  void setSatisfied(bool satisfied) {
    satisfied_ = satisfied;
    subscribers_.notify(satisfied);
  }
  bool hasObservers() const { return !subscribers_.isEmpty(); }

 private:
  std::atomic<bool> satisfied_;
  SubscriberList<bool> subscribers_;
};

}  // namespace zelvora::desktop::testing
