#include "Platform/Runtime/ProductionEnv.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <cstdio>
#include <optional>
#include <string>

#include "Platform/Runtime/FailureText.hpp"
#include "Platform/Runtime/SystemClocks.hpp"
#include "Platform/Runtime/SystemTimers.hpp"
#include "Platform/Runtime/ThreadPool.hpp"

namespace zelvora::runtime {

struct ProductionEnv::Impl {
  explicit Impl(std::size_t poolThreads)
      : pool(poolThreads),
        timers(pool.executor()),
        mainContext(std::make_unique<asio::io_context>(1)),
        mainWork(mainContext->get_executor()),
        main(asio::make_strand(*mainContext)) {}

  ThreadPool pool;
  SystemTimers timers;
  std::unique_ptr<asio::io_context> mainContext;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> mainWork;
  Executor main;
  bool poolJoined = false;
};

ProductionEnv::ProductionEnv(std::size_t poolThreads) : impl_(std::make_unique<Impl>(poolThreads)) {}

ProductionEnv::~ProductionEnv() {
  leaveMainLoop();
  joinPool();
  destroyMainContext();
}

Executor ProductionEnv::mainActor() { return impl_->main; }
Executor ProductionEnv::concurrent() { return impl_->pool.executor(); }
Executor ProductionEnv::makeSerial(std::string_view) { return impl_->pool.makeStrand(); }
Executor ProductionEnv::io() { return impl_->pool.executor(); }

Instant ProductionEnv::now() const { return systemContinuousNow(); }
WallTime ProductionEnv::wallNow() const { return systemWallNow(); }
HostTime ProductionEnv::hostNow() const { return systemHostNow(); }

void ProductionEnv::runMainLoop() {
  if (impl_->mainContext) impl_->mainContext->run();
}

void ProductionEnv::leaveMainLoop() {
  if (!impl_->mainContext) return;
  // Ask the loop itself to let go, so that this is safe from any thread.
  asio::post(*impl_->mainContext, [this] {
    impl_->mainWork.reset();
    impl_->mainContext->stop();
  });
}

void ProductionEnv::joinPool() {
  if (impl_->poolJoined) return;
  impl_->pool.join();
  impl_->timers.clear();
  impl_->poolJoined = true;
}

void ProductionEnv::destroyMainContext() {
  if (!impl_->mainContext) return;
  impl_->main = Executor();
  impl_->mainWork.reset();
  impl_->mainContext.reset();
}

TimerId ProductionEnv::startTimer(Instant deadline, UniqueFunction<void()> onDeadline) {
  return impl_->timers.start(deadline, std::move(onDeadline));
}

void ProductionEnv::cancelTimer(TimerId timer) { impl_->timers.cancel(timer); }

void ProductionEnv::reportTaskFailure(std::string_view label, std::exception_ptr failure) {
  const auto line = "Zelvora: task \"" + std::string(label) + "\" failed: " + failureText(failure) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace zelvora::runtime
