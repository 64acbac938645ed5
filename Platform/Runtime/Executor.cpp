#include "Platform/Runtime/Executor.hpp"

#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>

#include "Platform/Runtime/ExecutorTarget.hpp"
#include "Platform/Runtime/MainLoopExecutor.hpp"

namespace zelvora::runtime {

Async<Executor> currentExecutor() { co_return co_await asio::this_coro::executor; }

bool isCurrent(const Executor& executor) {
  if (const auto* strand = detail::executorTarget<asio::strand<asio::io_context::executor_type>>(executor)) {
    return strand->running_in_this_thread();
  }
  if (const auto* pool = detail::executorTarget<asio::io_context::executor_type>(executor)) {
    return pool->running_in_this_thread();
  }
  if (const auto* main = detail::executorTarget<detail::MainLoopExecutor>(executor)) {
    return main->runningInThisThread();
  }
  return false;
}

}  // namespace zelvora::runtime
