#include "PinSystem/EventTapMagnifyInterceptor.hpp"

namespace zelvora {

namespace phaseBit = desktop::GesturePhaseBit;

GesturePhase MagnifyTapSession::phase(std::uint32_t phaseBits) {
  if ((phaseBits & (phaseBit::ended | phaseBit::cancelled)) != 0) return GesturePhase::ended;
  if ((phaseBits & phaseBit::began) != 0) return GesturePhase::began;
  return GesturePhase::changed;
}

std::optional<desktop::InputEvent> MagnifyTapSession::handle(std::uint32_t eventType, const desktop::InputEvent& event) {
  if (isTapDisabledNotification(eventType)) {
    reenableTap();
    return event;
  }
  if (event.gestureKind != desktop::GestureKind::magnify || !isLive()) return event;
  const MagnifyGesture gesture{event.location, event.magnification, phase(event.phase)};
  if (handler_(gesture) == PointerDecision::consume) return std::nullopt;
  return event;
}

Result<RegistrationRef, PointerInterceptionError> EventTapMagnifyInterceptor::begin(MagnifyHandler handler) {
  auto session = std::make_shared<MagnifyTapSession>(std::move(handler));
  if (!session->start(taps_, env_.mainActor())) return unexpected(PointerInterceptionError::tapUnavailable);
  auto end = [session] { session->cancel(); };
  RegistrationRef registration = Registration::make(env_, env_.mainActor(), "magnify interception end", std::move(end));
  session->bind(registration);
  return registration;
}

}  // namespace zelvora
