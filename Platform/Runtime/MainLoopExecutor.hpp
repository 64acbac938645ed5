// The concrete executor behind MainLoopGate::executor(): an asio executor that posts each piece of
// work into a MainLoop, never blocking and never inline. Internal to Platform/Runtime (Executor.cpp
// recognises it for isCurrent). Any thread.
#pragma once

#include <asio/execution.hpp>
#include <asio/execution_context.hpp>
#include <memory>
#include <mutex>
#include <utility>

#include "Platform/Runtime/MainLoop.hpp"

namespace zelvora::runtime::detail {

struct MainLoopCore {
  explicit MainLoopCore(std::shared_ptr<MainLoop> mainLoop) : loop(std::move(mainLoop)) {}

  void post(UniqueFunction<void()> work) {
    std::shared_ptr<MainLoop> target;
    {
      const std::lock_guard lock(mutex);
      target = loop;
    }
    // Dropped after close: `work` is destroyed here, unrun.
    if (target) target->post(std::move(work));
  }

  bool isLoopThread() const {
    const std::lock_guard lock(mutex);
    return loop && loop->isLoopThread();
  }

  // asio needs a context to name; nothing uses its services.
  asio::execution_context context;
  mutable std::mutex mutex;
  std::shared_ptr<MainLoop> loop;  // none once closed
};

class MainLoopExecutor {
 public:
  explicit MainLoopExecutor(std::shared_ptr<MainLoopCore> core) noexcept : core_(std::move(core)) {}

  asio::execution_context& query(asio::execution::context_t) const noexcept { return core_->context; }
  static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
    return asio::execution::blocking.never;
  }
  MainLoopExecutor require(asio::execution::blocking_t::never_t) const noexcept { return *this; }

  template <class Function>
  void execute(Function&& function) const {
    core_->post(UniqueFunction<void()>(std::forward<Function>(function)));
  }

  bool runningInThisThread() const { return core_->isLoopThread(); }

  friend bool operator==(const MainLoopExecutor& a, const MainLoopExecutor& b) noexcept { return a.core_ == b.core_; }
  friend bool operator!=(const MainLoopExecutor& a, const MainLoopExecutor& b) noexcept { return a.core_ != b.core_; }

 private:
  std::shared_ptr<MainLoopCore> core_;
};

}  // namespace zelvora::runtime::detail
