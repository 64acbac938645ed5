#include "Platform/Runtime/ThreadPool.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <optional>
#include <thread>
#include <vector>

namespace zelvora::runtime {

struct ThreadPool::Impl {
  explicit Impl(std::size_t threadCount) : context(static_cast<int>(threadCount)) {}

  asio::io_context context;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{context.get_executor()};
  std::vector<std::thread> threads;
};

ThreadPool::ThreadPool(std::size_t threadCount) : impl_(std::make_unique<Impl>(threadCount)) {
  for (std::size_t index = 0; index < threadCount; ++index) {
    impl_->threads.emplace_back([context = &impl_->context] { context->run(); });
  }
}

ThreadPool::~ThreadPool() { join(); }

Executor ThreadPool::executor() const { return impl_->context.get_executor(); }

Executor ThreadPool::makeStrand() const { return asio::make_strand(impl_->context); }

void ThreadPool::join() {
  impl_->work.reset();
  impl_->context.stop();
  for (auto& thread : impl_->threads) {
    if (thread.joinable()) thread.join();
  }
}

}  // namespace zelvora::runtime
