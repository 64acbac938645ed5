// UserDefaultsLanguagePreference: the application's interface-language preference ("AppleLanguages")
// kept in the application's user defaults, so that the language setting survives a restart. Any
// thread.
#pragma once

#include "PinUI/LanguageInputs.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace zelvora {

class UserDefaultsLanguagePreference final : public AppLanguagePreference {
 public:
  explicit UserDefaultsLanguagePreference(foundation::UserDefaults defaults) : defaults_(std::move(defaults)) {}

  std::optional<std::vector<std::string>> appLanguages() const override;
  void setAppLanguage(const std::optional<std::string>& language) override;

 private:
  foundation::UserDefaults defaults_;
};

}  // namespace zelvora
