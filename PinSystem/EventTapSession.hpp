// EventTapSession: what every interception session shares: a tap whose callback reaches the
// session only while the session lives (the tap never keeps it alive: its registration does), the
// registration it answers to, and its end. `Session` names its event mask (kEventMask) and handles
// each event (`handle`, which this base may call). Main actor.
#pragma once

#include <memory>
#include <optional>

#include "PinCore/Registration.hpp"
#include "PinSystem/EventTap.hpp"

namespace zelvora {

template <class Session>
class EventTapSession : public std::enable_shared_from_this<Session> {
 public:
  // Starts the tap; false when the desktop refuses it.
  bool start(desktop::EventTaps& taps, runtime::Executor mainActor) {
    auto callback = [weakSelf = this->weak_from_this()](std::uint32_t eventType, const desktop::InputEvent& event) {
      auto self = weakSelf.lock();
      return self ? self->handle(eventType, event) : std::optional<desktop::InputEvent>(event);
    };
    std::optional<EventTap> started = EventTap::start(taps, std::move(mainActor), Session::kEventMask, std::move(callback));
    if (!started) return false;
    tap_.emplace(std::move(*started));
    return true;
  }
  // The session's registration: once it has ended, events go on without reaching the handler.
  void bind(std::weak_ptr<Registration> token) { token_ = std::move(token); }
  void cancel() {
    if (tap_) tap_->stop();
    tap_.reset();
  }

 protected:
  // After the system switched the tap off (it took too long, or the user's input did).
  void reenableTap() {
    if (tap_) tap_->reenable();
  }
  bool isLive() const {
    auto token = token_.lock();
    return token && token->isActive();
  }

 private:
  std::optional<EventTap> tap_;
  std::weak_ptr<Registration> token_;
};

}  // namespace zelvora
