// AppLanguage: the interface language the user chose on the General page (follow the system,
// Simplified Chinese or English), read from and stored into the application's own language
// preference ("AppleLanguages"). Plain value; current() and select() belong to the main actor.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "PinUI/L10n.hpp"
#include "PinUI/LanguageInputs.hpp"

namespace zelvora {

class AppLanguage {
 public:
  enum Value { system, simplifiedChinese, english };

  constexpr AppLanguage(Value value) : value_(value) {}  // NOLINT: every case is a choice
  // The choice that speaks `code`'s language in its script: "zh", "zh-CN" and "zh-Hans-SG" are
  // Simplified Chinese; "en", "EN" and "en-GB" English; anything else, and no code, the system.
  explicit AppLanguage(const std::optional<std::string>& code);

  static constexpr std::array<Value, 3> allCases{system, simplifiedChinese, english};

  constexpr Value value() const { return value_; }
  // "zh-Hans", "en", or none for the system's choice.
  std::optional<std::string_view> code() const;

  // The choice stored for the application: the first entry of its language list, or the system
  // when it has none. The environment (LANGUAGE, LC_*, LANG, PIN_UI_LANGUAGE) is never read.
  static AppLanguage current(const AppLanguagePreference& preference);

  // Stores the choice (a one-entry list of its code, or no list for the system) and reloads the
  // interface language once.
  static void select(AppLanguage language, AppLanguagePreference& preference, L10n& l10n);

  friend constexpr bool operator==(AppLanguage, AppLanguage) = default;

 private:
  Value value_;
};

}  // namespace zelvora
