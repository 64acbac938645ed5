// What the language choice reads each time it is made: the forced language of the environment,
// the application's own language preference and the system's languages. The production readers
// live here too, at the edge; L10n only ever sees the values. Any thread, unless noted.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// The environment variable that forces the interface language.
inline constexpr std::string_view kForcedLanguageVariable = "PIN_UI_LANGUAGE";
// The preference key of the application's interface language (a list of identifiers).
inline constexpr std::string_view kAppLanguagesKey = "AppleLanguages";

struct LanguageInputs {
  std::optional<std::string> forcedLanguage;             // the value of "PIN_UI_LANGUAGE", if set
  std::optional<std::vector<std::string>> appLanguages;  // the application's "AppleLanguages"
  std::vector<std::string> systemLanguages;              // the system's languages, most wanted first
};

// The application's own interface-language preference ("AppleLanguages"), as the language setting
// writes it and the choice reads it. UserDefaultsLanguagePreference keeps it in the application's
// user defaults; InMemoryAppLanguagePreference keeps the value for the life of the process.
class AppLanguagePreference {
 public:
  virtual ~AppLanguagePreference() = default;

  // The stored list, or nothing when none is stored (or the stored value is not a list of texts).
  virtual std::optional<std::vector<std::string>> appLanguages() const = 0;

  // Stores a one-element list holding `language`, or removes the preference for nothing. Does not
  // reload: the caller runs L10n::reload() afterwards.
  virtual void setAppLanguage(const std::optional<std::string>& language) = 0;
};

class InMemoryAppLanguagePreference final : public AppLanguagePreference {
 public:
  InMemoryAppLanguagePreference() = default;
  explicit InMemoryAppLanguagePreference(std::optional<std::vector<std::string>> languages)
      : languages_(std::move(languages)) {}

  std::optional<std::vector<std::string>> appLanguages() const override;
  void setAppLanguage(const std::optional<std::string>& language) override;

 private:
  mutable std::mutex lock_;
  std::optional<std::vector<std::string>> languages_;
};

// Reads one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The environment of this process.
EnvironmentLookup processEnvironment();

// The system's languages on Linux, from the locale environment as gettext reads it: the entries
// of "LANGUAGE" (a colon-separated list), then the message locale ("LC_ALL", else "LC_MESSAGES",
// else "LANG"). POSIX names become identifiers ("zh_CN.UTF-8" gives "zh-CN"); the "C" and "POSIX"
// locales name no language, and "LANGUAGE" counts only when the message locale is not one of them.
std::vector<std::string> systemLanguagesFromLocale(const EnvironmentLookup& environment);

// Gathers the inputs as production does: the environment's forced language, the preference's
// value, the locale's languages.
LanguageInputs gatherLanguageInputs(const EnvironmentLookup& environment, const AppLanguagePreference& preference);

}  // namespace zelvora
