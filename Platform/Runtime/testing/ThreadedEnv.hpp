// ThreadedEnv: the environment of tests that need real threads (exclusion on an actor, cancelling
// from another thread). A small pool runs every executor, time is real and timings short; these
// tests carry the label "threaded" and run under ThreadSanitizer. The test thread waits for tasks
// with waitForTasks(), never by sleeping. Tasks still alive at its end fail the test. Any thread.
#pragma once

#include <memory>

#include "Platform/Runtime/Env.hpp"

namespace zelvora::runtime {

class ThreadedEnv final : public Env {
 public:
  explicit ThreadedEnv(std::size_t threadCount = 4);
  ~ThreadedEnv() override;

  Executor mainActor() override;
  Executor concurrent() override;
  Executor makeSerial(std::string_view label) override;
  Executor io() override;

  Instant now() const override;
  WallTime wallNow() const override;
  HostTime hostNow() const override;

  // Blocks the test thread until no task is alive; false if that takes longer than `timeout`.
  bool waitForTasks(Duration timeout);

  TimerId startTimer(Instant deadline, UniqueFunction<void()> onDeadline) override;
  void cancelTimer(TimerId timer) override;
  void reportTaskFailure(std::string_view label, std::exception_ptr failure) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Lets the other work of the pool run before the calling task goes on, without waiting for any
// time to pass: one hop over the concurrent executor and back. For tasks of threaded tests that
// poll a condition or pace a stand-in producer. Call from a task.
Async<void> letOthersRun(Env& env);

}  // namespace zelvora::runtime
