// Where a small panel goes under another application's window: 12 points below it, centred, kept
// inside the visible frame of the screen that holds most of the window. Without a window the panel
// sits centred near the bottom of the first screen. Global screen coordinates (y up). Any thread.
#pragma once

#include <optional>
#include <vector>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct PermissionGuidePlacement {
  PermissionGuidePlacement() = delete;
  // Between the window's bottom edge and the panel's top, and the margin kept from the screen's
  // left, right and bottom edges.
  static constexpr double gap = 12;
  // From the bottom of the first screen when there is no window to follow.
  static constexpr double fallbackBottomInset = 28;

  // `visibleFrames` in the system's screen order, the primary screen first.
  static Rect frame(Size size, const std::optional<Rect>& settingsWindow, const std::vector<Rect>& visibleFrames);
};

}  // namespace zelvora
