// PinToolbarPlacement: where the pin toolbar's capsule goes beside its pin (above, below, or
// inside the pin's top-right corner), right-aligned with the pin and kept on the visible frame,
// and whether the pointer still counts as over the pin or its toolbar. Screen coordinates, y up.
// Pure; any thread.
#pragma once

#include <optional>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct PinToolbarPlacement {
  PinToolbarPlacement() = delete;

  enum class Edge { above, below, inside };

  struct Placed {
    Rect frame;
    Edge edge = Edge::above;

    friend bool operator==(const Placed&, const Placed&) = default;
  };

  // The capsule of `size` right-aligned with `pin` (pulled into `visibleFrame`, its left edge
  // first), `gap` above the pin, else `gap` below it: the first that lies wholly in the visible
  // frame (any place does without one) and meets no obstacle. Else inside the pin's top-right
  // corner, `gap` from both edges.
  static Placed place(Size size, const Rect& pin, const std::optional<Rect>& visibleFrame,
                      const std::vector<Rect>& obstacles, double gap);

  // The pin, the toolbar grown by 2 pt on every side, and the corridor between them (the
  // toolbar's columns from the lower bottom to the higher top of the two) keep the hover.
  static bool keepsHover(Point point, const Rect& pin, const Rect& toolbar);
};

}  // namespace zelvora
