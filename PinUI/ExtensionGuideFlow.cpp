#include "PinUI/ExtensionGuideFlow.hpp"

namespace zelvora {

void ExtensionGuideFlow::update(double now, bool isChromeRunning, bool hasChromeWindow) {
  if (isFinished) return;
  const bool sawChromeRunningBefore = hasSeenChromeRunning;
  hasSeenChromeRunning = hasSeenChromeRunning || isChromeRunning;
  if (connectedAt) {
    if (now - *connectedAt >= connectedLinger) isFinished = true;
    return;
  }
  // A browser that never ran in this run may still be starting; only the time limit ends that.
  if (!isChromeRunning && sawChromeRunningBefore) {
    isFinished = true;
  } else if (isVisible) {
    // Once shown, a waiting card waits without limit.
  } else if (hasChromeWindow) {
    isVisible = true;
  } else if (now - startedAt >= chromeWindowWait) {
    isFinished = true;
  }
}

void ExtensionGuideFlow::markConnected(double now) {
  if (isFinished || stage != ExtensionGuideStage::waiting) return;
  stage = ExtensionGuideStage::connected;
  connectedAt = now;
  isVisible = true;
}

}  // namespace zelvora
