// X11InputLink: the X connection of one input interface of the X11 backend (hot keys, event taps,
// event monitors, the cursor). Grabs and selections made on a connection deliver their events to
// that connection alone, so each interface keeps its own, read by its own event loop. Also the
// conversion of root coordinates to the desktop's global ones, and what the server offers of
// XInput 2. Any thread; the event handlers run on the loop's executor.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/x11/X11Atoms.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11EventLoop.hpp"
#include "Platform/Desktop/x11/X11Monitors.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::x11 {

// How long a grabbed press may keep the keyboard or the pointer waiting for its callbacks before
// it is handed on undecided, so that a stuck callback never freezes the user's input.
inline constexpr runtime::Duration kInputDecisionLimit = std::chrono::seconds(1);

// What reads a link's events: the core of one input interface. Event loop only.
class X11InputReader {
 public:
  virtual ~X11InputReader() = default;
  virtual void handle(const xcb_generic_event_t& event) = 0;
  // After each turn's events.
  virtual void endTurn() {}
};

class X11InputLink {
 public:
  // Connects to `displayName` (without one, the display DISPLAY names).
  static Result<std::unique_ptr<X11InputLink>, X11OpenError> open(std::optional<std::string> displayName);
  ~X11InputLink();
  X11InputLink(const X11InputLink&) = delete;
  X11InputLink& operator=(const X11InputLink&) = delete;

  // Starts reading the connection's events into `reader` while it lives; once. Stopped when the
  // link goes.
  void startEvents(runtime::Env& env, std::weak_ptr<X11InputReader> reader);
  // Asks the event loop for a turn (see X11EventLoop::wake).
  void wake();
  // Requests made off the event loop may read the loop's events into xcb's queue, where no
  // descriptor announces them: whoever makes them holds one of these, and the loop gets a turn
  // once it goes.
  class TurnAfter {
   public:
    explicit TurnAfter(X11InputLink& link) : link_(link) {}
    ~TurnAfter() { link_.wake(); }
    TurnAfter(const TurnAfter&) = delete;
    TurnAfter& operator=(const TurnAfter&) = delete;

   private:
    X11InputLink& link_;
  };

  const X11Connection& connection() const { return *connection_; }
  xcb_connection_t* raw() const { return connection_->raw(); }
  xcb_window_t root() const { return connection_->root(); }

  // Root coordinates in global ones, as the monitors stand now.
  Point toGlobal(std::int32_t rootX, std::int32_t rootY) const;
  CoordinateSpace coordinateSpace() const;

  // The major opcode of XInput when the server speaks XInput 2.2 or later (raw events that reach
  // every client that selects them, whatever grab is active); nothing otherwise.
  std::optional<std::uint8_t> xinputOpcode() const { return xinputOpcode_; }
  // Whether the server offers pinch gestures: XInput 2.4 and a device that makes them.
  bool hasPinchGestures() const;
  // Whether `event` is the XInput 2 event `type` of this connection.
  bool isXInputEvent(const xcb_generic_event_t& event, std::uint16_t type) const;
  // Selects the XInput 2 events of `mask` on the root for every master device (each physical event
  // once, through the master device it drives); 0 selects none. False when refused.
  bool selectXInputEvents(std::uint32_t mask) const;

 private:
  explicit X11InputLink(std::shared_ptr<X11Connection> connection);

  std::shared_ptr<X11Connection> connection_;
  X11Atoms atoms_;
  X11Monitors monitors_;
  std::optional<std::uint8_t> xinputOpcode_;
  std::uint32_t xinputMinor_ = 0;
  std::unique_ptr<X11EventLoop> loop_;
};

// The core of an input interface (constructed from the environment and its link, which it keeps
// as `link`) on a new link to `displayName`, reading its events.
template <class Core>
Result<std::shared_ptr<Core>, X11OpenError> openInputCore(runtime::Env& env, std::optional<std::string> displayName) {
  auto link = X11InputLink::open(std::move(displayName));
  if (!link) return tl::unexpected(link.error());
  auto core = std::make_shared<Core>(env, std::move(*link));
  core->link->startEvents(env, core);
  return core;
}

}  // namespace zelvora::desktop::x11
