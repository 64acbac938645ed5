// SystemWindowManipulator: control of other applications' windows for source hiding: reads a
// window's state, moves and resizes it (onto the off-screen stage and back), unhides, unminimises,
// reopens, raises, hands the frontmost position on, and answers questions about screens, displays
// and windows that source hiding does not manage. It remembers the applications most recently
// activated and the Accessibility element of each window it resolved. It is the window manipulator
// of source hiding. Any thread, overlapping calls included; the application and screen work runs
// on the main actor, the Accessibility work on the concurrent executor, and every operation resumes
// its caller on the caller's own executor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/WindowPorts.hpp"
#include "PinCore/WindowSystemState.hpp"
#include "PinSystem/WindowElements.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class SystemWindowManipulator : public WindowManipulator {
 public:
  // What the manipulator reaches of the desktop.
  struct Desktop {
    desktop::Accessibility& accessibility;
    desktop::Workspace& workspace;
    desktop::Displays& displays;
    const WindowServerDirectory& directory;
  };
  using IsVirtualDisplay = std::function<bool(desktop::DisplayID)>;

  // At most this many recently activated applications are remembered.
  static constexpr std::size_t recentAppsLimit = 8;

  SystemWindowManipulator(runtime::Env& env, Desktop desktop, const foundation::SystemLog& log,
                          WindowElements::WindowNumberReader windowNumber, IsVirtualDisplay isVirtualDisplay);
  ~SystemWindowManipulator() override;
  SystemWindowManipulator(const SystemWindowManipulator&) = delete;
  SystemWindowManipulator& operator=(const SystemWindowManipulator&) = delete;

  // The window's frame and whether its application is hidden, it is minimised or ordered out;
  // nothing when it cannot be read.
  runtime::Async<std::optional<WindowSystemState>> state(AppWindow window) override;
  // The frame reached after moving the window's top-left corner to `to`; nothing on failure.
  runtime::Async<std::optional<Rect>> move(AppWindow window, Point to) override;
  runtime::Async<std::optional<Rect>> resize(AppWindow window, Size to) override;
  runtime::Async<void> unhideApp(std::int32_t pid) override;
  runtime::Async<void> unminimize(AppWindow window) override;
  runtime::Async<void> reopenInBackground(std::int32_t pid) override;
  runtime::Async<void> activate(AppWindow window) override;
  // Hands the frontmost position from `pid` to the most recent other application that shows
  // windows on a real display.
  runtime::Async<void> yieldFrontmost(std::int32_t pid) override;
  runtime::Async<bool> isAppFrontmost(std::int32_t pid) override;
  // The visible frame (without menu bar and Dock), in top-left coordinates, of the screen that holds
  // the point.
  runtime::Async<Rect> visibleScreenBounds(Point containing) override;
  // The bounds of the active displays that meet none of the given rectangles.
  runtime::Async<std::vector<Rect>> realDisplayBounds(std::vector<Rect> excluding) override;
  // The application shows a standard window that is not among the managed ones.
  runtime::Async<bool> hasUnmanagedOrdinaryWindow(std::int32_t pid, std::set<std::uint32_t> managedWindowIDs) override;
  bool hasAccessibilityPermission() const override;

  // The remembered applications, newest first (for diagnostics and tests).
  std::vector<std::int32_t> recentApps() const;

 private:
  struct Core;
  enum class Adjustment { move, resize };

  // For a resize, `target` holds the width and height.
  runtime::Async<std::optional<Rect>> adjust(AppWindow window, Adjustment adjustment, Point target);
  // Resolves the element and sets its position or size: the element and the frame read right after.
  std::pair<std::optional<WindowElements::Element>, std::optional<Rect>> beginAdjustment(const AppWindow& window,
                                                                                          Adjustment adjustment,
                                                                                          Point target);
  std::optional<WindowSystemState> readState(const AppWindow& window);
  std::optional<WindowElements::Element> resolveCachedAXWindow(const AppWindow& window);
  std::optional<Rect> listedFrame(std::uint32_t windowID) const;
  std::optional<Rect> orderedOutFrame(std::uint32_t windowID) const;
  // The remembered applications that still run, newest first.
  std::vector<std::int32_t> liveRecentApps() const;
  std::int32_t ownPID() const;
  std::vector<std::int32_t> appsShowingWindowsOnRealDisplays();
  std::vector<Rect> displayBounds(bool withoutVirtual);
  void yieldFrontmostNow(std::int32_t pid);
  Rect visibleScreenBoundsNow(Point point);
  bool hasUnmanagedOrdinaryWindowNow(std::int32_t pid, const std::set<std::uint32_t>& managed);

  runtime::Env& env_;
  Desktop desktop_;
  foundation::Logger log_;
  WindowElements::WindowNumberReader windowNumber_;
  IsVirtualDisplay isVirtualDisplay_;
  std::shared_ptr<Core> core_;
  desktop::Subscription activations_;
};

}  // namespace zelvora
