// The coordinator's side of source hiding: what a pin's resolved window and its forwarded events
// tell source hiding. Without a stage nothing is hidden, so binding only remembers what the
// expansion of a source over its pin will need.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

void PinCoordinator::bindSource(const PinID& id, const AppWindow& window) {
  (void)id;
  (void)window;
}

std::optional<PinCoordinator::HidingTask> PinCoordinator::unbindSource(const PinID& id) {
  // Nothing was bound, so there is nothing to undo.
  (void)id;
  return std::nullopt;
}

void PinCoordinator::handleHidingForward(const PinEvent& event, const PinID& id) {
  const auto* frame = std::get_if<PinEvent::Frame>(&event.value);
  if (frame == nullptr) return;
  if (PinSession* pinSession = session(id)) pinSession->lastTargetRegion = frame->frame.region;
}

}  // namespace zelvora
