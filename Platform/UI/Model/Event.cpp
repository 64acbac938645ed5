#include "Platform/UI/Model/Event.hpp"

namespace zelvora::ui {

bool Event::isMouse() const {
  switch (type) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::scrollWheel:
    case EventType::magnify:
      return true;
    default:
      return false;
  }
}

std::optional<Event> makeMouseEvent(EventType type, Point locationInScreen, int clickCount, std::uint32_t modifierFlags) {
  Event event;
  event.type = type;
  if (!event.isMouse()) return std::nullopt;
  event.locationInScreen = locationInScreen;
  event.clickCount = clickCount;
  event.modifierFlags = modifierFlags;
  return event;
}

std::optional<Event> makeKeyEvent(EventType type, std::uint16_t keyCode, std::uint32_t modifierFlags) {
  Event event;
  event.type = type;
  if (!event.isKey()) return std::nullopt;
  event.keyCode = keyCode;
  event.modifierFlags = modifierFlags;
  return event;
}

}  // namespace zelvora::ui
