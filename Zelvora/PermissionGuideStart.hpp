// PermissionGuideStart: what the program does when the user asks to grant a permission: it asks the
// system for it, opens the permission's settings where the desktop has them, and starts the
// permission guide in the stage the permission is in (Accessibility trusted but without effect is
// a stale grant to give again; anything else waits for the grant). Plain steps over the desktop's
// answers; main actor.
#pragma once

#include <functional>

#include "PinCore/Capability.hpp"
#include "PinUI/PermissionGuideFlow.hpp"

namespace zelvora {

struct PermissionGuideSteps {
  // Accessibility trust as the desktop answers it, and whether it is in effect (a tap can be made).
  std::function<bool()> hasAccessibility;
  std::function<bool()> isAccessibilityEffective;
  std::function<void()> requestAccessibility;
  std::function<void()> requestScreenRecording;
  // The permission's page of the desktop's settings; empty where the desktop has none.
  std::function<void(Permission)> openSettings;
  std::function<void(Permission, PermissionGuideStage)> startGuide;
};

// Answers the stage the guide was started in.
PermissionGuideStage showPermissionGuide(Permission permission, const PermissionGuideSteps& steps);

}  // namespace zelvora
