// X11Damage: "changed" notifications for windows' pixels from the Damage extension. One damage
// object a watched window, made on the event connection; the rectangles a turn of the event loop
// brings are gathered per window, cut to the window, and handed to its subscribers once at the
// end of the turn. Rectangles are in the window's own pixel coordinates (its client area's
// top-left at the origin). observe() and cancelling a subscription: any thread; handleEvent() and
// endTurn(): the event loop's executor only.
#pragma once

#include <xcb/damage.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11Subscribers.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop::x11 {

using DamageHandler = std::function<void(std::vector<Rect>)>;

class X11Damage {
 public:
  // `wake` asks the event loop for a turn after a request on the event connection.
  X11Damage(std::shared_ptr<X11Connection> events, std::function<void()> wake);
  ~X11Damage();

  bool isAvailable() const { return eventBase_.has_value(); }
  // Nothing when Damage is missing or the window cannot be watched.
  std::optional<Subscription> observe(xcb_window_t window, runtime::Executor executor, DamageHandler handler);

  // True when the event was a damage notification (taken here).
  bool handleEvent(const xcb_generic_event_t& event);
  void endTurn();

 private:
  struct Watched {
    xcb_damage_damage_t damage = 0;
    X11Subscribers<std::vector<Rect>> subscribers;
    std::vector<Rect> pending;
  };
  struct Core {
    std::mutex mutex;
    std::map<xcb_window_t, std::shared_ptr<Watched>> windows;
  };
  void stopWatching(xcb_window_t window);

  std::shared_ptr<X11Connection> events_;
  std::function<void()> wake_;
  std::optional<std::uint8_t> eventBase_;
  std::shared_ptr<Core> core_;
};

// Adds `rect` to `rects` unless one of them holds it already; drops those it holds.
void addCoalesced(std::vector<Rect>& rects, const Rect& rect);

}  // namespace zelvora::desktop::x11
