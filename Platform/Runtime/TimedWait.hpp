// Waiting on a continuation that more than one party may resume (a value source and a timer).
// suspendShared() hands `registrar` a shared continuation; with an Env it also starts a timer
// that wakes the waiter with `timedOut` after `timeout`, and stops that timer once the wait is
// over. Call from a task.
#pragma once

#include <memory>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::runtime {

template <class T>
Async<Result<T, WaitError>> suspendShared(Env* env, Duration timeout,
                                          UniqueFunction<void(std::shared_ptr<Continuation<T>>)> registrar) {
  auto timer = std::make_shared<std::optional<TimerId>>();
  UniqueFunction<void(Continuation<T>)> wait = [env, timeout, timer,
                                                registrar = std::move(registrar)](Continuation<T> continuation) mutable {
    auto shared = std::make_shared<Continuation<T>>(std::move(continuation));
    if (env != nullptr) {
      auto onDeadline = [shared] { shared->timeOut(); };
      timer->emplace(env->startTimer(env->now() + timeout, std::move(onDeadline)));
    }
    registrar(std::move(shared));
  };
  auto result = co_await suspend<T>(std::move(wait));
  if (env != nullptr && timer->has_value()) env->cancelTimer(**timer);
  co_return result;
}

}  // namespace zelvora::runtime
