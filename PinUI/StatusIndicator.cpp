#include "PinUI/StatusIndicator.hpp"

namespace zelvora {

StatusIndicator indicator(PinState state) {
  switch (state) {
    case PinState::binding:
    case PinState::searching:
      return StatusIndicator::neutral;
    case PinState::live:
      return StatusIndicator::live;
    case PinState::outOfView:
    case PinState::sourceHidden:
    case PinState::sourceNotDrawing:
    case PinState::needsVerification:
    case PinState::needsLogin:
      return StatusIndicator::stale;
    case PinState::loadFailed:
    case PinState::sourceLost:
    case PinState::needsScreenRecording:
      return StatusIndicator::lost;
  }
  return StatusIndicator::neutral;
}

}  // namespace zelvora
