// InitialPinPlacement: where a new pin window first appears: in the top-right corner of the
// screen that holds the pointer, stacked below the pins already standing in that corner's column,
// and back at the top when the next one would not fit. A pure function of its inputs, in global
// screen coordinates (origin at the bottom left of the primary display, y up). Any thread.
#pragma once

#include <optional>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct InitialPinPlacement {
  InitialPinPlacement() = delete;

  struct Screen {
    Rect frame;         // the display's whole area
    Rect visibleFrame;  // without the menu bar and the panel strip
  };

  // Gap to the visible frame's right edge, and part of the gap below its top.
  static constexpr double edgeMargin = 16;
  // Extra room kept above a pin: the first pin's top lies 56 pt below the visible frame's top.
  static constexpr double topAllowance = 40;
  // Added to the allowance between a pin and the one above it (48 pt in all).
  static constexpr double stackingGap = 8;
  // Added to the margin when deciding which pins stand in the right-hand column.
  static constexpr double columnTolerance = 1;
  // The visible frame used when there is no screen and no fallback frame.
  static constexpr Rect fallbackArea{0, 0, 1440, 900};

  // The top-left corner of the new window of `size`. `screens` in the system's order; the fallback
  // frame counts only when there is no screen; `pinFrames` are the open pin windows.
  static Point origin(Size size, const std::vector<Screen>& screens, Point pointer,
                      std::optional<Rect> fallbackVisibleFrame, const std::vector<Rect>& pinFrames);

 private:
  static Rect chooseVisibleFrame(const std::vector<Screen>& screens, Point pointer, std::optional<Rect> fallbackVisibleFrame);
};

}  // namespace zelvora
