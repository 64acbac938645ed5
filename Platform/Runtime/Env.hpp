// Env: the injected environment every asynchronous part receives from its owner: where work runs
// (main actor, concurrent pool, serial executors for actors and queues, the I/O executor) and what
// time it is (continuous, wall and host clocks). Never global; production, test and threaded
// environments implement it. Any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/TaskRegistry.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora::runtime {

using TimerId = std::uint64_t;

class Env {
 public:
  Env() = default;
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  virtual ~Env() = default;

  // The main actor: the UI thread's queue, in order, never run inline.
  virtual Executor mainActor() = 0;
  // The concurrent pool, for work with no ordering needs.
  virtual Executor concurrent() = 0;
  // A new serial executor (an actor or a labelled queue): its work never overlaps and runs in
  // the order it was queued. The label names it in diagnostics.
  virtual Executor makeSerial(std::string_view label) = 0;
  // The only executor that may own sockets, descriptors and system timers.
  virtual Executor io() = 0;

  virtual Instant now() const = 0;
  virtual WallTime wallNow() const = 0;
  virtual HostTime hostNow() const = 0;

  // Runs `work` on the serial executor `serial` and returns once it has run, so the caller sees
  // everything it did (a synchronous dispatch onto a queue). Blocks the calling thread: never call
  // it from `serial` itself, nor from work that `serial` waits for. The single-threaded test
  // environment runs `work` at once on its only thread, where nothing else can run meanwhile.
  virtual void runSynchronously(const Executor& serial, UniqueFunction<void()> work);

  // --- Plumbing for the runtime's own building blocks (sleep, timers, tasks). ---

  // Calls `onDeadline` once the continuous clock reaches `deadline`, on any thread, unless the
  // timer is cancelled first. The callback must only post onward.
  virtual TimerId startTimer(Instant deadline, UniqueFunction<void()> onDeadline) = 0;
  // Drops the callback unrun if it has not fired yet; harmless after it fired.
  virtual void cancelTimer(TimerId timer) = 0;
  // A task ended with an exception: nothing may swallow it.
  virtual void reportTaskFailure(std::string_view label, std::exception_ptr failure) = 0;

  TaskRegistry& tasks() { return tasks_; }

 private:
  TaskRegistry tasks_;
};

}  // namespace zelvora::runtime
