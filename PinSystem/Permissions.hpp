// Permissions: the checks and requests of the two permissions the program needs, screen recording
// and Accessibility, for the permission guide, the settings and the checks before picking. Holds
// nothing; any thread (the shell calls them on the main actor).
#pragma once

#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Desktop/PrivacyAccess.hpp"

namespace zelvora {

struct Permissions {
  static bool hasScreenRecording(desktop::PrivacyAccess& access);
  static bool hasAccessibility(desktop::Accessibility& accessibility);
  // Trusted, and a tap of pointer moves can be created now: a trust that the system granted but
  // does not apply yet answers false. Without trust no tap is tried.
  static bool isAccessibilityEffective(desktop::Accessibility& accessibility, desktop::EventTaps& taps);
  // Asks the system to let the user allow screen recording; the answer is not used.
  static void requestScreenRecording(desktop::PrivacyAccess& access);
  // Asks the system to prompt the user for Accessibility trust; the answer is not used.
  static void requestAccessibility(desktop::PrivacyAccess& access);
};

}  // namespace zelvora
