// The vocabulary of asynchronous code: Async<T> (a coroutine returning T) and Executor (where
// work runs: the main actor, an actor's serial queue, the concurrent pool, the I/O executor).
// Only these two asio headers reach code outside Platform/. Any thread.
#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

namespace zelvora::runtime {

template <class T = void>
using Async = asio::awaitable<T>;

using Executor = asio::any_io_executor;

// The executor the calling coroutine runs on.
Async<Executor> currentExecutor();

// True when the calling thread is running work of `executor` right now (a serial executor counts
// only while one of its own handlers runs). Use it to check that code runs on its actor.
bool isCurrent(const Executor& executor);

}  // namespace zelvora::runtime
