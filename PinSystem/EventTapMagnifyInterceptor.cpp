#include "PinSystem/EventTapMagnifyInterceptor.hpp"

namespace zelvora {

namespace phaseBit = desktop::GesturePhaseBit;

bool MagnifyTapSession::start(desktop::EventTaps& taps, runtime::Executor mainActor) {
  // The tap does not keep the session alive: its registration does.
  auto callback = [weakSelf = weak_from_this()](std::uint32_t eventType, const desktop::InputEvent& event) {
    auto self = weakSelf.lock();
    return self ? self->handle(eventType, event) : std::optional<desktop::InputEvent>(event);
  };
  std::optional<EventTap> started = EventTap::start(taps, std::move(mainActor), kEventMask, std::move(callback));
  if (!started) return false;
  tap_.emplace(std::move(*started));
  return true;
}

void MagnifyTapSession::cancel() {
  if (tap_) tap_->stop();
  tap_.reset();
}

bool MagnifyTapSession::isLive() const {
  auto token = token_.lock();
  return token && token->isActive();
}

GesturePhase MagnifyTapSession::phase(std::uint32_t phaseBits) {
  if ((phaseBits & (phaseBit::ended | phaseBit::cancelled)) != 0) return GesturePhase::ended;
  if ((phaseBits & phaseBit::began) != 0) return GesturePhase::began;
  return GesturePhase::changed;
}

std::optional<desktop::InputEvent> MagnifyTapSession::handle(std::uint32_t eventType, const desktop::InputEvent& event) {
  if (isTapDisabledNotification(eventType)) {
    if (tap_) tap_->reenable();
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
