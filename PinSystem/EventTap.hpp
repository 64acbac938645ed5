// EventTap: one active tap of the login session, placed in front of the other taps, whose callback
// runs on the main actor. The two interception sessions keep one each while they run. Main actor.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class EventTap {
 public:
  // Creates, attaches and enables the tap; nothing when the desktop refuses it.
  static std::optional<EventTap> start(desktop::EventTaps& taps, runtime::Executor mainActor, std::uint64_t eventMask,
                                       desktop::TapCallback callback);

  EventTap(EventTap&& other) noexcept;
  EventTap& operator=(EventTap&&) = delete;
  EventTap(const EventTap&) = delete;
  ~EventTap() { stop(); }

  // After the system disabled it.
  void reenable();
  // Disables, invalidates and detaches the tap; once.
  void stop();

 private:
  EventTap(desktop::EventTaps& taps, desktop::TapID tap) : taps_(taps), tap_(tap) {}

  desktop::EventTaps& taps_;
  std::optional<desktop::TapID> tap_;
};

// The notifications that the system disabled a tap.
constexpr bool isTapDisabledNotification(std::uint32_t type) {
  return type == desktop::InputEventType::tapDisabledByTimeout || type == desktop::InputEventType::tapDisabledByUserInput;
}

}  // namespace zelvora
