// Tasks: spawn() starts a coroutine on an executor as a new task, and TaskHandle cancels it.
//
// - spawn() always enqueues: the body never starts inside the call, even from the same executor.
// - A task's exception is reported to its Env, never dropped.
// - Cancellation is a sticky state, not an exception: sleeps, channel reads and continuations
//   check it before they wait and return `cancelled`; code polls it with isCancelled().
// - A task spawned on the concurrent pool gets a serial executor of its own, so that its steps
//   never overlap and cancellation can be delivered on its executor.
// spawn() and TaskHandle may be used from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora::runtime {

namespace detail {
struct TaskState;
}

// Work for a task: a callable returning Async<void>. The callable (and what it captures) lives as
// long as the task, so a capturing lambda is safe here.
using TaskBody = UniqueFunction<Async<void>()>;

class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<detail::TaskState> state);

  // Asks the task to stop; from any thread, delivered on the task's executor. Idempotent.
  void cancel() const;
  // True once the task's body has returned or thrown (its frame may still be unwinding).
  bool isFinished() const;
  bool isValid() const { return state_ != nullptr; }

 private:
  std::shared_ptr<detail::TaskState> state_;
};

// A TaskHandle that cancels its task when it goes away: for owners whose task must not outlive
// them. Move-only.
class ScopedTask {
 public:
  ScopedTask() = default;
  ScopedTask(TaskHandle handle) : handle_(std::move(handle)) {}
  ScopedTask(ScopedTask&&) noexcept = default;
  ScopedTask& operator=(ScopedTask&& other) noexcept {
    if (this != &other) {
      handle_.cancel();
      handle_ = std::move(other.handle_);
      other.handle_ = TaskHandle();
    }
    return *this;
  }
  ~ScopedTask() { handle_.cancel(); }

  void cancel() const { handle_.cancel(); }
  const TaskHandle& handle() const { return handle_; }

 private:
  TaskHandle handle_;
};

// Starts `body` as a new task on `executor`. `label` names it in failure reports and in the
// check for tasks left alive.
TaskHandle spawn(Env& env, const Executor& executor, std::string_view label, TaskBody body);

// Starts an already created coroutine as a new task. Its parameters must be held by value.
TaskHandle spawn(Env& env, const Executor& executor, std::string_view label, Async<void> body);

// True once the calling task has been asked to stop. Sticky.
Async<bool> isCancelled();

}  // namespace zelvora::runtime
