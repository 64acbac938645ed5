#include "PinSystem/SystemSettingsWindow.hpp"

#include "PinCore/Geometry.hpp"

namespace zelvora {

namespace {
constexpr double kSmallestSide = 200;
constexpr std::string_view kSystemSettingsBundleID = "com.apple.systempreferences";
}

std::optional<Rect> SystemSettingsWindow::frontFrame(desktop::WindowServer& windowServer, desktop::Displays& displays,
                                                     desktop::Workspace& workspace) {
  std::set<std::int32_t> pids;
  for (const auto& app : workspace.runningApplications(kSystemSettingsBundleID)) pids.insert(app.pid);
  return frontFrame(windowServer, displays, pids);
}

std::optional<Rect> SystemSettingsWindow::frontFrame(desktop::WindowServer& windowServer, desktop::Displays& displays,
                                                     const std::set<std::int32_t>& pids) {
  if (pids.empty()) return std::nullopt;
  using namespace desktop::WindowListOption;
  const auto windows = windowServer.copyWindowList(onScreenOnly | excludeDesktopElements, 0);
  if (!windows) return std::nullopt;
  for (const auto& entry : *windows) {
    if (!entry.ownerPID || !pids.contains(*entry.ownerPID)) continue;
    if (entry.layer != 0 || !entry.bounds) continue;
    if (!(entry.bounds->width() > kSmallestSide && entry.bounds->height() > kSmallestSide)) continue;
    const auto screens = displays.screens();
    const double primaryHeight = screens.empty() ? 0 : screens.front().frame.height();
    return Geometry::flipped(*entry.bounds, primaryHeight);
  }
  return std::nullopt;
}

}  // namespace zelvora
