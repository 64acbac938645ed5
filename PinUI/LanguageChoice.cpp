#include "PinUI/LanguageChoice.hpp"

#include <algorithm>
#include <cctype>

#include <unicode/uloc.h>

namespace zelvora {
namespace {

// The parts of an identifier that decide its language, after likely subtags are filled in.
struct LanguageParts {
  std::string language;
  std::string script;
  std::string region;

  bool sameLanguageAs(const LanguageParts& other) const {
    return language == other.language && script == other.script;
  }
};

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// ICU reads BCP 47 tags ("zh-Hant-HK") and its own form ("zh_Hant_HK"); the preference lists we
// are given may hold either, and POSIX locales may carry a codeset (".UTF-8") or modifier ("@euro").
std::string icuLocaleId(std::string_view identifier) {
  std::string tag(identifier.substr(0, identifier.find_first_of(".@")));
  std::replace(tag.begin(), tag.end(), '_', '-');
  char id[ULOC_FULLNAME_CAPACITY] = {};
  int32_t parsed = 0;
  UErrorCode status = U_ZERO_ERROR;
  uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || parsed == 0) {
    return lowered(tag);
  }
  return id;
}

std::string localePart(const char* localeId,
                       int32_t (*part)(const char*, char*, int32_t, UErrorCode*)) {
  char buffer[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  part(localeId, buffer, sizeof buffer, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
    return {};
  }
  return lowered(buffer);
}

LanguageParts maximized(std::string_view identifier) {
  const std::string id = icuLocaleId(identifier);
  char maximal[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_addLikelySubtags(id.c_str(), maximal, sizeof maximal, &status);
  const char* source = U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING ? id.c_str() : maximal;
  return {localePart(source, uloc_getLanguage), localePart(source, uloc_getScript), localePart(source, uloc_getCountry)};
}

bool equalIgnoringCase(std::string_view first, std::string_view second) {
  return lowered(first) == lowered(second);
}

}  // namespace

bool sameLanguage(std::string_view first, std::string_view second) {
  return maximized(first).sameLanguageAs(maximized(second));
}

std::vector<std::string> languagePreferences(const std::optional<std::string>& forcedLanguage,
                                             const std::optional<std::vector<std::string>>& appLanguages,
                                             const std::vector<std::string>& systemLanguages) {
  if (forcedLanguage && !forcedLanguage->empty()) {
    return {*forcedLanguage};
  }
  if (appLanguages && !appLanguages->empty()) {
    return *appLanguages;
  }
  return systemLanguages;
}

std::optional<std::string> bestMatch(std::span<const std::string> available, std::span<const std::string> preferences) {
  std::vector<LanguageParts> offered;
  offered.reserve(available.size());
  for (const auto& identifier : available) {
    offered.push_back(maximized(identifier));
  }
  for (const auto& preference : preferences) {
    const LanguageParts wanted = maximized(preference);
    std::optional<std::size_t> sameRegion;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < available.size(); ++i) {
      if (!offered[i].sameLanguageAs(wanted)) {
        continue;
      }
      if (equalIgnoringCase(available[i], preference)) {
        return available[i];
      }
      if (!sameRegion && offered[i].region == wanted.region) {
        sameRegion = i;
      }
      if (!first) {
        first = i;
      }
    }
    if (sameRegion) {
      return available[*sameRegion];
    }
    if (first) {
      return available[*first];
    }
  }
  return std::nullopt;
}

std::string pickLanguage(std::span<const std::string> available, std::span<const std::string> preferences) {
  if (available.empty()) {
    return std::string(kFallbackLanguage);
  }
  const auto english = std::find_if(available.begin(), available.end(),
                                    [](const std::string& identifier) { return equalIgnoringCase(identifier, kFallbackLanguage); });
  const std::string fallback = english != available.end() ? *english : std::string(kFallbackLanguage);
  const auto match = bestMatch(available, preferences);
  if (!match) {
    return fallback;
  }
  // A matcher may offer a near language (Simplified for Traditional Chinese, say); only a
  // language the user actually listed is taken.
  const bool listed = std::any_of(preferences.begin(), preferences.end(),
                                  [&](const std::string& preference) { return sameLanguage(preference, *match); });
  return listed ? *match : fallback;
}

}  // namespace zelvora
