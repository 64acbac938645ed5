// The ports through which the engine reads and moves other applications' windows: the window
// directory, window visibility, bringing a window to the front, the window manipulator of source
// hiding, and the window server's occlusion-notification switch.
//
// Implementations accept calls from any executor, overlapping asynchronous calls included; an
// asynchronous operation resumes its caller on the caller's own executor. None of them fails:
// trouble shows as nothing, false or an empty list.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/WindowSystemState.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

// The windows of other applications (desktop elements excluded).
class WindowDirectory {
 public:
  virtual ~WindowDirectory() = default;

  // The frontmost listed on-screen window whose frame contains the point.
  virtual runtime::Async<std::optional<AppWindow>> windowAt(Point point) = 0;
  // Every listed window, on screen or not (minimised, other spaces, on the stage), front to back:
  // callers that take the first of equal matches rely on the order.
  virtual runtime::Async<std::vector<AppWindow>> windows() = 0;
  // The current description of that window; nothing when it is gone or not listed.
  virtual runtime::Async<std::optional<AppWindow>> window(std::uint32_t id) = 0;
};

class WindowVisibility {
 public:
  virtual ~WindowVisibility() = default;

  // True when the window exists, is on screen and is not entirely covered; false otherwise, also
  // for an unknown window. Synchronous.
  virtual bool isUnobscured(std::uint32_t windowID) = 0;
};

class WindowControl {
 public:
  virtual ~WindowControl() = default;

  // Raises the window (when its element can be found) and activates its application; does
  // nothing for a desktop widget.
  virtual runtime::Async<void> bringToFront(AppWindow window) = 0;
};

// Control of source windows for source hiding.
class WindowManipulator {
 public:
  virtual ~WindowManipulator() = default;

  // Frame and hidden, minimised, ordered-out state; nothing when the window cannot be read.
  virtual runtime::Async<std::optional<WindowSystemState>> state(AppWindow window) = 0;
  // Moves the window's top-left corner there; the frame reached, nothing on failure.
  virtual runtime::Async<std::optional<Rect>> move(AppWindow window, Point to) = 0;
  // The frame reached, nothing on failure.
  virtual runtime::Async<std::optional<Rect>> resize(AppWindow window, Size to) = 0;
  virtual runtime::Async<void> unhideApp(std::int32_t pid) = 0;
  virtual runtime::Async<void> unminimize(AppWindow window) = 0;
  // Reopens the application without activating it.
  virtual runtime::Async<void> reopenInBackground(std::int32_t pid) = 0;
  // Raises the window and activates its application.
  virtual runtime::Async<void> activate(AppWindow window) = 0;
  // Hands the frontmost position to the most recent other application with windows on a real display.
  virtual runtime::Async<void> yieldFrontmost(std::int32_t fromPID) = 0;
  virtual runtime::Async<bool> isAppFrontmost(std::int32_t pid) = 0;
  // The visible frame (without menu bar and Dock) of the screen containing the point.
  virtual runtime::Async<Rect> visibleScreenBounds(Point containing) = 0;
  // The bounds of the active displays that intersect none of the given rectangles (the stage's).
  virtual runtime::Async<std::vector<Rect>> realDisplayBounds(std::vector<Rect> excluding) = 0;
  // The application shows a standard window that is not among the given window numbers.
  virtual runtime::Async<bool> hasUnmanagedOrdinaryWindow(std::int32_t pid, std::set<std::uint32_t> managedWindowIDs) = 0;
  // Synchronous.
  virtual bool hasAccessibilityPermission() const = 0;
};

// Switches the window server's occlusion notifications of one window, so that a covered source
// keeps drawing. Present only when the system offers the switch.
class OcclusionNotificationSwitch {
 public:
  virtual ~OcclusionNotificationSwitch() = default;

  // True when the window server accepted the change. Synchronous.
  virtual bool setNotificationsEnabled(bool enabled, std::uint32_t windowID) = 0;
};

}  // namespace zelvora
