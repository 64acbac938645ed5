// The simulated desktop's launch reports: delivered on the thread that launches the application,
// after the lock is let go.
#include <utility>
#include <vector>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

void Sim::launchApp(const SimAppSpec& spec) {
  addApp(spec);
  std::vector<std::pair<std::function<void(RunningApplication)>, std::shared_ptr<std::atomic<bool>>>> observers;
  RunningApplication launched;
  {
    Lock lock(mutex_);
    launched = state_->app(spec.pid)->info;
    for (const auto& [id, observer] : state_->launchSubscribers) observers.push_back(observer);
  }
  for (const auto& [handler, active] : observers) {
    if (active->load()) handler(launched);
  }
}

Subscription Sim::observeLaunchesOnPostingThread(std::function<void(RunningApplication)> handler) {
  auto active = std::make_shared<std::atomic<bool>>(true);
  std::uint64_t id = 0;
  {
    Lock lock(mutex_);
    id = state_->nextSubscriber++;
    state_->launchSubscribers[id] = {std::move(handler), active};
  }
  auto unregister = [this, id] {
    Lock lock(mutex_);
    state_->launchSubscribers.erase(id);
  };
  return Subscription(std::move(active), std::move(unregister));
}

}  // namespace zelvora::desktop
