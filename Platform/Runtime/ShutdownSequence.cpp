#include "Platform/Runtime/ShutdownSequence.hpp"

#include "Platform/Runtime/SharedResult.hpp"

namespace zelvora::runtime {

namespace {
Async<void> runAndReport(TaskBody body, SharedResult<bool> done) {
  co_await body();
  done.fulfil(true);
}
}  // namespace

ShutdownSequence::ShutdownSequence(Env& env, ShutdownHost& host, Duration watchdog, TaskBody mainActorShutdown)
    : env_(env), host_(host), watchdog_(watchdog), mainActorShutdown_(std::move(mainActorShutdown)) {}

void ShutdownSequence::requestQuit() {
  if (quitting_.exchange(true)) return;
  auto sequence = [this] { return run(); };
  spawn(env_, env_.mainActor(), "shutdown", std::move(sequence));
}

Async<void> ShutdownSequence::run() {
  SharedResult<bool> done;
  auto work = spawn(env_, env_.mainActor(), "main-actor shutdown",
                    runAndReport(std::move(mainActorShutdown_), done));
  const auto finished = co_await done.valueWithin(env_, watchdog_);
  if (!finished) {
    watchdogFired_.store(true);
    work.cancel();
  }
  host_.leaveMainLoop();
}

void ShutdownSequence::finish() {
  host_.joinPool();
  host_.destroyMainContext();
}

}  // namespace zelvora::runtime
