// The shared state of SystemWorkspaceObserver, which its desktop handlers and callbacks hold
// weakly. Internal to the observer's files. The lock guards the tracked set, the registrations and
// `stopped`; no call into the desktop is made while it is held.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "PinSystem/SystemWorkspaceObserver.hpp"
#include "Platform/Desktop/Subscription.hpp"

namespace zelvora {

struct SystemWorkspaceObserver::Core : std::enable_shared_from_this<Core> {
  // The Accessibility observer of one tracked process and the application element it watches.
  struct AXObserverBox {
    desktop::AXObserverRef observer = 0;
    desktop::ElementRef appElement;
  };

  Core(runtime::Env& env, Desktop desktop, WindowElements::WindowNumberReader windowNumber);

  // Registers for activations, hides and terminations; the handlers hold the core weakly.
  void start();
  // Main actor.
  void setTracked(std::set<std::int32_t> pids);
  // Removes every registration and ends the stream; from any thread, also the owner's destructor.
  void teardown();
  // Main actor (DockClicks.cpp).
  void handleGlobalLeftClick(Point screenPoint);

  bool isTracked(std::int32_t pid);
  void windowMinimized(desktop::ElementRef element);
  std::optional<AXObserverBox> installAXObserver(std::int32_t pid);
  void removeAXObserver(const AXObserverBox& box);
  void syncDockMonitor(bool enabled);
  // The tracked process whose Dock item was clicked at the point, if any (DockClicks.cpp).
  std::optional<std::int32_t> clickedTrackedApplication(Point screenPoint, const std::set<std::int32_t>& tracked);

  runtime::Env& env;
  Desktop desktop;
  WindowElements::WindowNumberReader windowNumber;
  runtime::Channel<WorkspaceEvent> stream = runtime::Channel<WorkspaceEvent>::unbounded();
  std::int32_t ownPID = 0;

  std::mutex mutex;
  std::set<std::int32_t> trackedPIDs;
  std::vector<desktop::Subscription> workspaceObservers;
  std::map<std::int32_t, AXObserverBox> axObservers;
  std::optional<desktop::EventMonitorRef> dockClickMonitor;
  bool stopped = false;
};

}  // namespace zelvora
