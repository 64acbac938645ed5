#include "PinUI/LanguageInputs.hpp"

#include <algorithm>
#include <cstdlib>

namespace zelvora {
namespace {

std::optional<std::string> nonEmpty(const EnvironmentLookup& environment, std::string_view name) {
  auto value = environment(name);
  if (value && value->empty()) {
    return std::nullopt;
  }
  return value;
}

bool namesNoLanguage(std::string_view locale) {
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  return base.empty() || base == "C" || base == "POSIX";
}

// "zh_CN.UTF-8@modifier" gives "zh-CN".
std::string identifierOfLocale(std::string_view locale) {
  std::string identifier(locale.substr(0, locale.find_first_of(".@")));
  std::replace(identifier.begin(), identifier.end(), '_', '-');
  return identifier;
}

void addOnce(std::vector<std::string>& list, std::string identifier) {
  if (std::find(list.begin(), list.end(), identifier) == list.end()) {
    list.push_back(std::move(identifier));
  }
}

}  // namespace

std::optional<std::vector<std::string>> InMemoryAppLanguagePreference::appLanguages() const {
  std::lock_guard guard(lock_);
  return languages_;
}

void InMemoryAppLanguagePreference::setAppLanguage(const std::optional<std::string>& language) {
  std::lock_guard guard(lock_);
  if (language) {
    languages_ = std::vector<std::string>{*language};
  } else {
    languages_.reset();
  }
}

EnvironmentLookup processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) {
      return std::nullopt;
    }
    return std::string(value);
  };
}

std::vector<std::string> systemLanguagesFromLocale(const EnvironmentLookup& environment) {
  std::optional<std::string> messageLocale = nonEmpty(environment, "LC_ALL");
  if (!messageLocale) {
    messageLocale = nonEmpty(environment, "LC_MESSAGES");
  }
  if (!messageLocale) {
    messageLocale = nonEmpty(environment, "LANG");
  }
  std::vector<std::string> languages;
  if (!messageLocale || namesNoLanguage(*messageLocale)) {
    return languages;
  }
  if (const auto list = nonEmpty(environment, "LANGUAGE")) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      if (!namesNoLanguage(entry)) {
        addOnce(languages, identifierOfLocale(entry));
      }
      rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
  }
  addOnce(languages, identifierOfLocale(*messageLocale));
  return languages;
}

LanguageInputs gatherLanguageInputs(const EnvironmentLookup& environment, const AppLanguagePreference& preference) {
  return LanguageInputs{environment(kForcedLanguageVariable), preference.appLanguages(),
                        systemLanguagesFromLocale(environment)};
}

}  // namespace zelvora
