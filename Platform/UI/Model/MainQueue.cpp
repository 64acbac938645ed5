#include "Platform/UI/Model/MainQueue.hpp"

#include <utility>

namespace zelvora::ui {

MainQueue::MainQueue(runtime::Env& env) : env_(env), turn_(env, env.mainActor()) {}

void MainQueue::post(std::function<void()> work) {
  pending_.push_back(std::move(work));
  if (!turn_.isPending()) turn_.schedule(runtime::Duration::zero(), [this] { runTurn(); });
}

ScheduledWork MainQueue::after(runtime::Duration delay, std::function<void()> work) {
  auto delayed = std::make_unique<runtime::DelayedWork>(env_, env_.mainActor());
  delayed->schedule(delay, std::move(work));
  return ScheduledWork(std::move(delayed));
}

void MainQueue::runTurn() {
  // Only what was queued before this turn began runs now.
  auto due = std::exchange(pending_, {});
  for (auto& work : due) work();
}

}  // namespace zelvora::ui
