#include "Platform/Runtime/CallOn.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

namespace zelvora::runtime::detail {

Async<void> runOn(Executor executor, UniqueFunction<Async<void>()> work) {
  auto child = work();
  // An unconnected slot: asio would otherwise hand the caller's cancellation to the child on the
  // caller's thread while the child runs on another one.
  auto token = asio::bind_cancellation_slot(asio::cancellation_slot(), asio::use_awaitable);
  co_await asio::co_spawn(executor, std::move(child), token);
}

}  // namespace zelvora::runtime::detail

namespace zelvora::runtime {

Async<void> drain(Executor queue) {
  // A serial queue runs in order, so an empty job reaching its turn means all before it ran. It
  // is posted, never run inline, so that draining the caller's own queue also waits.
  co_await asio::post(queue, asio::use_awaitable);
}

}  // namespace zelvora::runtime
