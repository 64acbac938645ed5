// SettingsWindow: where the desktop's settings application shows its window, for the permission
// guide to sit under: the frontmost on-screen window of that application at the normal layer and
// larger than 200 x 200 points, in screen coordinates (y up from the primary screen's bottom).
// Any thread (the desktop's interfaces accept any); the shell calls it on the main actor.
#pragma once

#include <optional>
#include <string>

#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct SettingsWindow {
  SettingsWindow() = delete;
  // Windows this small or smaller are sheets and palettes, not the settings window.
  static constexpr double minimumSide = 200;

  // None when the application does not run, shows no such window, or the list cannot be read.
  static std::optional<Rect> frontFrame(const std::string& bundleID, desktop::Workspace& workspace,
                                        desktop::WindowServer& windowServer, desktop::Displays& displays);
};

}  // namespace zelvora
