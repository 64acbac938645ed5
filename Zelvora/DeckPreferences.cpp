#include "Zelvora/DeckPreferences.hpp"

#include <variant>

namespace zelvora {

bool DeckPreferences::popsOnChange(const foundation::UserDefaults& defaults) {
  const auto stored = defaults.object(popOnChangeKey);
  const bool* value = stored ? std::get_if<bool>(&*stored) : nullptr;
  return value ? *value : true;
}

void DeckPreferences::setPopsOnChange(const foundation::UserDefaults& defaults, bool pops) {
  static_cast<void>(defaults.set(popOnChangeKey, pops));
}

}  // namespace zelvora
