// whenAll: runs each piece of work as a task of its own, all at once on the caller's executor, and
// returns their values in the order given once every one has finished. If a piece throws, the
// first exception is rethrown to the caller after all have finished. Cancelling the caller
// cancels the pieces and returns `cancelled` at once. Call from a task.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::runtime {

namespace detail {

template <class T>
struct WhenAllState {
  std::mutex mutex;
  std::vector<std::optional<T>> values;
  std::size_t remaining = 0;
  std::exception_ptr failure;
  Continuation<void> done;
  bool allFinished = false;

  void finish(std::size_t index, std::optional<T> value, std::exception_ptr error) {
    Continuation<void> toResume;
    {
      std::lock_guard lock(mutex);
      if (value) values[index] = std::move(value);
      if (error && !failure) failure = error;
      if (--remaining > 0) return;
      allFinished = true;
      toResume = std::move(done);
    }
    toResume.resume();
  }
};

template <class T>
Async<void> runWhenAllPart(std::shared_ptr<WhenAllState<T>> state, std::size_t index, UniqueFunction<Async<T>()> work) {
  std::optional<T> value;
  std::exception_ptr error;
  try {
    value.emplace(co_await work());
  } catch (...) {
    error = std::current_exception();
  }
  state->finish(index, std::move(value), error);
}

}  // namespace detail

template <class T>
Async<Result<std::vector<T>, WaitError>> whenAll(Env& env, std::string label, std::vector<UniqueFunction<Async<T>()>> works) {
  auto state = std::make_shared<detail::WhenAllState<T>>();
  state->values.resize(works.size());
  state->remaining = works.size();
  if (works.empty()) co_return std::vector<T>();
  auto executor = co_await currentExecutor();
  std::vector<TaskHandle> parts;
  parts.reserve(works.size());
  UniqueFunction<void(Continuation<void>)> wait = [&](Continuation<void> done) {
    std::unique_lock lock(state->mutex);
    if (state->allFinished) {
      lock.unlock();
      done.resume();
      return;
    }
    state->done = std::move(done);
  };
  for (std::size_t index = 0; index < works.size(); ++index) {
    parts.push_back(spawn(env, executor, label, detail::runWhenAllPart(state, index, std::move(works[index]))));
  }
  auto finished = co_await suspend<void>(std::move(wait));
  if (!finished) {
    for (auto& part : parts) part.cancel();
    co_return make_unexpected(finished.error());
  }
  if (state->failure) std::rethrow_exception(state->failure);
  std::vector<T> values;
  values.reserve(state->values.size());
  for (auto& value : state->values) values.push_back(std::move(*value));
  co_return values;
}

}  // namespace zelvora::runtime
