#include "PinSystem/SystemChrome.hpp"

#include "PinCore/Geometry.hpp"

namespace zelvora {

bool SystemChrome::contains(Point point) {
  if (isOutsideVisibleFrame(point).value_or(false)) return true;
  return isOnDock(point);
}

std::optional<bool> SystemChrome::isOutsideVisibleFrame(Point point) {
  const std::vector<desktop::Screen> screens = displays_.screens();
  const double primaryHeight = screens.empty() ? 0 : screens.front().frame.height();
  for (const desktop::Screen& screen : screens) {
    if (!Geometry::flipped(screen.frame, primaryHeight).contains(point)) continue;
    return !Geometry::flipped(screen.visibleFrame, primaryHeight).contains(point);
  }
  return std::nullopt;
}

bool SystemChrome::isOnDock(Point point) {
  const std::optional<std::int32_t> dock = currentDockPID();
  if (!dock) return false;
  const auto element = accessibility_.elementAtPosition(point);
  if (!element) return false;
  const auto owner = accessibility_.processID(*element);
  return owner && *owner == *dock;
}

std::optional<std::int32_t> SystemChrome::currentDockPID() {
  {
    std::lock_guard guard(dockLock_);
    if (cachedDockPID_) return cachedDockPID_;
  }
  // Asked outside the lock; nothing is kept while no Dock runs, so the next call asks again.
  const std::vector<desktop::RunningApplication> docks = workspace_.runningApplications(kDockBundleID);
  if (docks.empty()) return std::nullopt;
  const std::int32_t pid = docks.front().pid;
  std::lock_guard guard(dockLock_);
  cachedDockPID_ = pid;
  return pid;
}

void SystemChrome::forgetDock() {
  std::lock_guard guard(dockLock_);
  cachedDockPID_.reset();
}

}  // namespace zelvora
