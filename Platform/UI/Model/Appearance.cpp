#include "Platform/UI/Model/Appearance.hpp"

#include <algorithm>

namespace zelvora::ui {

namespace {

bool isDarkFamily(AppearanceName name) {
  switch (name) {
    case AppearanceName::darkAqua:
    case AppearanceName::vibrantDark:
    case AppearanceName::accessibilityHighContrastDarkAqua:
    case AppearanceName::accessibilityHighContrastVibrantDark:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<AppearanceName> Appearance::bestMatch(const std::vector<AppearanceName>& candidates) const {
  if (std::find(candidates.begin(), candidates.end(), name) != candidates.end()) return name;
  const auto base = isDarkFamily(name) ? AppearanceName::darkAqua : AppearanceName::aqua;
  if (std::find(candidates.begin(), candidates.end(), base) != candidates.end()) return base;
  return std::nullopt;
}

bool Appearance::isDark() const {
  return bestMatch({AppearanceName::darkAqua, AppearanceName::aqua}) == AppearanceName::darkAqua;
}

}  // namespace zelvora::ui
