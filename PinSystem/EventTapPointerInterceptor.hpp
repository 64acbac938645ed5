// EventTapPointerInterceptor: the pointer interceptor over the desktop's event taps. Each begin
// starts a TapSession in front of every application; isSystemChrome tells the menu bar, the Dock
// and other areas outside a screen's visible frame from application windows. canInterceptPointer
// asks whether a tap can be created at all, for the permission check.
//
// begin and the sessions belong to the main actor; isSystemChrome and canInterceptPointer may be
// called from any thread. The desktop's interfaces must outlive the interceptor and its sessions.
#pragma once

#include <memory>

#include "PinCore/InputPorts.hpp"
#include "PinSystem/SystemChrome.hpp"
#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

class EventTapPointerInterceptor final : public PointerInterceptor {
 public:
  EventTapPointerInterceptor(runtime::Env& env, desktop::EventTaps& taps, desktop::Displays& displays,
                             desktop::Accessibility& accessibility, desktop::Workspace& workspace);
  EventTapPointerInterceptor(const EventTapPointerInterceptor&) = delete;
  EventTapPointerInterceptor& operator=(const EventTapPointerInterceptor&) = delete;

  // tapUnavailable when the desktop refuses the tap; nothing is left installed then.
  Result<RegistrationRef, PointerInterceptionError> begin(PointerHandler handler) override;
  bool isSystemChrome(Point point) override;

  // Whether a tap of pointer moves can be created now: one is created and ended at once.
  static bool canInterceptPointer(desktop::EventTaps& taps);

 private:
  runtime::Env& env_;
  desktop::EventTaps& taps_;
  // Shared so that sessions can hold it weakly: a session's chrome check answers false once the
  // interceptor is gone.
  std::shared_ptr<SystemChrome> chrome_;
  desktop::Subscription dockObserver_;
};

}  // namespace zelvora
