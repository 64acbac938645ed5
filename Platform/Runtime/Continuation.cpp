#include "Platform/Runtime/Continuation.hpp"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>

namespace zelvora::runtime::detail {

struct WaitState {
  explicit WaitState(Executor waiterExecutor) : executor(std::move(waiterExecutor)) {}

  const Executor executor;
  std::atomic<bool> woken{false};
  // Moved out by whoever wins `woken`, and by no one else.
  UniqueFunction<void(Wake)> handler;

  bool wake(Wake outcome, UniqueFunction<void()>* beforeResume) {
    if (woken.exchange(true)) return false;
    if (beforeResume != nullptr && *beforeResume) (*beforeResume)();
    auto resume = [handler = std::move(handler), outcome]() mutable { handler(outcome); };
    asio::post(executor, std::move(resume));
    return true;
  }
};

WakeHandle::WakeHandle(std::shared_ptr<WaitState> state) : state_(std::move(state)) {}

WakeHandle& WakeHandle::operator=(WakeHandle&& other) noexcept {
  if (this != &other) {
    if (state_) state_->wake(Wake::broken, nullptr);
    state_ = std::move(other.state_);
  }
  return *this;
}

WakeHandle::~WakeHandle() {
  if (state_) state_->wake(Wake::broken, nullptr);
}

bool WakeHandle::tryWake(Wake wake, UniqueFunction<void()> beforeResume) {
  return state_ && state_->wake(wake, &beforeResume);
}

bool WakeHandle::isDone() const { return !state_ || state_->woken.load(); }

namespace {

// Observes the wait; the handle owns it. Runs on the waiter's executor.
struct CancelWait {
  std::weak_ptr<WaitState> weak;
  void operator()(asio::cancellation_type) const {
    if (auto state = weak.lock()) state->wake(Wake::cancelled, nullptr);
  }
};

struct InitiateWait {
  template <class Handler>
  void operator()(Handler&& handler, UniqueFunction<void(WakeHandle)>* registrar) const {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto state = std::make_shared<WaitState>(asio::get_associated_executor(handler));
    state->handler = UniqueFunction<void(Wake)>(std::move(handler));
    if (slot.is_connected()) slot.template emplace<CancelWait>(CancelWait{state});
    (*registrar)(WakeHandle(std::move(state)));
  }
};

}  // namespace

Async<Wake> suspendUntilWoken(UniqueFunction<void(WakeHandle)> registrar) {
  auto cancellation = co_await asio::this_coro::cancellation_state;
  if (cancellation.cancelled() != asio::cancellation_type::none) co_return Wake::cancelled;
  InitiateWait initiate;
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(Wake)>(initiate, asio::use_awaitable,
                                                                                      &registrar);
}

}  // namespace zelvora::runtime::detail
