// X11EventLoop: reads the events of one X connection as a task on a serial executor of the
// runtime's I/O context, waiting on its socket (never a thread of its own). Each turn
// hands every event xcb holds to the event handler, then calls turnEnded once, so that a burst
// of events (damage, say) can be answered with one notification. A broken connection ends the
// loop and calls connectionLost once. Constructed and destroyed on any thread; the handlers run
// on the loop's executor only, never two at once.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <memory>

#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::desktop::x11 {

class X11EventLoop {
 public:
  struct Handlers {
    std::function<void(const xcb_generic_event_t&)> event;
    std::function<void()> turnEnded;
    std::function<void()> connectionLost;
  };

  // Starts reading `connection`, which no one else reads events from.
  X11EventLoop(runtime::Env& env, std::shared_ptr<X11Connection> connection, Handlers handlers);
  // Stops the loop; no handler runs once the loop's task has seen the stop.
  ~X11EventLoop();
  X11EventLoop(const X11EventLoop&) = delete;
  X11EventLoop& operator=(const X11EventLoop&) = delete;

  // Asks for a turn soon: xcb may have read events into its queue while another thread sent a
  // request on the connection, and those wake no descriptor.
  void wake();
  // The executor the handlers run on.
  const runtime::Executor& executor() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  runtime::ScopedTask task_;
};

}  // namespace zelvora::desktop::x11
