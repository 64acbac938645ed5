// ElementRoleLabel: the short label of an accessibility role that the picker shows beside the
// highlighted element ("Button", "Text Field"). Pure; any thread, like L10n.
#pragma once

#include <string>
#include <string_view>

#include "PinUI/L10n.hpp"

namespace zelvora {

struct ElementRoleLabel {
  // A known role gives its localised label ("AXWindow" the picker's whole-window text); any other
  // role loses a leading "AX" ("AXSlider" gives "Slider") and is otherwise shown as it is.
  static std::string title(std::string_view role, const L10n& l10n);
};

}  // namespace zelvora
