#include "Platform/Foundation/DescriptorWatcher.hpp"

#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace zelvora::foundation {

struct DescriptorWatcher::Impl {
  Impl(runtime::Env& environment, const runtime::Executor& executor, int descriptor)
      : env(environment), stream(executor, descriptor), fd(descriptor) {}

  runtime::Env& env;
  asio::posix::stream_descriptor stream;
  int fd;
  bool closed = false;
  // Waits that a write deadline aborted. Aborting cancels every wait on the descriptor, so a read
  // wait that was not meant counts these and waits again.
  std::uint64_t deadlineAborts = 0;
};

namespace {

using asio::experimental::as_tuple;

runtime::Async<bool> taskCancelled() {
  auto state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

}  // namespace

DescriptorWatcher::DescriptorWatcher(runtime::Env& env, const runtime::Executor& executor, int descriptor)
    : impl_(std::make_shared<Impl>(env, executor, descriptor)) {}

DescriptorWatcher::~DescriptorWatcher() { close(); }

int DescriptorWatcher::descriptor() const { return impl_->fd; }

void DescriptorWatcher::close() {
  if (impl_->closed) return;
  impl_->closed = true;
  asio::error_code ignored;
  impl_->stream.cancel(ignored);
  impl_->stream.close(ignored);
}

runtime::Async<Readiness> DescriptorWatcher::readable() {
  auto impl = impl_;
  for (;;) {
    if (impl->closed || co_await taskCancelled()) co_return Readiness::cancelled;
    const auto abortsBefore = impl->deadlineAborts;
    auto [error] = co_await impl->stream.async_wait(asio::posix::descriptor_base::wait_read, as_tuple(asio::use_awaitable));
    if (!error) co_return Readiness::ready;
    if (error != asio::error::operation_aborted) co_return Readiness::failed;
    if (impl->closed || co_await taskCancelled()) co_return Readiness::cancelled;
    if (impl->deadlineAborts == abortsBefore) co_return Readiness::cancelled;
  }
}

runtime::Async<Readiness> DescriptorWatcher::writable(runtime::Instant deadline) {
  auto impl = impl_;
  if (impl->closed || co_await taskCancelled()) co_return Readiness::cancelled;
  if (impl->env.now() >= deadline) co_return Readiness::timedOut;

  struct DeadlineState {
    bool timedOut = false;
    bool finished = false;  // the wait is over; a late deadline must not abort a later wait
  };
  auto state = std::make_shared<DeadlineState>();
  std::weak_ptr<Impl> weak = impl;
  auto executor = impl->stream.get_executor();
  auto onDeadline = [weak, state, executor]() {
    auto abort = [weak, state]() {
      auto alive = weak.lock();
      if (!alive || alive->closed || state->finished) return;
      state->timedOut = true;
      ++alive->deadlineAborts;
      asio::error_code ignored;
      alive->stream.cancel(ignored);
    };
    asio::post(executor, std::move(abort));
  };
  const auto timer = impl->env.startTimer(deadline, std::move(onDeadline));
  auto [error] = co_await impl->stream.async_wait(asio::posix::descriptor_base::wait_write, as_tuple(asio::use_awaitable));
  state->finished = true;
  impl->env.cancelTimer(timer);
  if (state->timedOut) co_return Readiness::timedOut;
  if (!error) co_return Readiness::ready;
  if (error == asio::error::operation_aborted) co_return Readiness::cancelled;
  co_return Readiness::failed;
}

}  // namespace zelvora::foundation
