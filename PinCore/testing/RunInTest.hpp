// runInTest: starts an asynchronous call as a task on the test environment's main actor, runs the
// environment until idle and gives back the answer, or nothing when the call has not finished yet
// (it is held pending, or waits for time the test has not advanced). Test thread only.
#pragma once

#include <memory>
#include <optional>

#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

template <class T>
std::shared_ptr<std::optional<T>> startInTest(runtime::TestEnv& env, runtime::Async<T> call) {
  auto answer = std::make_shared<std::optional<T>>();
  runtime::TaskBody body = [answer, call = std::move(call)]() mutable -> runtime::Async<void> {
    answer->emplace(co_await std::move(call));
  };
  runtime::spawn(env, env.mainActor(), "test call", std::move(body));
  return answer;
}

template <class T>
std::optional<T> runInTest(runtime::TestEnv& env, runtime::Async<T> call) {
  auto answer = startInTest(env, std::move(call));
  env.runUntilIdle();
  return *answer;
}

// For calls that answer nothing: true once the call has finished.
inline bool runInTest(runtime::TestEnv& env, runtime::Async<void> call) {
  auto finished = std::make_shared<bool>(false);
  runtime::TaskBody body = [finished, call = std::move(call)]() mutable -> runtime::Async<void> {
    co_await std::move(call);
    *finished = true;
  };
  runtime::spawn(env, env.mainActor(), "test call", std::move(body));
  env.runUntilIdle();
  return *finished;
}

}  // namespace zelvora::testing
