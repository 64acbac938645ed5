#include "Platform/Runtime/testing/ThreadedEnv.hpp"

#include "Platform/Runtime/CallOn.hpp"

#include <gtest/gtest.h>

#include "Platform/Runtime/FailureText.hpp"
#include "Platform/Runtime/SystemClocks.hpp"
#include "Platform/Runtime/SystemTimers.hpp"
#include "Platform/Runtime/ThreadPool.hpp"

namespace zelvora::runtime {

struct ThreadedEnv::Impl {
  explicit Impl(std::size_t threadCount) : pool(threadCount), main(pool.makeStrand()), timers(pool.executor()) {}

  ThreadPool pool;
  Executor main;
  SystemTimers timers;
};

ThreadedEnv::ThreadedEnv(std::size_t threadCount) : impl_(std::make_unique<Impl>(threadCount)) {}

ThreadedEnv::~ThreadedEnv() {
  if (!waitForTasks(std::chrono::seconds(5))) {
    std::string report = "tasks left alive at the end of the test:";
    for (const auto& label : tasks().aliveLabels()) report += " \"" + label + "\"";
    ADD_FAILURE() << report;
  }
  impl_->pool.join();
  impl_->timers.clear();
  impl_.reset();
}

Executor ThreadedEnv::mainActor() { return impl_->main; }
Executor ThreadedEnv::concurrent() { return impl_->pool.executor(); }
Executor ThreadedEnv::makeSerial(std::string_view) { return impl_->pool.makeStrand(); }
Executor ThreadedEnv::io() { return impl_->pool.executor(); }

Instant ThreadedEnv::now() const { return systemContinuousNow(); }
WallTime ThreadedEnv::wallNow() const { return systemWallNow(); }
HostTime ThreadedEnv::hostNow() const { return systemHostNow(); }

bool ThreadedEnv::waitForTasks(Duration timeout) { return tasks().waitUntilNoneAlive(timeout); }

TimerId ThreadedEnv::startTimer(Instant deadline, UniqueFunction<void()> onDeadline) {
  return impl_->timers.start(deadline, std::move(onDeadline));
}

void ThreadedEnv::cancelTimer(TimerId timer) { impl_->timers.cancel(timer); }

void ThreadedEnv::reportTaskFailure(std::string_view label, std::exception_ptr failure) {
  ADD_FAILURE() << "task \"" << label << "\" failed: " << failureText(failure);
}

Async<void> letOthersRun(Env& env) {
  auto nothing = [] {};
  co_await callOn(env.concurrent(), nothing);
}

}  // namespace zelvora::runtime
