// LogQueue: the serial queue that runs a log file's work, one job after another in the order the
// jobs were handed in. enqueue may be called from any thread; it never runs the job inline.
#pragma once

#include <functional>

namespace zelvora {

class LogQueue {
 public:
  virtual ~LogQueue() = default;
  virtual void enqueue(std::function<void()> job) = 0;
};

}  // namespace zelvora
