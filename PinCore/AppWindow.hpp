// AppWindow: one window of another application as the window directory reports it. Plain value,
// any thread.
#pragma once

#include "Platform/Geometry/Rect.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace zelvora {

struct AppWindow {
  // The bundle of the system process that draws desktop widgets.
  static constexpr const char* desktopWidgetBundleID = "com.apple.notificationcenterui";

  std::uint32_t id = 0;
  std::int32_t pid = 0;
  std::optional<std::string> bundleID;
  std::string appName;
  std::optional<std::string> title;
  // Window-server coordinates.
  Rect frame;
  bool isOnScreen = false;
  bool isDesktopWidget = false;

  // Without isDesktopWidget, a window counts as a desktop widget when its bundle is the widget
  // process's; a given value wins.
  AppWindow(std::uint32_t id, std::int32_t pid, std::optional<std::string> bundleID, std::string appName,
            std::optional<std::string> title, Rect frame, bool isOnScreen,
            std::optional<bool> isDesktopWidget = std::nullopt);

  friend bool operator==(const AppWindow&, const AppWindow&) = default;
};

}  // namespace zelvora
