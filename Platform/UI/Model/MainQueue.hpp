// MainQueue: the interface model's way to run work later on the main actor, on the project clock:
// post() runs work on the next turn (never inline, in order), after() runs it once a delay has
// passed unless the returned handle was dropped first. Built on the runtime's DelayedWork, so tests
// move it with the manual clock. Main actor only.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "Platform/Runtime/DelayedWork.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::ui {

// Pending delayed work: dropping it (or cancel()) means the work never runs.
class ScheduledWork {
 public:
  ScheduledWork() = default;
  explicit ScheduledWork(std::unique_ptr<runtime::DelayedWork> work) : work_(std::move(work)) {}
  void cancel() { work_.reset(); }
  bool isPending() const { return work_ && work_->isPending(); }

 private:
  std::unique_ptr<runtime::DelayedWork> work_;
};

class MainQueue {
 public:
  explicit MainQueue(runtime::Env& env);
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Runs `work` on the main actor on the next turn; work posted from inside a turn waits for the
  // following one.
  void post(std::function<void()> work);
  // Runs `work` on the main actor once `delay` has passed, while the handle lives.
  [[nodiscard]] ScheduledWork after(runtime::Duration delay, std::function<void()> work);

  runtime::Instant now() const { return env_.now(); }
  runtime::Env& env() const { return env_; }

 private:
  void runTurn();

  runtime::Env& env_;
  runtime::DelayedWork turn_;
  std::deque<std::function<void()>> pending_;
};

}  // namespace zelvora::ui
