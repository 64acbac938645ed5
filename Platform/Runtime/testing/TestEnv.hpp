// TestEnv: the environment of single-threaded tests. Every executor is a strand on one io_context
// driven by the test thread, and time stands still until the test moves it:
//   runUntilIdle()  runs everything that is ready (and timers already due) until nothing is,
//   advance(d)      steps the clocks to each deadline within d in turn, running until idle at
//                   each, so a 1 s / 3 s / 10 s retry loop fires at 1, 4 and 14 s in one call.
//   consume(d)      simulated work inside a running handler takes d of project time: the clocks
//                   move at once, and what falls due meanwhile runs after the handler returns.
// A task that throws fails the running test, and so does a task still alive when the TestEnv is
// destroyed. Test thread only.
#pragma once

#include <memory>

#include "Platform/Runtime/Env.hpp"

namespace zelvora::runtime {

class TestEnv final : public Env {
 public:
  TestEnv();
  ~TestEnv() override;

  Executor mainActor() override;
  Executor concurrent() override;
  Executor makeSerial(std::string_view label) override;
  Executor io() override;

  Instant now() const override;
  WallTime wallNow() const override;
  HostTime hostNow() const override;

  // One thread runs everything here, so nothing of `serial` can run meanwhile: `work` runs at once.
  void runSynchronously(const Executor& serial, UniqueFunction<void()> work) override;

  // Runs ready work, and timers due at the current time, until nothing is left to run.
  void runUntilIdle();
  // Moves all three clocks forward by `duration`, stopping at every deadline on the way.
  void advance(Duration duration);
  // Simulated work taking `duration` of project time, as a slow call would: the clocks move
  // forward at once, from inside a running handler too, but no deadline fires within the call;
  // those that fell due run, in deadline order, once the running handler has returned (at the
  // next step of runUntilIdle() or advance()). Negative durations count as zero.
  void consume(Duration duration);
  // Sets the wall clock (dates) without moving the continuous clock.
  void setWallTime(WallTime time);

  // Timers not yet fired or cancelled.
  std::size_t pendingTimerCount() const;
  // How many tasks are alive now.
  std::size_t aliveTaskCount() { return tasks().aliveCount(); }

  // What the end-of-test check reports; empty when no task is left alive. The destructor fails
  // the running test with this text.
  std::string leftoverTaskReport();

  TimerId startTimer(Instant deadline, UniqueFunction<void()> onDeadline) override;
  void cancelTimer(TimerId timer) override;
  void reportTaskFailure(std::string_view label, std::exception_ptr failure) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvora::runtime
