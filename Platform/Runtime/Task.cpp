#include "Platform/Runtime/Task.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <string>

#include "Platform/Base/Check.hpp"
#include "Platform/Runtime/ExecutorTarget.hpp"

namespace zelvora::runtime {

namespace detail {

struct TaskState {
  TaskState(Executor taskExecutor, std::string_view taskLabel)
      : executor(std::move(taskExecutor)), label(taskLabel) {}

  const Executor executor;
  const std::string label;
  std::atomic<bool> cancelRequested{false};
  std::atomic<bool> finished{false};
  // Touched only on `executor`.
  asio::cancellation_signal signal;
  bool started = false;
};

}  // namespace detail

namespace {

using detail::TaskState;

// A task's steps must never overlap, and its cancellation is delivered on its executor; the bare
// pool executor guarantees neither, so such a task gets a strand of its own.
Executor serialExecutorFor(const Executor& executor) {
  if (const auto* pool = detail::executorTarget<asio::io_context::executor_type>(executor)) {
    return asio::make_strand(*pool);
  }
  return executor;
}

struct FinishOnExit {
  TaskState& state;
  ~FinishOnExit() { state.finished.store(true); }
};

Async<void> runTask(std::shared_ptr<TaskState> state, TaskRegistry::Entry aliveEntry, TaskBody body) {
  // Cancellation must be a state the task's code checks, never an exception thrown at an await.
  co_await asio::this_coro::throw_if_cancelled(false);
  state->started = true;
  FinishOnExit finishOnExit{*state};
  if (state->cancelRequested.load()) {
    state->signal.emit(asio::cancellation_type::terminal);
  }
  // Always queue the body behind what is already waiting: spawn() never runs it inline, even
  // when called from this very executor.
  co_await asio::post(asio::use_awaitable);
  co_await body();
  (void)aliveEntry;
}

TaskHandle start(Env& env, const Executor& executor, std::string_view label, TaskBody body) {
  ZELVORA_CHECK(static_cast<bool>(executor), "a task needs an executor to run on");
  auto taskExecutor = serialExecutorFor(executor);
  auto state = std::make_shared<TaskState>(taskExecutor, label);
  TaskRegistry::Entry aliveEntry(env.tasks(), label);
  auto onDone = [state, &env](std::exception_ptr failure) {
    state->finished.store(true);
    if (failure) env.reportTaskFailure(state->label, failure);
  };
  asio::co_spawn(taskExecutor, runTask(state, std::move(aliveEntry), std::move(body)),
                 asio::bind_cancellation_slot(state->signal.slot(), std::move(onDone)));
  return TaskHandle(std::move(state));
}

}  // namespace

TaskHandle::TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

void TaskHandle::cancel() const {
  if (!state_ || state_->finished.load()) return;
  if (state_->cancelRequested.exchange(true)) return;
  asio::post(state_->executor, [state = state_] {
    // Before the task has started, it sees the request itself when it starts.
    if (state->started && !state->finished.load()) {
      state->signal.emit(asio::cancellation_type::terminal);
    }
  });
}

bool TaskHandle::isFinished() const { return state_ && state_->finished.load(); }

TaskHandle spawn(Env& env, const Executor& executor, std::string_view label, TaskBody body) {
  return start(env, executor, label, std::move(body));
}

TaskHandle spawn(Env& env, const Executor& executor, std::string_view label, Async<void> body) {
  TaskBody wrapped = [awaitable = std::move(body)]() mutable { return std::move(awaitable); };
  return start(env, executor, label, std::move(wrapped));
}

Async<bool> isCancelled() {
  auto state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

}  // namespace zelvora::runtime
