// ProductionEnv: the environment of the running application. The main actor posts into the main
// thread's loop (in order, never inline): the interface toolkit's loop when one is given, else a
// plain loop of its own; actors and queues are strands on a thread pool, which also serves as the
// I/O executor; time is the system's. It performs the shutdown steps of ShutdownSequence; once the
// main context is destroyed, work posted to the main actor is dropped. Construct, runMainLoop() and
// finish on the main thread; the rest any thread.
#pragma once

#include <memory>

#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/MainLoop.hpp"
#include "Platform/Runtime/ShutdownSequence.hpp"

namespace zelvora::runtime {

class ProductionEnv final : public Env, public ShutdownHost {
 public:
  explicit ProductionEnv(std::size_t poolThreads = 4);
  // The main actor runs in `mainLoop` (the toolkit's loop, run by runMainLoop()).
  explicit ProductionEnv(std::shared_ptr<MainLoop> mainLoop, std::size_t poolThreads = 4);
  ~ProductionEnv() override;

  Executor mainActor() override;
  Executor concurrent() override;
  Executor makeSerial(std::string_view label) override;
  Executor io() override;

  Instant now() const override;
  WallTime wallNow() const override;
  HostTime hostNow() const override;

  // Runs the main loop on the calling (main) thread until leaveMainLoop().
  void runMainLoop();
  void leaveMainLoop() override;
  void joinPool() override;
  void destroyMainContext() override;

  TimerId startTimer(Instant deadline, UniqueFunction<void()> onDeadline) override;
  void cancelTimer(TimerId timer) override;
  void reportTaskFailure(std::string_view label, std::exception_ptr failure) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvora::runtime
