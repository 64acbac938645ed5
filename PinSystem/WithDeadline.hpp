// withDeadline: waits for an asynchronous operation, but no longer than a deadline on the
// continuous clock; the operation is never cancelled and a late result is dropped. ResumeOnce hands
// the waiting task exactly one value, and DeadlineRace is the meeting point of the two tasks that
// race for it (the operation's and the timer's). Call withDeadline from a task; its two tasks run on
// the caller's executor. ResumeOnce and DeadlineRace may be used from any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora {

// Resumes a waiting task with an optional value the first time; later calls do nothing.
template <class T>
class ResumeOnce {
 public:
  explicit ResumeOnce(runtime::Continuation<std::optional<T>> continuation) : continuation_(std::move(continuation)) {}

  void resume(std::optional<T> value) {
    std::optional<runtime::Continuation<std::optional<T>>> taken;
    {
      std::lock_guard lock(lock_);
      taken = std::exchange(continuation_, std::nullopt);
    }
    if (taken) taken->resume(std::move(value));
  }

 private:
  std::mutex lock_;
  std::optional<runtime::Continuation<std::optional<T>>> continuation_;
};

// The two ends of one wait with a deadline.
template <class T>
class DeadlineRace {
 public:
  explicit DeadlineRace(runtime::Continuation<std::optional<T>> continuation) : once_(std::move(continuation)) {}

  // The operation ended: its value goes to the waiter before the timer is cancelled, because a
  // cancelled timer wakes and answers "no value" at once; answered first, it would report a finished
  // operation as timed out.
  void operationFinished(T value, const std::function<void()>& cancelTimer) {
    once_.resume(std::move(value));
    cancelTimer();
  }

  // The timer's sleep ended, at the deadline or because it was cancelled.
  void timerWoke() { once_.resume(std::nullopt); }

 private:
  ResumeOnce<T> once_;
};

namespace detail {

template <class T>
runtime::Async<void> deadlineTimer(runtime::Env& env, runtime::Instant deadline, std::shared_ptr<DeadlineRace<T>> race) {
  co_await runtime::sleepUntil(env, deadline);
  race->timerWoke();
}

template <class T>
runtime::Async<void> deadlineOperation(std::shared_ptr<DeadlineRace<T>> race, runtime::TaskHandle timer,
                                       runtime::UniqueFunction<runtime::Async<T>()> operation) {
  T value = co_await operation();
  const std::function<void()> cancelTimer = [timer] { timer.cancel(); };
  race->operationFinished(std::move(value), cancelTimer);
}

}  // namespace detail

// The operation's value, or nothing when the deadline came first (or the waiting task was
// cancelled). A deadline already past answers nothing as soon as the timer task runs.
template <class T>
runtime::Async<std::optional<T>> withDeadline(runtime::Env& env, runtime::Instant deadline,
                                              runtime::UniqueFunction<runtime::Async<T>()> operation) {
  const auto executor = co_await runtime::currentExecutor();
  runtime::UniqueFunction<void(runtime::Continuation<std::optional<T>>)> start =
      [&env, executor, deadline, operation = std::move(operation)](runtime::Continuation<std::optional<T>> c) mutable {
        auto race = std::make_shared<DeadlineRace<T>>(std::move(c));
        auto timer = runtime::spawn(env, executor, "deadline timer", detail::deadlineTimer<T>(env, deadline, race));
        runtime::spawn(env, executor, "deadline operation",
                       detail::deadlineOperation<T>(race, timer, std::move(operation)));
      };
  auto answer = co_await runtime::suspend<std::optional<T>>(std::move(start));
  if (!answer) co_return std::nullopt;
  co_return std::move(*answer);
}

}  // namespace zelvora
