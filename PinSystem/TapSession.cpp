#include "PinSystem/TapSession.hpp"

#include <cmath>

namespace zelvora {

namespace type = desktop::InputEventType;
namespace field = desktop::InputEventField;

std::optional<desktop::InputEvent> TapSession::handle(std::uint32_t eventType, const desktop::InputEvent& event) {
  if (isTapDisabledNotification(eventType)) {
    reenableTap();
    return event;
  }
  if (!isLive()) return event;
  std::optional<PointerEvent> pointer;
  if (eventType == type::scrollWheel) {
    // Scrolling the menu bar or the Dock stays theirs, and does not count towards a step.
    if (isSystemChrome_(event.location)) return event;
    const std::optional<int> steps = scrollSteps(event);
    if (!steps) return std::nullopt;
    pointer = PointerEvent{PointerEvent::Scrolled{*steps, event.location}};
  } else {
    pointer = pointerEvent(eventType, event.location);
    if (!pointer) return event;
  }
  if (handler_(*pointer) == PointerDecision::consume) return std::nullopt;
  return event;
}

std::optional<PointerEvent> TapSession::pointerEvent(std::uint32_t eventType, Point location) {
  switch (eventType) {
    case type::mouseMoved:
      return PointerEvent{PointerEvent::Moved{location}};
    case type::leftMouseDown:
      return PointerEvent{PointerEvent::Down{location}};
    case type::leftMouseDragged:
      return PointerEvent{PointerEvent::Dragged{location}};
    case type::leftMouseUp:
      return PointerEvent{PointerEvent::Up{location}};
    default:
      return std::nullopt;
  }
}

std::optional<int> TapSession::scrollSteps(const desktop::InputEvent& event) {
  if (event.integerField(field::scrollWheelEventIsContinuous) != 0) {
    scrollAccumulator_ += static_cast<double>(event.integerField(field::scrollWheelEventPointDeltaAxis1));
    if (std::abs(scrollAccumulator_) < kPointsPerStep) return std::nullopt;
    const int step = scrollAccumulator_ > 0 ? 1 : -1;
    scrollAccumulator_ = 0;
    return step;
  }
  const std::int64_t lines = event.integerField(field::scrollWheelEventDeltaAxis1);
  if (lines == 0) return std::nullopt;
  return lines > 0 ? 1 : -1;
}

}  // namespace zelvora
