// Runs one operation to its end on the test environment's main actor and gives its result; none
// when it did not finish once the environment ran out of ready work. Test thread only.
#pragma once

#include <memory>
#include <optional>

#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::runtime {

template <class T>
std::optional<T> awaitOnMainActor(TestEnv& env, Async<T> operation) {
  auto result = std::make_shared<std::optional<T>>();
  TaskBody body = [result, op = std::move(operation)]() mutable -> Async<void> {
    result->emplace(co_await std::move(op));
  };
  spawn(env, env.mainActor(), "test", std::move(body));
  env.runUntilIdle();
  return *result;
}

}  // namespace zelvora::runtime
