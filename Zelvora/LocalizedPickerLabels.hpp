// The picker's texts in the interface language: element labels by accessibility role, and the
// whole-window, drag-hint and region texts. The element function reads `l10n`, which must outlive
// the labels; it may be called from any thread, as L10n may.
#pragma once

#include "PinEngine/PickerModel.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

PickerLabels localizedPickerLabels(const L10n& l10n);

}  // namespace zelvora
