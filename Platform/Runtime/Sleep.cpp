#include "Platform/Runtime/Sleep.hpp"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>

namespace zelvora::runtime {

namespace {

using Handler = UniqueFunction<void(SleepResult)>;

// One pending sleep. The timer's callback owns it; the cancellation slot only observes it, so a
// sleep whose environment is torn down frees its coroutine instead of leaking a cycle.
struct PendingSleep {
  Env& env;
  Executor executor;  // the sleeping task's executor; `completed` and `handler` live there
  Handler handler;
  TimerId timer = 0;
  bool completed = false;

  void complete(SleepResult result) {
    if (completed) return;
    completed = true;
    auto resume = [handler = std::move(handler), result]() mutable { handler(result); };
    asio::post(executor, std::move(resume));
  }
};

struct CancelSleep {
  std::weak_ptr<PendingSleep> weak;
  void operator()(asio::cancellation_type) const {
    auto pending = weak.lock();
    if (!pending || pending->completed) return;
    pending->env.cancelTimer(pending->timer);
    pending->complete(SleepResult::cancelled);
  }
};

struct InitiateSleep {
  template <class CompletionHandler>
  void operator()(CompletionHandler&& handler, Env* env, Instant deadline) const {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto executor = asio::get_associated_executor(handler);
    auto pending = std::make_shared<PendingSleep>(PendingSleep{*env, executor, Handler(std::move(handler))});
    if (slot.is_connected()) slot.template emplace<CancelSleep>(CancelSleep{pending});
    auto onDeadline = [pending]() mutable {
      auto target = pending->executor;
      asio::post(target, [pending] { pending->complete(SleepResult::elapsed); });
    };
    pending->timer = env->startTimer(deadline, std::move(onDeadline));
  }
};

}  // namespace

Async<SleepResult> sleepUntil(Env& env, Instant deadline) {
  auto cancellation = co_await asio::this_coro::cancellation_state;
  if (cancellation.cancelled() != asio::cancellation_type::none) co_return SleepResult::cancelled;
  InitiateSleep initiate;
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(SleepResult)>(
      initiate, asio::use_awaitable, &env, deadline);
}

Async<SleepResult> sleep(Env& env, Duration duration) { return sleepUntil(env, env.now() + duration); }

}  // namespace zelvora::runtime
