// Reaches the one private step of the coordinator that no public operation isolates: starting a
// pin's runtime directly, as every restart does.
#pragma once

#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

struct PinCoordinatorTestProbe {
  static void start(PinCoordinator& coordinator, const PinID& id, CaptureSpec capture,
                    std::optional<AppWindow> window = std::nullopt) {
    coordinator.start(id, std::move(capture), std::move(window), std::nullopt);
  }
};

}  // namespace zelvora
