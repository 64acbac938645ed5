#include "Zelvora/SettingsWindow.hpp"

#include <algorithm>
#include <vector>

namespace zelvora {

std::optional<Rect> SettingsWindow::frontFrame(const std::string& bundleID, desktop::Workspace& workspace,
                                               desktop::WindowServer& windowServer, desktop::Displays& displays) {
  std::vector<std::int32_t> pids;
  for (const auto& app : workspace.runningApplications(bundleID)) {
    if (!app.isTerminated) pids.push_back(app.pid);
  }
  if (pids.empty()) return std::nullopt;
  const auto windows = windowServer.copyWindowList(
      desktop::WindowListOption::onScreenOnly | desktop::WindowListOption::excludeDesktopElements, 0);
  const auto primary = displays.mainScreen();
  if (!windows || !primary) return std::nullopt;
  for (const auto& window : *windows) {
    if (!window.ownerPID || std::find(pids.begin(), pids.end(), *window.ownerPID) == pids.end()) continue;
    if (window.layer.value_or(-1) != 0 || !window.bounds) continue;
    const Rect& bounds = *window.bounds;
    if (bounds.width() <= minimumSide || bounds.height() <= minimumSide) continue;
    // The window list's top-left space, flipped with the primary screen's height.
    return Rect{bounds.minX(), primary->frame.height() - bounds.maxY(), bounds.width(), bounds.height()};
  }
  return std::nullopt;
}

}  // namespace zelvora
