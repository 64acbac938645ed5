#include "PinSystem/EventTap.hpp"

#include <utility>

namespace zelvora {

std::optional<EventTap> EventTap::start(desktop::EventTaps& taps, runtime::Executor mainActor, std::uint64_t eventMask,
                                        desktop::TapCallback callback) {
  const auto tap = taps.createTap(desktop::TapLocation::session, desktop::TapPlacement::headInsert,
                                  desktop::TapOptions::active, eventMask, std::move(callback));
  if (!tap) return std::nullopt;
  taps.attachTap(*tap, std::move(mainActor));
  taps.enableTap(*tap, true);
  return EventTap(taps, *tap);
}

EventTap::EventTap(EventTap&& other) noexcept : taps_(other.taps_), tap_(std::exchange(other.tap_, std::nullopt)) {}

void EventTap::reenable() {
  if (tap_) taps_.enableTap(*tap_, true);
}

void EventTap::stop() {
  if (!tap_) return;
  const desktop::TapID tap = *std::exchange(tap_, std::nullopt);
  taps_.enableTap(tap, false);
  taps_.invalidateTap(tap);
  taps_.detachTap(tap);
}

}  // namespace zelvora
