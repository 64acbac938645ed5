// The building blocks of the fake ports: one operation that records its calls and answers with
// prepared values.
//   FakeSyncOperation<R, Args...>   answers at once.
//   FakeAsyncOperation<R, Args...>  answers as a runtime task would: optionally after taking some
//                                   time on the manual clock, and optionally held pending until
//                                   the test completes it (the caller resumes on its own executor
//                                   once the test runs the environment).
// Answers: answer(v) for every call, answerNext(v) for the next call only (queued, used first),
// answerWith(f) to compute one from the arguments. Destroying an asynchronous operation with a
// call still held fails the running test. Any thread; the arguments of a call are kept by value.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "Platform/Runtime/Continuation.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora::testing {

// The answer of an operation that gives nothing back.
using Done = std::monostate;

namespace detail {

// Recorded calls and prepared answers, shared by the sync and async operations.
template <class R, class... Args>
struct Answers {
  using Calculator = std::function<R(const Args&...)>;

  mutable std::mutex mutex;
  std::vector<std::tuple<Args...>> calls;
  std::deque<R> next;
  Calculator calculator;

  void record(const Args&... args) {
    std::lock_guard lock(mutex);
    calls.emplace_back(args...);
  }

  // A queued answer first, else the calculator's.
  R answer(const Args&... args) {
    Calculator calculate;
    {
      std::lock_guard lock(mutex);
      if (!next.empty()) {
        R value = std::move(next.front());
        next.pop_front();
        return value;
      }
      calculate = calculator;
    }
    return calculate(args...);
  }
};

}  // namespace detail

template <class R, class... Args>
class FakeSyncOperation {
 public:
  explicit FakeSyncOperation(R answer) { this->answer(std::move(answer)); }

  void answer(R value) {
    answerWith([value = std::move(value)](const Args&...) { return value; });
  }
  void answerNext(R value) {
    std::lock_guard lock(answers_.mutex);
    answers_.next.push_back(std::move(value));
  }
  void answerWith(std::function<R(const Args&...)> calculator) {
    std::lock_guard lock(answers_.mutex);
    answers_.calculator = std::move(calculator);
  }

  R operator()(Args... args) {
    answers_.record(args...);
    return answers_.answer(args...);
  }

  std::vector<std::tuple<Args...>> calls() const {
    std::lock_guard lock(answers_.mutex);
    return answers_.calls;
  }
  std::size_t callCount() const { return calls().size(); }

 private:
  detail::Answers<R, Args...> answers_;
};

template <class R, class... Args>
class FakeAsyncOperation {
 public:
  // `name` appears in the failure of a fake destroyed with a call still held.
  FakeAsyncOperation(runtime::Env& env, std::string name, R answer)
      : state_(std::make_shared<State>(env, std::move(name))) {
    this->answer(std::move(answer));
  }
  FakeAsyncOperation(const FakeAsyncOperation&) = delete;
  FakeAsyncOperation& operator=(const FakeAsyncOperation&) = delete;

  ~FakeAsyncOperation() {
    std::deque<runtime::Continuation<R>> held;
    {
      std::lock_guard lock(state_->answers.mutex);
      held.swap(state_->held);
    }
    std::size_t stillWaiting = 0;
    for (const auto& call : held) stillWaiting += call.isDone() ? 0 : 1;
    if (stillWaiting > 0) {
      ADD_FAILURE() << state_->name << ": destroyed with " << stillWaiting << " call(s) still pending";
    }
    // Dropping them wakes their callers as broken; they then answer the prepared value.
  }

  void answer(R value) {
    answerWith([value = std::move(value)](const Args&...) { return value; });
  }
  void answerNext(R value) {
    std::lock_guard lock(state_->answers.mutex);
    state_->answers.next.push_back(std::move(value));
  }
  void answerWith(std::function<R(const Args&...)> calculator) {
    std::lock_guard lock(state_->answers.mutex);
    state_->answers.calculator = std::move(calculator);
  }

  // From now on calls wait until complete() (or stop waiting with hold(false) for later calls).
  void hold(bool holding = true) {
    std::lock_guard lock(state_->answers.mutex);
    state_->holding = holding;
  }
  // Each call first waits this long on the environment's clock.
  void takeTime(runtime::Duration duration) {
    std::lock_guard lock(state_->answers.mutex);
    state_->duration = duration;
  }

  // Calls waiting for complete(); a call counts once the environment has run it to its wait.
  std::size_t pendingCount() const {
    std::lock_guard lock(state_->answers.mutex);
    std::size_t count = 0;
    for (const auto& call : state_->held) count += call.isDone() ? 0 : 1;
    return count;
  }
  // Completes the oldest held call with `value`; its caller resumes when the environment runs.
  // False when no call is held.
  bool complete(R value) {
    while (true) {
      runtime::Continuation<R> call;
      {
        std::lock_guard lock(state_->answers.mutex);
        if (state_->held.empty()) return false;
        call = std::move(state_->held.front());
        state_->held.pop_front();
      }
      if (call.resume(value)) return true;  // a call whose task was cancelled is skipped
    }
  }

  runtime::Async<R> operator()(Args... args) { return run(state_, std::move(args)...); }

  std::vector<std::tuple<Args...>> calls() const {
    std::lock_guard lock(state_->answers.mutex);
    return state_->answers.calls;
  }
  std::size_t callCount() const { return calls().size(); }

 private:
  struct State {
    State(runtime::Env& environment, std::string label) : env(&environment), name(std::move(label)) {}

    runtime::Env* env;
    std::string name;
    detail::Answers<R, Args...> answers;
    std::deque<runtime::Continuation<R>> held;
    bool holding = false;
    runtime::Duration duration{0};
  };

  // The state is held by the call, so a call still running when the fake goes stays sound.
  static runtime::Async<R> run(std::shared_ptr<State> state, Args... args) {
    state->answers.record(args...);
    bool holding = false;
    runtime::Duration duration{0};
    {
      std::lock_guard lock(state->answers.mutex);
      holding = state->holding;
      duration = state->duration;
    }
    if (duration > runtime::Duration{0}) co_await runtime::sleepUntil(*state->env, state->env->now() + duration);
    if (holding) {
      State* raw = state.get();
      runtime::UniqueFunction<void(runtime::Continuation<R>)> park = [raw](runtime::Continuation<R> call) {
        std::lock_guard lock(raw->answers.mutex);
        raw->held.push_back(std::move(call));
      };
      auto completed = co_await runtime::suspend<R>(std::move(park));
      if (completed) co_return std::move(*completed);
    }
    co_return state->answers.answer(args...);
  }

  std::shared_ptr<State> state_;
};

// Turns an operation's Done answer into the nothing a port's void operation gives.
inline runtime::Async<void> discardAnswer(runtime::Async<Done> call) { co_await std::move(call); }

}  // namespace zelvora::testing
