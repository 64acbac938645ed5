// UsableScreens: which screens pins may use. The program's own virtual displays (the source-hiding
// stage) are left out: a screen is one of them when the stage claims its display number, or when
// its bounds lie within 2 points on every edge of a stage rectangle last reported. A screen without
// a display number is never virtual. Pure; main actor for the screen list it reads.
#pragma once

#include <functional>
#include <vector>

#include "Platform/Desktop/Displays.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Screen.hpp"

namespace zelvora {

struct OwnVirtualDisplays {
  // Whether the stage made this display.
  std::function<bool(desktop::DisplayID)> isOwnVirtualDisplay;
  // A display's bounds in global coordinates.
  std::function<Rect(desktop::DisplayID)> displayBounds;
  // The stage's displays as last seen.
  const std::vector<Rect>& stageRects;
};

// How far each edge of a screen may lie from a stage rectangle for the screen to count as one.
inline constexpr double kStageRectTolerance = 2;

bool isOwnVirtualScreen(const ui::Screen& screen, const OwnVirtualDisplays& own);
// The screens without the virtual ones, in the list's order.
std::vector<ui::Screen> usableScreens(const std::vector<ui::Screen>& screens, const OwnVirtualDisplays& own);
// The visible frames of the usable screens that have a positive width and height, in order.
std::vector<Rect> usableScreenVisibleFrames(const std::vector<ui::Screen>& screens, const OwnVirtualDisplays& own);
// The bounds of every screen whose display number the stage claims, in screen order; the 2-point
// test plays no part here.
std::vector<Rect> ownVirtualDisplayBounds(const std::vector<ui::Screen>& screens, const OwnVirtualDisplays& own);

}  // namespace zelvora
