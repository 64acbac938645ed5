#include "PinUI/PinRow.hpp"

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinSourceLabel.hpp"

namespace zelvora {

std::string PinRow::subtitle(const L10n& l10n, const FrozenTimeFormat& times) const {
  std::string label = sourceLabel(spec, l10n);
  if (spec.frozen) {
    // A frozen pin shows when it was frozen; whether its source is hidden no longer matters.
    const std::string time = times.full(spec.frozen->frozenAt);
    const L10n::Freeze texts(l10n);
    return label.empty() ? texts.frozenAt(time) : texts.sourceWithTime(label, time);
  }
  if (!sourceHidden) return label;
  const L10n::Manager texts(l10n);
  return label.empty() ? texts.sourceHidden() : texts.sourceWithHidden(label);
}

}  // namespace zelvora
