// The ports that reach the keyboard and pointer system-wide: global hotkeys, and intercepting
// pointer events and pinch gestures before any application sees them. Each returns a Registration
// that lives until cancelled or let go.
//
// Registering and beginning are synchronous and may be called from any executor. Handlers run on
// the main actor; the interception handlers answer synchronously while the event waits, so they
// must answer quickly.
#pragma once

#include <functional>

#include "PinCore/Hotkey.hpp"
#include "PinCore/HotkeyError.hpp"
#include "PinCore/PointerEvent.hpp"
#include "PinCore/PortErrors.hpp"
#include "PinCore/Registration.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/Point.hpp"

namespace zelvora {

// Runs on the main actor for each press.
using HotkeyHandler = std::function<void()>;
// Run on the main actor for each event; the answer decides whether the event is swallowed.
using PointerHandler = std::function<PointerDecision(const PointerEvent&)>;
using MagnifyHandler = std::function<PointerDecision(const MagnifyGesture&)>;

class HotkeyRegistry {
 public:
  virtual ~HotkeyRegistry() = default;

  // occupied when the combination is registered elsewhere already, unavailable for any other
  // refusal; nothing stays registered then.
  virtual Result<RegistrationRef, HotkeyError> registerHotkey(Hotkey hotkey, HotkeyHandler onPress) = 0;
};

class PointerInterceptor {
 public:
  virtual ~PointerInterceptor() = default;

  // Pointer moves, left-button down, drag and up, and scroll-wheel steps anywhere go to the handler
  // before any application; tapUnavailable when the system refuses.
  virtual Result<RegistrationRef, PointerInterceptionError> begin(PointerHandler handler) = 0;
  // The point lies on system chrome: inside a screen but outside its visible frame, or on the Dock.
  virtual bool isSystemChrome(Point point) = 0;
};

class MagnifyGestureInterceptor {
 public:
  virtual ~MagnifyGestureInterceptor() = default;

  // Pinch gestures anywhere go to the handler; tapUnavailable when the system refuses.
  virtual Result<RegistrationRef, PointerInterceptionError> begin(MagnifyHandler handler) = 0;
};

}  // namespace zelvora
