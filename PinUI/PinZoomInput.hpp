// PinZoomInput and PinZoomPhase: one step of a scroll or pinch zoom on a pin's content, as the
// content view reports it to its window. Plain values; main executor.
#pragma once

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Model/Event.hpp"

namespace zelvora {

// A single discrete step (a wheel notch), or where a continuous gesture stands.
enum class PinZoomPhase { discrete, began, changed, ended };

// The phase of a scroll or magnify event. Tested in this order: ended or cancelled ends the
// gesture, began starts it, stationary or changed continue it; an event without a phase is a
// discrete step.
PinZoomPhase pinZoomPhase(ui::EventPhase eventPhase);
inline PinZoomPhase pinZoomPhase(const ui::Event& event) { return pinZoomPhase(event.phase); }

struct PinZoomInput {
  // The change of the zoom factor on a logarithmic scale; 0 changes nothing.
  double logScaleDelta = 0;
  // The point that stays put on screen while the pin grows or shrinks (global coordinates, origin
  // at the bottom left of the primary screen, y up); as a rule the pointer.
  Point anchor;
  PinZoomPhase phase = PinZoomPhase::discrete;

  friend bool operator==(const PinZoomInput&, const PinZoomInput&) = default;
};

}  // namespace zelvora
