// The pointer and pinch events that the interceptors deliver, and the handler's answer. Locations
// are in window-server coordinates. Plain values, any thread.
#pragma once

#include "Platform/Geometry/Point.hpp"

#include <variant>

namespace zelvora {

struct PointerEvent {
  struct Moved {
    Point location;
    friend bool operator==(const Moved&, const Moved&) = default;
  };
  struct Down {  // left button
    Point location;
    friend bool operator==(const Down&, const Down&) = default;
  };
  struct Dragged {
    Point location;
    friend bool operator==(const Dragged&, const Dragged&) = default;
  };
  struct Up {
    Point location;
    friend bool operator==(const Up&, const Up&) = default;
  };
  struct Scrolled {
    int steps = 0;  // +1 or -1, the sign of the vertical scroll
    Point at;
    friend bool operator==(const Scrolled&, const Scrolled&) = default;
  };

  std::variant<Moved, Down, Dragged, Up, Scrolled> value;

  friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

enum class PointerDecision {
  passThrough,  // the event continues to its normal destination
  consume,      // the event is swallowed
};

enum class GesturePhase { began, changed, ended };

struct MagnifyGesture {
  Point location;
  double magnification = 0;  // this event's magnification value
  GesturePhase phase = GesturePhase::began;

  friend bool operator==(const MagnifyGesture&, const MagnifyGesture&) = default;
};

}  // namespace zelvora
