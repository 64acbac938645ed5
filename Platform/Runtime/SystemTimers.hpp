// SystemTimers: deadlines on the continuous clock, kept by asio timers on the I/O executor. The
// wait for one deadline is cut into slices of at most a second, so that after the machine wakes
// from sleep a deadline that passed meanwhile fires within that second instead of only once the
// full wait has elapsed on a clock that stood still. Any thread; callbacks run on the I/O
// executor's threads and must only post onward.
#pragma once

#include <memory>

#include "Platform/Runtime/Env.hpp"

namespace zelvora::runtime {

class SystemTimers {
 public:
  explicit SystemTimers(Executor io);
  ~SystemTimers();
  SystemTimers(const SystemTimers&) = delete;
  SystemTimers& operator=(const SystemTimers&) = delete;

  TimerId start(Instant deadline, UniqueFunction<void()> onDeadline);
  // After this returns the callback never runs (unless it is running right now).
  void cancel(TimerId timer);
  // Drops every pending callback; for shutdown, once the I/O threads have stopped.
  void clear();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zelvora::runtime
