// SharedResult<T>: a value produced once and awaited by any number of callers, each of which gets
// a copy. The first fulfil() wins. A waiter wakes when its task is cancelled, and when every copy
// of the SharedResult is gone unfulfilled (`broken`; waiting does not hold a copy). Copies share
// one result. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/TimedWait.hpp"

namespace zelvora::runtime {

template <class T>
class SharedResult {
 public:
  SharedResult() : state_(std::make_shared<State>()) {}

  // Sets the value and wakes every waiter; false when a value was already set.
  bool fulfil(T value) const {
    std::vector<std::shared_ptr<Continuation<T>>> waiters;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->value) return false;
      state_->value.emplace(std::move(value));
      waiters.swap(state_->waiters);
    }
    for (auto& waiter : waiters) waiter->resume(*state_->value);
    return true;
  }

  std::optional<T> peek() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }

  // The value, once there is one. Call from a task.
  Async<Result<T, WaitError>> value() const { return waitFor(std::weak_ptr<State>(state_), nullptr); }

  // The value, or `timedOut` when it does not come within `timeout`. Whatever produces the value
  // is left alone either way.
  Async<Result<T, WaitError>> valueWithin(Env& env, Duration timeout) const {
    return waitFor(std::weak_ptr<State>(state_), &env, timeout);
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<T> value;
    std::vector<std::shared_ptr<Continuation<T>>> waiters;
  };

  static std::optional<T> ready(const std::shared_ptr<State>& state) {
    std::lock_guard lock(state->mutex);
    return state->value;
  }

  static Async<Result<T, WaitError>> waitFor(std::weak_ptr<State> weak, Env* env, Duration timeout = {}) {
    if (auto state = weak.lock()) {
      if (auto value = ready(state)) co_return std::move(*value);
    } else {
      co_return make_unexpected(WaitError::broken);
    }
    UniqueFunction<void(std::shared_ptr<Continuation<T>>)> wait = [weak](std::shared_ptr<Continuation<T>> waiter) {
      auto state = weak.lock();
      if (!state) return;
      std::unique_lock lock(state->mutex);
      if (state->value) {
        auto value = *state->value;
        lock.unlock();
        waiter->resume(std::move(value));
      } else {
        state->waiters.push_back(std::move(waiter));
      }
    };
    co_return co_await suspendShared<T>(env, timeout, std::move(wait));
  }

  std::shared_ptr<State> state_;
};

}  // namespace zelvora::runtime
