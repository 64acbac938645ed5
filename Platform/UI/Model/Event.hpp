// Event: one input event as the interface sees it: mouse, key, scroll, magnify, entered/exited.
// Locations are in global screen coordinates (bottom-left origin, y up); once routed, the event
// also carries its window and the location in that window. Modifier bits and key codes are the
// stored values the rest of the system uses; a backend maps its own to these. Plain value, any
// thread.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Geometry/Point.hpp"

namespace zelvora::ui {

enum class EventType : std::uint32_t {
  leftMouseDown = 1,
  leftMouseUp = 2,
  rightMouseDown = 3,
  rightMouseUp = 4,
  mouseMoved = 5,
  leftMouseDragged = 6,
  rightMouseDragged = 7,
  mouseEntered = 8,
  mouseExited = 9,
  keyDown = 10,
  keyUp = 11,
  flagsChanged = 12,
  scrollWheel = 22,
  magnify = 30,
};

// A set of event types for monitors: one bit per type, bit = 1 << type.
using EventMask = std::uint64_t;
constexpr EventMask eventMask(EventType type) { return EventMask{1} << static_cast<std::uint32_t>(type); }
inline constexpr EventMask anyEventMask = ~EventMask{0};

namespace ModifierFlag {
inline constexpr std::uint32_t capsLock = 1u << 16;
inline constexpr std::uint32_t shift = 1u << 17;
inline constexpr std::uint32_t control = 1u << 18;
inline constexpr std::uint32_t option = 1u << 19;
inline constexpr std::uint32_t command = 1u << 20;
inline constexpr std::uint32_t function = 1u << 23;
}  // namespace ModifierFlag

// Phases of a scroll or gesture.
enum class EventPhase : std::uint32_t {
  none = 0,
  began = 1,
  stationary = 2,
  changed = 4,
  ended = 8,
  cancelled = 16,
};

struct Event {
  EventType type = EventType::mouseMoved;
  Point locationInScreen;
  // Set by routing: the window it went to, and the location in that window's content.
  std::optional<std::uint64_t> windowNumber;
  Point locationInWindow;
  std::uint32_t modifierFlags = 0;
  std::uint16_t keyCode = 0;
  int clickCount = 0;
  double scrollingDeltaX = 0;
  double scrollingDeltaY = 0;
  bool hasPreciseScrollingDeltas = false;
  bool isDirectionInvertedFromDevice = false;
  EventPhase phase = EventPhase::none;
  EventPhase momentumPhase = EventPhase::none;
  double magnification = 0;

  bool isMouse() const;
  bool isKey() const { return type == EventType::keyDown || type == EventType::keyUp || type == EventType::flagsChanged; }
};

// Builds a mouse event at a screen location; none when `type` is not a mouse type.
std::optional<Event> makeMouseEvent(EventType type, Point locationInScreen, int clickCount = 1,
                                    std::uint32_t modifierFlags = 0);
// Builds a key event; none when `type` is not a key type.
std::optional<Event> makeKeyEvent(EventType type, std::uint16_t keyCode, std::uint32_t modifierFlags = 0);

}  // namespace zelvora::ui
