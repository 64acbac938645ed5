// ShutdownSequence: the application's end, always in the same order:
//   1. a quit request (signal, menu) is intercepted, not obeyed on the spot;
//   2. the main-actor shutdown runs, for at most `watchdog` (then it is cancelled and left);
//   3. the main loop is left;
//   4. finish(), once the main loop has returned: the pool is joined, then the main context is
//      destroyed (whatever still waits on it goes with it).
// requestQuit() from any thread, only the first request counts; finish() on the main thread.
#pragma once

#include <atomic>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::runtime {

// The steps the sequence drives; the production environment performs them.
class ShutdownHost {
 public:
  virtual ~ShutdownHost() = default;
  // Any thread: makes the main loop return.
  virtual void leaveMainLoop() = 0;
  // Main thread, after the main loop returned: stops the pool and waits for its threads.
  virtual void joinPool() = 0;
  // Main thread, after joinPool(): frees the main loop's context and what waits on it.
  virtual void destroyMainContext() = 0;
};

class ShutdownSequence {
 public:
  ShutdownSequence(Env& env, ShutdownHost& host, Duration watchdog, TaskBody mainActorShutdown);
  ShutdownSequence(const ShutdownSequence&) = delete;
  ShutdownSequence& operator=(const ShutdownSequence&) = delete;

  void requestQuit();
  bool isQuitting() const { return quitting_.load(); }
  // True when the main-actor shutdown overran its watchdog.
  bool watchdogFired() const { return watchdogFired_.load(); }
  void finish();

 private:
  Async<void> run();

  Env& env_;
  ShutdownHost& host_;
  const Duration watchdog_;
  TaskBody mainActorShutdown_;
  std::atomic<bool> quitting_{false};
  std::atomic<bool> watchdogFired_{false};
};

}  // namespace zelvora::runtime
