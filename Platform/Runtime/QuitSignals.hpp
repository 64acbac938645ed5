// QuitSignals: turns SIGINT and SIGTERM into a quit request instead of an abrupt end. `onQuit`
// runs on the I/O executor, once per signal received; it should only ask for the shutdown.
// Construct and destroy on the main thread (destroy after the pool has been joined).
#pragma once

#include <memory>

#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora::runtime {

class QuitSignals {
 public:
  QuitSignals(Executor io, UniqueFunction<void(int signalNumber)> onQuit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace zelvora::runtime
