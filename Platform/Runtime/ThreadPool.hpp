// ThreadPool: an io_context run by a fixed number of threads; the concurrent executor, the I/O
// executor and the strands of actors and queues all live on it. join() stops it and waits for its
// threads; the context itself lives until the pool is destroyed. Any thread; join() not from one
// of the pool's own threads.
#pragma once

#include <cstddef>
#include <memory>

#include "Platform/Runtime/Executor.hpp"

namespace zelvora::runtime {

class ThreadPool {
 public:
  explicit ThreadPool(std::size_t threadCount);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  Executor executor() const;
  Executor makeStrand() const;
  void join();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvora::runtime
