// FakePowerEvents: sleep and wake announced when the test says so. Any thread.
#pragma once

#include "Platform/Desktop/PowerEvents.hpp"
#include "Platform/Desktop/SubscriberList.hpp"

namespace zelvora::desktop::testing {

class FakePowerEvents final : public PowerEvents {
 public:
  Subscription observe(runtime::Executor executor, std::function<void(PowerEvent)> handler) override {
    return subscribers_.add(std::move(executor), std::move(handler));
  }

  void announceSleep() { subscribers_.notify(PowerEvent::willSleep); }
  void announceWake() { subscribers_.notify(PowerEvent::didWake); }
  bool hasObservers() const { return !subscribers_.isEmpty(); }

 private:
  SubscriberList<PowerEvent> subscribers_;
};

}  // namespace zelvora::desktop::testing
