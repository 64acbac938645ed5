// DelayedWork: one piece of work to run on an executor after a delay. Scheduling again replaces
// what was pending (the old work never runs); cancel() or destroying the DelayedWork drops it.
// Any thread; the work runs on `executor`.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Runtime/Env.hpp"

namespace zelvora::runtime {

class DelayedWork {
 public:
  DelayedWork(Env& env, Executor executor);
  DelayedWork(const DelayedWork&) = delete;
  DelayedWork& operator=(const DelayedWork&) = delete;
  ~DelayedWork();

  void schedule(Duration delay, UniqueFunction<void()> work);
  void cancel();
  bool isPending() const;

 private:
  struct State;
  Env& env_;
  std::shared_ptr<State> state_;
};

}  // namespace zelvora::runtime
