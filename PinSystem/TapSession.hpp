// TapSession: one running pointer interception. Its tap sees pointer moves, left-button down,
// drag and up, and scroll-wheel events before any application; it turns them into pointer events
// (scrolls into steps of +1 or -1) and lets the handler decide whether each goes on or is dropped.
// Scrolls over system chrome go on untouched. Ends when cancelled or destroyed; cannot restart.
// Main actor: begun, called back and cancelled there.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PinCore/InputPorts.hpp"
#include "PinSystem/EventTapSession.hpp"

namespace zelvora {

class TapSession final : public EventTapSession<TapSession> {
 public:
  // Mouse moved, left mouse down, dragged and up, scroll wheel.
  static constexpr std::uint64_t kEventMask = 0x400066;
  // The continuous scroll distance, in points, that makes one step.
  static constexpr double kPointsPerStep = 18;

  TapSession(PointerHandler handler, std::function<bool(Point)> isSystemChrome)
      : handler_(std::move(handler)), isSystemChrome_(std::move(isSystemChrome)) {}

 private:
  friend class EventTapSession<TapSession>;
  std::optional<desktop::InputEvent> handle(std::uint32_t type, const desktop::InputEvent& event);
  // The button and move events; nothing for other types.
  static std::optional<PointerEvent> pointerEvent(std::uint32_t type, Point location);
  // One step at most per event; nothing when the event completes no step.
  std::optional<int> scrollSteps(const desktop::InputEvent& event);

  PointerHandler handler_;
  std::function<bool(Point)> isSystemChrome_;
  double scrollAccumulator_ = 0;
};

}  // namespace zelvora
