// RepeatingTimer: calls `tick` on a serial queue every `interval`, first one interval after
// start(). Ticks keep to the schedule (a slow tick does not push later ones back) and never
// overlap; a tick that would run while the previous one is still queued is skipped. `leeway` is
// how late a tick may come, which lets the system batch wake-ups. Call from any thread; stop()
// or destruction guarantees no tick starts afterwards.
#pragma once

#include <memory>

#include "Platform/Runtime/Env.hpp"

namespace zelvora::runtime {

class RepeatingTimer {
 public:
  RepeatingTimer(Env& env, Executor queue, Duration interval, Duration leeway, UniqueFunction<void()> tick);
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;
  ~RepeatingTimer();

  void start();
  void stop();
  bool isRunning() const;
  Duration leeway() const { return leeway_; }

 private:
  struct State;
  Duration leeway_;
  std::shared_ptr<State> state_;
};

}  // namespace zelvora::runtime
