// callOn: run work on another executor and come back with its result (or its exception), as a
// call into another actor or onto the I/O executor. The caller's cancellation is not passed on:
// the work runs to its end, and the hop back never throws because the caller was cancelled.
// Call from a task. Name a lambda before the co_await that passes it (see docs/runtime.md).
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora::runtime {

namespace detail {

template <class R>
struct AsyncValue {
  using type = R;
  static constexpr bool isAsync = false;
};
template <class T>
struct AsyncValue<Async<T>> {
  using type = T;
  static constexpr bool isAsync = true;
};

template <class F>
using CallOnTraits = AsyncValue<std::invoke_result_t<F&>>;

// Runs the coroutine that `work` makes on `executor`, resuming the caller on its own executor.
Async<void> runOn(Executor executor, UniqueFunction<Async<void>()> work);

template <class F>
Async<void> invokeStoring(F* work, std::optional<typename CallOnTraits<F>::type>* result) {
  if constexpr (CallOnTraits<F>::isAsync) {
    result->emplace(co_await (*work)());
  } else {
    result->emplace((*work)());
  }
}

template <class F>
Async<void> invokeVoid(F* work) {
  if constexpr (CallOnTraits<F>::isAsync) {
    co_await (*work)();
  } else {
    (*work)();
  }
}

}  // namespace detail

// `work` returns a value, or Async<T> to run as a coroutine on `executor`.
template <class F>
Async<typename detail::CallOnTraits<F>::type> callOn(Executor executor, F work) {
  using T = typename detail::CallOnTraits<F>::type;
  if constexpr (std::is_void_v<T>) {
    UniqueFunction<Async<void>()> body = [work = &work] { return detail::invokeVoid(work); };
    co_await detail::runOn(std::move(executor), std::move(body));
  } else {
    std::optional<T> result;
    UniqueFunction<Async<void>()> body = [work = &work, out = &result] {
      return detail::invokeStoring(work, out);
    };
    co_await detail::runOn(std::move(executor), std::move(body));
    co_return std::move(*result);
  }
}

// Waits until everything queued on the serial `queue` before this call has run.
Async<void> drain(Executor queue);

}  // namespace zelvora::runtime
