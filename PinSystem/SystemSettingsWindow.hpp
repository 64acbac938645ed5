// SystemSettingsWindow: finds the frame of the front window of given applications (the system's
// settings, or a browser), so that a guide can sit beside it. Holds nothing; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct SystemSettingsWindow {
  // The frontmost on-screen window of layer 0 of one of the processes that is more than 200 points
  // wide and high, in screen coordinates (bottom-left origin); nothing for an empty set.
  static std::optional<Rect> frontFrame(desktop::WindowServer& windowServer, desktop::Displays& displays,
                                        const std::set<std::int32_t>& pids);
  // The same for the running applications of the system's settings ("com.apple.systempreferences");
  // a desktop without them answers nothing.
  static std::optional<Rect> frontFrame(desktop::WindowServer& windowServer, desktop::Displays& displays,
                                        desktop::Workspace& workspace);
};

}  // namespace zelvora
