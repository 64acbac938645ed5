// Runs one asynchronous call of the code under measurement on the environment's concurrent pool and
// blocks the benchmark's thread until it has finished; for setting up and driving benchmarks.
#pragma once

#include <future>
#include <utility>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::benchmarks {

template <class T>
T awaitOnPool(runtime::Env& env, runtime::Async<T> call) {
  std::promise<T> answer;
  auto future = answer.get_future();
  runtime::TaskBody body = [&answer, call = std::move(call)]() mutable -> runtime::Async<void> {
    answer.set_value(co_await std::move(call));
  };
  runtime::spawn(env, env.concurrent(), "bench", std::move(body));
  return future.get();
}

inline void awaitVoidOnPool(runtime::Env& env, runtime::Async<void> call) {
  std::promise<void> done;
  auto future = done.get_future();
  runtime::TaskBody body = [&done, call = std::move(call)]() mutable -> runtime::Async<void> {
    co_await std::move(call);
    done.set_value();
  };
  runtime::spawn(env, env.concurrent(), "bench", std::move(body));
  future.get();
}

}  // namespace zelvora::benchmarks
