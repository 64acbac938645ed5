// Reaches the coordinator's private steps that no public operation isolates: starting a runtime
// directly, and the capture pause of the pause rule.
#pragma once

#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

struct PinCoordinatorTestProbe {
  static void start(PinCoordinator& coordinator, const PinID& id, CaptureSpec capture,
                    std::optional<AppWindow> window = std::nullopt) {
    coordinator.start(id, std::move(capture), std::move(window), std::nullopt);
  }
  static void setCapturePaused(PinCoordinator& coordinator, bool paused) { coordinator.capturePaused_ = paused; }
};

}  // namespace zelvora
