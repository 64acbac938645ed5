// RetryingWriter: the retry loop behind a store whose write failed. After each of its delays it
// runs the owner's attempt on the main actor, and stops at the first attempt that reports nothing
// left to write. The archives use 1, 3 and 10 s, so a failed write is tried again 1, 4 and 14 s
// after it failed. One loop at a time: starting while a loop runs changes nothing. Stopping, or
// destroying the writer, ends the loop without another attempt. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class RetryingWriter {
 public:
  // Returns true once nothing is left to write: the write succeeded, or it is no longer wanted.
  using Attempt = std::function<bool()>;

  static std::vector<runtime::Duration> archiveDelays();

  RetryingWriter(runtime::Env& env, std::string taskLabel, std::vector<runtime::Duration> delays);
  RetryingWriter(const RetryingWriter&) = delete;
  RetryingWriter& operator=(const RetryingWriter&) = delete;
  ~RetryingWriter();

  // Starts a loop of `attempt`s unless one is running. `attempt` must hold its owner weakly.
  void start(Attempt attempt);
  void stop();
  bool isRunning() const;

 private:
  struct State;
  runtime::Env& env_;
  std::string taskLabel_;
  std::vector<runtime::Duration> delays_;
  std::shared_ptr<State> state_;
};

}  // namespace zelvora
