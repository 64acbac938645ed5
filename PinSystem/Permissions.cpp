#include "PinSystem/Permissions.hpp"

#include "PinSystem/EventTapPointerInterceptor.hpp"

namespace zelvora {

bool Permissions::hasScreenRecording(desktop::PrivacyAccess& access) { return access.preflightScreenCaptureAccess(); }

bool Permissions::hasAccessibility(desktop::Accessibility& accessibility) { return accessibility.isProcessTrusted(); }

bool Permissions::isAccessibilityEffective(desktop::Accessibility& accessibility, desktop::EventTaps& taps) {
  if (!accessibility.isProcessTrusted()) return false;
  return EventTapPointerInterceptor::canInterceptPointer(taps);
}

void Permissions::requestScreenRecording(desktop::PrivacyAccess& access) {
  static_cast<void>(access.requestScreenCaptureAccess());
}

void Permissions::requestAccessibility(desktop::PrivacyAccess& access) {
  static_cast<void>(access.isProcessTrustedWithOptions(true));
}

}  // namespace zelvora
