#include "Platform/Runtime/WaiterList.hpp"

#include <algorithm>

namespace zelvora::runtime {

Async<Result<void, WaitError>> WaiterList::wait() {
  UniqueFunction<void(Continuation<void>)> enqueue = [this](Continuation<void> waiter) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(std::move(waiter));
  };
  co_return co_await suspend<void>(std::move(enqueue));
}

bool WaiterList::resumeFirst() {
  std::lock_guard lock(mutex_);
  while (!waiters_.empty()) {
    auto waiter = std::move(waiters_.front());
    waiters_.pop_front();
    if (waiter.resume()) return true;
  }
  return false;
}

std::size_t WaiterList::resumeAll() {
  std::deque<Continuation<void>> waiters;
  {
    std::lock_guard lock(mutex_);
    waiters.swap(waiters_);
  }
  std::size_t woken = 0;
  for (auto& waiter : waiters) woken += waiter.resume() ? 1 : 0;
  return woken;
}

std::size_t WaiterList::count() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(waiters_.begin(), waiters_.end(), [](const Continuation<void>& waiter) { return !waiter.isDone(); }));
}

}  // namespace zelvora::runtime
