// PinWindowGeometry: the two frames of a pin window that depend on nothing but rectangles: where an
// expanded web pin lies, and where the undo-close toast shows. Pure functions, any thread.
#pragma once

#include <optional>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::PinWindowGeometry {

// How far an expanded web pin stays inside the visible frame.
inline constexpr double expandedMargin = 12;

// An expanded web pin of `contentSize` keeps the top-left of `currentFrame` where it can and stays
// `expandedMargin` inside `visibleFrame`; when it is too large, its left and bottom margins win.
Rect expandedFrame(const Rect& currentFrame, Size contentSize, const Rect& visibleFrame);

// The undo toast of `size`: right-aligned with the toolbar and centred on it vertically, or centred
// on the pin without toolbar; kept inside `visibleFrame`, where the right and top limits win.
Rect undoCloseFrame(Size size, const Rect& pinFrame, const std::optional<Rect>& toolbarFrame,
                    const std::optional<Rect>& visibleFrame);

}  // namespace zelvora::PinWindowGeometry
