#include "PinSystem/AccessibilityWindowControl.hpp"

#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

runtime::Async<void> AccessibilityWindowControl::bringToFront(AppWindow window) {
  if (window.isDesktopWidget) co_return;
  auto work = [this, window] { raiseAndActivate(window); };
  co_await runtime::callOn(env_.mainActor(), std::move(work));
}

void AccessibilityWindowControl::raiseAndActivate(const AppWindow& window) {
  auto& accessibility = desktop_.accessibility;
  if (const auto element = WindowElements::resolveAXWindow(accessibility, desktop_.directory, window, windowNumber_)) {
    // Whether the raise worked does not matter: activation brings the application forward anyway.
    static_cast<void>(accessibility.performAction(*element, "AXRaise"));
  }
  auto& workspace = desktop_.workspace;
  const auto app = workspace.runningApplication(window.pid);
  if (!app || app->isTerminated) return;
  workspace.yieldActivation(window.pid);
  static_cast<void>(workspace.activate(window.pid));
}

}  // namespace zelvora
