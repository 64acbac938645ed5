// SystemChrome: whether a screen point lies on the system's own interface rather than on an
// application: the menu bar, the strip of a shown Dock or any other part of a screen outside its
// visible frame, or the Dock itself. The Dock's process id is looked up on first need and kept
// until the Dock quits. Any thread; the lock guards only the kept process id.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Geometry/Point.hpp"

namespace zelvora {

inline constexpr std::string_view kDockBundleID = "com.apple.dock";

class SystemChrome {
 public:
  SystemChrome(desktop::Displays& displays, desktop::Accessibility& accessibility, desktop::Workspace& workspace)
      : displays_(displays), accessibility_(accessibility), workspace_(workspace) {}

  // `point` in global top-left coordinates.
  bool contains(Point point);
  // The Dock's process id, kept between calls; nothing while no Dock runs.
  std::optional<std::int32_t> currentDockPID();
  // The Dock quit: the next check looks its process id up again.
  void forgetDock();

 private:
  // The first screen that holds the point decides; nothing when none does.
  std::optional<bool> isOutsideVisibleFrame(Point point);
  bool isOnDock(Point point);

  desktop::Displays& displays_;
  desktop::Accessibility& accessibility_;
  desktop::Workspace& workspace_;
  std::mutex dockLock_;
  std::optional<std::int32_t> cachedDockPID_;
};

}  // namespace zelvora
