// NearestDock: where a pin docks when the user asks it to dock at the nearest screen edge: the
// outer left or right edge of the usable screens that lies nearest horizontally to the pin's frame
// (left on a tie), at the height of the frame's top. Pure; any thread.
#pragma once

#include <optional>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

// `frame` is a pin window's frame and `screens` the usable screens' visible frames, both global
// (y up). Each edge's candidate is the screen of that edge's outer column at the frame's vertical
// middle (else the column screen nearest to it); the distance is from the frame's side to that
// screen's side. None when neither edge has a column.
std::optional<DockPlacement> nearestDock(const Rect& frame, const std::vector<Rect>& screens);

}  // namespace zelvora
