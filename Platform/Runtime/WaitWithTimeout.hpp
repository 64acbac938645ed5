// waitWithTimeout: runs `work` as a task of its own and waits for its value at most `timeout`.
// On a time-out (or when the waiting task is cancelled) the work is not cancelled: it runs to its
// end and its value is dropped. Call from a task; the work runs on the caller's executor.
#pragma once

#include <string>
#include <utility>

#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::runtime {

namespace detail {
template <class T>
Async<void> produceInto(SharedResult<T> result, UniqueFunction<Async<T>()> work) {
  result.fulfil(co_await work());
}
}  // namespace detail

template <class T>
Async<Result<T, WaitError>> waitWithTimeout(Env& env, Duration timeout, std::string label,
                                            UniqueFunction<Async<T>()> work) {
  SharedResult<T> result;
  auto executor = co_await currentExecutor();
  spawn(env, executor, label, detail::produceInto(result, std::move(work)));
  co_return co_await result.valueWithin(env, timeout);
}

}  // namespace zelvora::runtime
