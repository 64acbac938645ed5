// Why a pin operation cannot be used, as the tooltip of the command that offers it (pin toolbar,
// card menu, status menu). Pure; any thread, like L10n.
#pragma once

#include <optional>
#include <string>

#include "PinCore/PinOperations.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

// None for an allowed operation and for one that does not exist for the pin; otherwise the
// localised reason: the missing permission, a facility left out of this build, an unsupported
// system, capabilities not probed yet, or the limits of desktop widgets and of snapshot-only
// capture.
std::optional<std::string> reason(const PinOperationAvailability& availability, const L10n& l10n);

}  // namespace zelvora
