#include "Zelvora/LocalizedPickerLabels.hpp"

#include "PinUI/ElementRoleLabel.hpp"

namespace zelvora {

PickerLabels localizedPickerLabels(const L10n& l10n) {
  const L10n::Picker picker(l10n);
  return PickerLabels([&l10n](const std::string& role) { return ElementRoleLabel::title(role, l10n); },
                      picker.wholeWindow(), picker.wholeWindowDragHint(), picker.dragRegion());
}

}  // namespace zelvora
