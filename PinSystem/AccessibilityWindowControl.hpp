// AccessibilityWindowControl: brings a pin's source window to the front: raises it through its
// Accessibility element ("AXRaise") and activates its application, after this program yields
// activation to it. Desktop widgets are left alone; a window without an element still has its
// application activated; nothing fails. Any executor, overlapping calls included: the raising and
// activating of one call run together on the main actor, so overlapping calls take effect one
// after the other; the caller is resumed on its own executor. The desktop's interfaces and the
// directory must outlive the control.
#pragma once

#include "PinCore/WindowPorts.hpp"
#include "PinSystem/WindowElements.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class AccessibilityWindowControl final : public WindowControl {
 public:
  struct Desktop {
    desktop::Accessibility& accessibility;
    desktop::Workspace& workspace;
    const WindowServerDirectory& directory;
  };

  // `windowNumber` tells which window an Accessibility window element is (AXWindowNumber::read).
  AccessibilityWindowControl(runtime::Env& env, Desktop desktop, WindowElements::WindowNumberReader windowNumber)
      : env_(env), desktop_(desktop), windowNumber_(std::move(windowNumber)) {}

  runtime::Async<void> bringToFront(AppWindow window) override;

 private:
  // Runs on the main actor, in one go.
  void raiseAndActivate(const AppWindow& window);

  runtime::Env& env_;
  Desktop desktop_;
  WindowElements::WindowNumberReader windowNumber_;
};

}  // namespace zelvora
