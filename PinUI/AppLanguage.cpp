#include "PinUI/AppLanguage.hpp"

#include "PinUI/LanguageChoice.hpp"

namespace zelvora {
namespace {

AppLanguage::Value choiceSpeaking(const std::optional<std::string>& code) {
  // An empty code names no language (the root locale's likely subtags would make it English).
  if (!code || code->empty()) return AppLanguage::system;
  for (AppLanguage::Value candidate : AppLanguage::allCases) {
    const auto candidateCode = AppLanguage(candidate).code();
    if (candidateCode && sameLanguage(*code, *candidateCode)) return candidate;
  }
  return AppLanguage::system;
}

}  // namespace

AppLanguage::AppLanguage(const std::optional<std::string>& code) : value_(choiceSpeaking(code)) {}

std::optional<std::string_view> AppLanguage::code() const {
  switch (value_) {
    case system: return std::nullopt;
    case simplifiedChinese: return "zh-Hans";
    case english: return "en";
  }
  return std::nullopt;
}

AppLanguage AppLanguage::current(const AppLanguagePreference& preference) {
  const auto languages = preference.appLanguages();
  if (!languages || languages->empty()) return system;
  return AppLanguage(std::optional<std::string>(languages->front()));
}

void AppLanguage::select(AppLanguage language, AppLanguagePreference& preference, L10n& l10n) {
  const auto code = language.code();
  preference.setAppLanguage(code ? std::optional<std::string>(*code) : std::nullopt);
  l10n.reload();
}

}  // namespace zelvora
