// MainLoop: the loop of the main (UI) thread that the main actor's work runs in: the application's
// toolkit loop, or a plain asio loop when there is no interface. post() from any thread queues work
// in order and never runs it inline; run() and isLoopThread() belong to the main thread.
#pragma once

#include <memory>

#include "Platform/Runtime/Executor.hpp"
#include "Platform/Runtime/UniqueFunction.hpp"

namespace zelvora::runtime {

class MainLoop {
 public:
  virtual ~MainLoop() = default;

  // Any thread: queues `work` behind everything queued before; it never runs inside the call.
  virtual void post(UniqueFunction<void()> work) = 0;
  // Any thread: true when the calling thread is the one the loop runs work on.
  virtual bool isLoopThread() const = 0;
  // Main thread: runs the loop until leave() (nested loops of modal sessions run inside it).
  virtual void run() = 0;
  // Any thread: makes run() return once the loop gets to it.
  virtual void leave() = 0;
};

namespace detail {
struct MainLoopCore;
}

// The main actor's executor over a loop: work is posted to `loop` while the gate is open; once it is
// closed (shutdown), new work is dropped unrun instead of reaching a loop that has gone.
// isCurrent() of this executor is true on the loop's thread. Any thread.
class MainLoopGate {
 public:
  explicit MainLoopGate(std::shared_ptr<MainLoop> loop);
  ~MainLoopGate();
  MainLoopGate(const MainLoopGate&) = delete;
  MainLoopGate& operator=(const MainLoopGate&) = delete;

  Executor executor() const;
  // Drops every later post; work already queued in the loop stays the loop's.
  void close();
  bool isClosed() const;

 private:
  std::shared_ptr<detail::MainLoopCore> core_;
};

}  // namespace zelvora::runtime
