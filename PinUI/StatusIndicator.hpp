// StatusIndicator: the four levels of a pin's health that every status dot shows (live, neutral,
// stale, lost; later levels are worse), and the one mapping from a pin's runtime state to a level.
// Pure; any thread.
#pragma once

#include "PinCore/PinEvent.hpp"

namespace zelvora {

enum class StatusIndicator { live, neutral, stale, lost };

// Binding and searching are neutral, live is live, the states in which the picture is out of date
// or blocked are stale, and the states in which the target cannot be shown are lost.
StatusIndicator indicator(PinState state);

}  // namespace zelvora
