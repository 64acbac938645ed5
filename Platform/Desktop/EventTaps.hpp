// EventTaps: filters in front of every application that see the input events of the login session
// before any application does, and may pass, change or drop each one. A tap is created with the
// event types it wants (a mask with bit n set for event type n); it sees events only while it is
// enabled and attached to the executor whose loop runs its callback (the main actor). The callback
// runs synchronously there while the event waits: nothing on that path may suspend.
//
// The system may disable a running tap (a slow callback, or user input such as secure text entry);
// the tap's callback then receives a notification of type kTapDisabledByTimeout or
// kTapDisabledByUserInput, and events go past it unseen until it is enabled again.
//
// Event types, fields and phase bits are the stored numbers below; a real backend maps its own
// events to them. Implementations accept calls from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "Platform/Geometry/Point.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

namespace InputEventType {
inline constexpr std::uint32_t leftMouseDown = 1;
inline constexpr std::uint32_t leftMouseUp = 2;
inline constexpr std::uint32_t rightMouseDown = 3;
inline constexpr std::uint32_t rightMouseUp = 4;
inline constexpr std::uint32_t mouseMoved = 5;
inline constexpr std::uint32_t leftMouseDragged = 6;
inline constexpr std::uint32_t rightMouseDragged = 7;
inline constexpr std::uint32_t keyDown = 10;
inline constexpr std::uint32_t keyUp = 11;
inline constexpr std::uint32_t scrollWheel = 22;
inline constexpr std::uint32_t gesture = 29;
// Not events: what a disabled tap's callback receives.
inline constexpr std::uint32_t tapDisabledByTimeout = 0xFFFFFFFE;
inline constexpr std::uint32_t tapDisabledByUserInput = 0xFFFFFFFF;
}  // namespace InputEventType

// The mask bit of one event type.
constexpr std::uint64_t eventMaskBit(std::uint32_t type) { return type < 64 ? std::uint64_t{1} << type : 0; }

// Integer fields of scroll-wheel events.
namespace InputEventField {
// The vertical line delta of a line-based wheel.
inline constexpr std::uint32_t scrollWheelEventDeltaAxis1 = 11;
// Non-zero for continuous scrolling (trackpads, smooth-scrolling mice).
inline constexpr std::uint32_t scrollWheelEventIsContinuous = 88;
// The vertical delta of continuous scrolling, in whole points.
inline constexpr std::uint32_t scrollWheelEventPointDeltaAxis1 = 96;
}  // namespace InputEventField

// What a gesture event (type 29) is to the application: the application event type it reads as.
namespace GestureKind {
inline constexpr std::uint32_t none = 0;  // no application event can be made of it
inline constexpr std::uint32_t rotate = 18;
inline constexpr std::uint32_t magnify = 30;
inline constexpr std::uint32_t swipe = 31;
}  // namespace GestureKind

// Phase bits of a gesture.
namespace GesturePhaseBit {
inline constexpr std::uint32_t began = 1;
inline constexpr std::uint32_t stationary = 2;
inline constexpr std::uint32_t changed = 4;
inline constexpr std::uint32_t ended = 8;
inline constexpr std::uint32_t cancelled = 16;
}  // namespace GesturePhaseBit

// One input event. Locations are in global top-left coordinates, in points.
struct InputEvent {
  std::uint32_t type = 0;
  Point location = {};
  std::map<std::uint32_t, std::int64_t> integerFields = {};
  // Keyboard events: the key and the modifiers held, in the hot-key modifier bits (HotKeys.hpp).
  std::uint32_t keyCode = 0;
  std::uint32_t modifiers = 0;
  // Gesture events.
  std::uint32_t gestureKind = GestureKind::none;
  double magnification = 0;
  std::uint32_t phase = 0;

  // 0 for a field the event does not carry.
  std::int64_t integerField(std::uint32_t field) const {
    auto found = integerFields.find(field);
    return found == integerFields.end() ? 0 : found->second;
  }

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

enum class TapLocation : std::uint32_t { hid = 0, session = 1, annotatedSession = 2 };
enum class TapPlacement : std::uint32_t { headInsert = 0, tailAppend = 1 };
enum class TapOptions : std::uint32_t { active = 0, listenOnly = 1 };

using TapID = std::uint64_t;

// Called with the event's type and the event; answers the event to pass on (unchanged or changed),
// or nothing to drop it. For the two disabled notifications the answer is ignored.
using TapCallback = std::function<std::optional<InputEvent>(std::uint32_t type, const InputEvent& event)>;

class EventTaps {
 public:
  virtual ~EventTaps() = default;

  // A new tap, enabled; nothing when the system refuses (the program may not filter input).
  // Head placement puts it in front of the taps already there.
  virtual std::optional<TapID> createTap(TapLocation location, TapPlacement placement, TapOptions options,
                                         std::uint64_t eventMask, TapCallback callback) = 0;
  // From now on the tap's callback runs on `executor`.
  virtual void attachTap(TapID tap, runtime::Executor executor) = 0;
  virtual void detachTap(TapID tap) = 0;
  virtual void enableTap(TapID tap, bool enable) = 0;
  // Ends the tap for good; its callback is never called again.
  virtual void invalidateTap(TapID tap) = 0;
};

// What a desktop that lets no program filter input answers: every tap is refused, so nothing is
// ever attached, enabled or called.
class AbsentEventTaps final : public EventTaps {
 public:
  std::optional<TapID> createTap(TapLocation, TapPlacement, TapOptions, std::uint64_t, TapCallback) override {
    return std::nullopt;
  }
  void attachTap(TapID, runtime::Executor) override {}
  void detachTap(TapID) override {}
  void enableTap(TapID, bool) override {}
  void invalidateTap(TapID) override {}
};

}  // namespace zelvora::desktop
