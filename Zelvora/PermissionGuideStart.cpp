#include "Zelvora/PermissionGuideStart.hpp"

namespace zelvora {

PermissionGuideStage showPermissionGuide(Permission permission, const PermissionGuideSteps& steps) {
  PermissionGuideStage stage = PermissionGuideStage::waiting;
  if (permission == Permission::accessibility) {
    // Read before the request, which may change the answer.
    if (steps.hasAccessibility() && !steps.isAccessibilityEffective()) stage = PermissionGuideStage::stale;
    steps.requestAccessibility();
  } else {
    steps.requestScreenRecording();
  }
  if (steps.openSettings) steps.openSettings(permission);
  steps.startGuide(permission, stage);
  return stage;
}

}  // namespace zelvora
