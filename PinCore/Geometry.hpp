// Geometry: pure functions on screen geometry shared by fingerprints, capture targets, the
// adapters and the interface: flipping between the two vertical orientations of global screen
// coordinates, scoring how alike two sizes are, and comparing rectangles edge by edge. Any thread.
//
// The two orientations: the window server's (origin at the top left of the primary screen, y
// downwards), used by window frames, element positions, event locations and port values; and the
// screens' own (origin at the bottom left, y upwards), used by screen frames, the mouse location
// and pin window origins. H is the height of the primary screen.
#pragma once

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::Geometry {

// The rectangle with origin (minX, H - maxY) and the same extent; always standardised. Flipping
// twice with the same H gives back the standardised input.
Rect flipped(const Rect& rect, double primaryScreenHeight);
// (x, H - y).
Point flipped(const Point& point, double primaryScreenHeight);

// The product of the two sides' ratios (smaller over larger; 1 when both are zero): 1 for equal
// sizes, 0.5 for 100 x 50 against 50 x 50.
double sizeSimilarity(const Size& a, const Size& b);

// True when each of the four edges of a lies within tolerance of the same edge of b. A NaN
// coordinate or tolerance gives false.
bool nearlyEqual(const Rect& a, const Rect& b, double tolerance);

}  // namespace zelvora::Geometry
