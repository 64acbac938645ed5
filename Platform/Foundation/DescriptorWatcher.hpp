// Waits for a non-blocking descriptor (a socket) to become readable or writable, on one serial
// executor of the environment, so that code outside Platform/ never touches asio. The watcher owns
// the descriptor and closes it when it goes away. Use it only on the executor it was made for;
// its waits are called from tasks on that executor.
#pragma once

#include <memory>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::foundation {

enum class Readiness {
  ready,      // the descriptor can be read (or has reached its end), or written
  timedOut,   // the deadline passed first
  cancelled,  // the waiting task was cancelled, or the watcher was closed
  failed,     // the descriptor reported an error
};

class DescriptorWatcher {
 public:
  // Takes ownership of `descriptor`, which must be non-blocking.
  DescriptorWatcher(runtime::Env& env, const runtime::Executor& executor, int descriptor);
  ~DescriptorWatcher();
  DescriptorWatcher(const DescriptorWatcher&) = delete;
  DescriptorWatcher& operator=(const DescriptorWatcher&) = delete;

  int descriptor() const;

  // Waits until the descriptor can be read. The watcher must outlive the wait.
  runtime::Async<Readiness> readable();
  // Waits until the descriptor can be written or the continuous clock reaches `deadline`.
  runtime::Async<Readiness> writable(runtime::Instant deadline);

  // Ends every wait with `cancelled` and closes the descriptor. Idempotent.
  void close();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace zelvora::foundation
