#include "PinUI/PermissionGuideFlow.hpp"

namespace zelvora {

void PermissionGuideFlow::update(double now, bool settingsWindowVisible, bool permissionEffective) {
  if (isFinished) return;
  if (stage != PermissionGuideStage::granted && permissionEffective) {
    stage = PermissionGuideStage::granted;
    grantedAt = now;
  } else if (!grantedAt) {
    // A flow made in the granted stage has no grant time and waits like any other.
    if (settingsWindowVisible) {
      isVisible = true;
    } else if (isVisible || now - startedAt >= settingsWindowWait) {
      isFinished = true;
    }
    return;
  }
  // After the grant the settings window plays no part: the panel lingers, unless it never showed.
  if (!isVisible || now - *grantedAt >= grantedLinger) isFinished = true;
}

}  // namespace zelvora
