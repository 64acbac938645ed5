// The text that explains a troubled pin state, shown in a pin's status capsule, on the toolbar's
// recovery chip and as the tooltip of the pin's item in the status menu. Pure; any thread, like
// L10n.
#pragma once

#include <optional>
#include <string>

#include "PinCore/PinEvent.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

// None while the pin binds, is live or searches; otherwise the localised explanation of the state.
std::optional<std::string> staleMessage(PinState state, const L10n& l10n);

}  // namespace zelvora
