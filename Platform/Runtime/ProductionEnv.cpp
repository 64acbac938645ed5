#include "Platform/Runtime/ProductionEnv.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <optional>
#include <string>

#include "Platform/Base/StandardError.hpp"
#include "Platform/Runtime/FailureText.hpp"
#include "Platform/Runtime/SystemClocks.hpp"
#include "Platform/Runtime/SystemTimers.hpp"
#include "Platform/Runtime/ThreadPool.hpp"

namespace zelvora::runtime {

namespace {

// The main loop when there is no interface toolkit: an io_context run by the main thread.
class AsioMainLoop final : public MainLoop {
 public:
  AsioMainLoop() : work_(context_.get_executor()) {}

  void post(UniqueFunction<void()> work) override { asio::post(context_, std::move(work)); }
  bool isLoopThread() const override { return context_.get_executor().running_in_this_thread(); }
  void run() override { context_.run(); }
  void leave() override {
    // Ask the loop itself to let go, so that this is safe from any thread.
    asio::post(context_, [this] {
      work_.reset();
      context_.stop();
    });
  }

 private:
  mutable asio::io_context context_{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
};

}  // namespace

struct ProductionEnv::Impl {
  Impl(std::shared_ptr<MainLoop> mainLoop, std::size_t poolThreads)
      : pool(poolThreads), timers(pool.executor()), loop(std::move(mainLoop)), gate(loop), main(gate.executor()) {}

  ThreadPool pool;
  SystemTimers timers;
  std::shared_ptr<MainLoop> loop;
  MainLoopGate gate;
  Executor main;
  bool poolJoined = false;
};

ProductionEnv::ProductionEnv(std::size_t poolThreads)
    : impl_(std::make_unique<Impl>(std::make_shared<AsioMainLoop>(), poolThreads)) {}

ProductionEnv::ProductionEnv(std::shared_ptr<MainLoop> mainLoop, std::size_t poolThreads)
    : impl_(std::make_unique<Impl>(std::move(mainLoop), poolThreads)) {}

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
  if (impl_->loop) impl_->loop->run();
}

void ProductionEnv::leaveMainLoop() {
  if (impl_->loop) impl_->loop->leave();
}

void ProductionEnv::joinPool() {
  if (impl_->poolJoined) return;
  impl_->pool.join();
  impl_->timers.clear();
  impl_->poolJoined = true;
}

void ProductionEnv::destroyMainContext() {
  if (!impl_->loop) return;
  impl_->gate.close();
  impl_->main = Executor();
  impl_->loop.reset();
}

TimerId ProductionEnv::startTimer(Instant deadline, UniqueFunction<void()> onDeadline) {
  return impl_->timers.start(deadline, std::move(onDeadline));
}

void ProductionEnv::cancelTimer(TimerId timer) { impl_->timers.cancel(timer); }

void ProductionEnv::reportTaskFailure(std::string_view label, std::exception_ptr failure) {
  writeLineToStandardError("Zelvora: task \"" + std::string(label) + "\" failed: " + failureText(failure));
}

}  // namespace zelvora::runtime
