#include "PinUI/UserDefaultsLanguagePreference.hpp"

namespace zelvora {

std::optional<std::vector<std::string>> UserDefaultsLanguagePreference::appLanguages() const {
  return defaults_.stringList(kAppLanguagesKey);
}

void UserDefaultsLanguagePreference::setAppLanguage(const std::optional<std::string>& language) {
  // A value that could not reach the file still holds for this run; nothing here can report it.
  if (language) {
    static_cast<void>(defaults_.set(kAppLanguagesKey, std::vector<std::string>{*language}));
  } else {
    static_cast<void>(defaults_.remove(kAppLanguagesKey));
  }
}

}  // namespace zelvora
