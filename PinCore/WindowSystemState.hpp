// WindowSystemState: what the window manipulator reports about one window: its frame (window
// server coordinates) and whether it is hidden with its application, minimised or ordered out.
// Plain value, any thread.
#pragma once

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct WindowSystemState {
  Rect frame;
  bool isAppHidden = false;
  bool isMinimized = false;
  // Not in the on-screen window list although neither its application is hidden nor it is minimised.
  bool isOrderedOut = false;

  friend bool operator==(const WindowSystemState&, const WindowSystemState&) = default;
};

}  // namespace zelvora
