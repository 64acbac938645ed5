// SystemWorkspaceObserver: the workspace observation of source hiding: activations of any
// application, and for the tracked processes (the owners of hidden source windows) hides,
// terminations, windows minimised into the Dock and clicks on their Dock icons, as one stream.
// Dock clicks are recognised by a global left mouse-down monitor, the Dock's geometry and the
// Accessibility element under the pointer.
//
// Any executor: setTrackedPIDs and stop run on the main actor and resume the caller on its own;
// events() from anywhere, one reader. The desktop's handlers and callbacks hold the observer
// weakly, and destroying it removes every registration as stop() does and ends the stream, so a
// late notification does nothing. The desktop's interfaces must outlive the observer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "PinCore/WorkspaceObserving.hpp"
#include "PinSystem/WindowElements.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/AccessibilityObservers.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/EventMonitors.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class SystemWorkspaceObserver final : public WorkspaceObserving {
 public:
  struct Desktop {
    desktop::Workspace& workspace;
    desktop::Accessibility& accessibility;
    desktop::AccessibilityObservers& accessibilityObservers;
    desktop::EventMonitors& eventMonitors;
    desktop::Displays& displays;
    foundation::DefaultsSuites& suites;
  };

  // `windowNumber` tells which window a minimised window's element is (AXWindowNumber::read).
  SystemWorkspaceObserver(runtime::Env& env, Desktop desktop, WindowElements::WindowNumberReader windowNumber);
  ~SystemWorkspaceObserver() override;
  SystemWorkspaceObserver(const SystemWorkspaceObserver&) = delete;
  SystemWorkspaceObserver& operator=(const SystemWorkspaceObserver&) = delete;

  runtime::Channel<WorkspaceEvent> events() override;
  runtime::Async<void> setTrackedPIDs(std::set<std::int32_t> pids) override;
  runtime::Async<void> stop() override;

  // Whether a point in screen coordinates (bottom-left origin) lies where the Dock is or may
  // appear: in the gap a visible Dock leaves between its screen's frame and visible frame, or
  // within 140 points of the edge of a hidden Dock ("com.apple.dock": "autohide", "orientation").
  static bool isLikelyInDockArea(Point point, desktop::Displays& displays, foundation::DefaultsSuites& suites);

  struct Core;

 private:
  runtime::Env& env_;
  std::shared_ptr<Core> core_;
};

}  // namespace zelvora
