// SourceExpansionGeometry: where a source window goes when it is expanded over its pin, and where a
// window coming back from the stage lands so that it is reachable on a real display. Pure; any
// thread. Global coordinates, origin at the top left of the main display, y down.
#pragma once

#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::SourceExpansionGeometry {

// The gap kept between a display's top edge and a returning window's top edge (the menu bar).
inline constexpr double recoveryTopInset = 25;

// The origin that puts the centre of `targetRegion` (window coordinates) on the centre of
// `pinFrame`, kept inside `visibleScreen` (a window wider than the screen covers its whole width, a
// taller one starts at its top), rounded half away from zero.
Point expandedOrigin(Size windowSize, Rect targetRegion, Rect pinFrame, Rect visibleScreen);

// `origin` when the window's centre lies on one of `realDisplays` (or there are none); otherwise the
// origin clamped onto the first display, its top edge at least `recoveryTopInset` below the
// display's top, rounded half away from zero.
Point clampedRecoveryOrigin(Point origin, Size windowSize, const std::vector<Rect>& realDisplays);

}  // namespace zelvora::SourceExpansionGeometry
