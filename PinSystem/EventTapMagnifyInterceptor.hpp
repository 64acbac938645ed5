// EventTapMagnifyInterceptor: the magnify gesture interceptor over the desktop's event taps. Each
// begin starts a MagnifyTapSession whose tap sees gesture events before any application and
// offers each pinch to the handler, which decides whether it goes on or is dropped; swipes and
// rotations pass untouched. Main actor: begun, called back and cancelled there. The event taps
// must outlive the interceptor and its sessions.
#pragma once

#include <memory>
#include <optional>

#include "PinCore/InputPorts.hpp"
#include "PinSystem/EventTapSession.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class MagnifyTapSession final : public EventTapSession<MagnifyTapSession> {
 public:
  // Gesture events.
  static constexpr std::uint64_t kEventMask = 0x20000000;

  explicit MagnifyTapSession(MagnifyHandler handler) : handler_(std::move(handler)) {}

  // The phase a gesture's phase bits give: ended or cancelled end it, began begins it, anything
  // else continues it.
  static GesturePhase phase(std::uint32_t phaseBits);

 private:
  friend class EventTapSession<MagnifyTapSession>;
  std::optional<desktop::InputEvent> handle(std::uint32_t type, const desktop::InputEvent& event);

  MagnifyHandler handler_;
};

class EventTapMagnifyInterceptor final : public MagnifyGestureInterceptor {
 public:
  EventTapMagnifyInterceptor(runtime::Env& env, desktop::EventTaps& taps) : env_(env), taps_(taps) {}

  // tapUnavailable when the desktop refuses the tap; nothing is left installed then.
  Result<RegistrationRef, PointerInterceptionError> begin(MagnifyHandler handler) override;

 private:
  runtime::Env& env_;
  desktop::EventTaps& taps_;
};

}  // namespace zelvora
