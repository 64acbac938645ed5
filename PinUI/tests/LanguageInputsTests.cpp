#include "PinUI/LanguageInputs.hpp"
#include "PinUI/UserDefaultsLanguagePreference.hpp"

#include <gtest/gtest.h>

#include <map>

namespace zelvora {
namespace {

using List = std::vector<std::string>;

EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) {
      return std::nullopt;
    }
    return found->second;
  };
}

TEST(LanguageInputsTests, systemLanguagesFollowTheLocaleEnvironment) {
  struct Case {
    std::map<std::string, std::string> environment;
    List expected;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{"LANG", "zh_CN.UTF-8"}}, {"zh-CN"}},
      {{{"LANG", "de_DE@euro"}}, {"de-DE"}},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr-FR"}},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "zh_TW.UTF-8"}}, {"zh-TW"}},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, {"en-US"}},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, {"zh-CN", "en", "en-US"}},
      {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN::C:fr"}}, {"zh-CN", "fr"}},
      // The C locale switches message translation off, whatever LANGUAGE says.
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_CN"}}, {}},
      {{{"LC_ALL", "POSIX"}, {"LANG", "zh_CN.UTF-8"}}, {}},
  };
  for (const auto& [environment, expected] : cases) {
    EXPECT_EQ(systemLanguagesFromLocale(environmentOf(environment)), expected);
  }
}

TEST(LanguageInputsTests, gathersTheForcedLanguageThePreferenceAndTheLocale) {
  InMemoryAppLanguagePreference preference(List{"en"});
  const auto inputs = gatherLanguageInputs(
      environmentOf({{"PIN_UI_LANGUAGE", "zh-Hans"}, {"LANG", "fr_FR.UTF-8"}}), preference);
  EXPECT_EQ(inputs.forcedLanguage, "zh-Hans");
  EXPECT_EQ(inputs.appLanguages, List{"en"});
  EXPECT_EQ(inputs.systemLanguages, List{"fr-FR"});

  const auto unset = gatherLanguageInputs(environmentOf({}), InMemoryAppLanguagePreference());
  EXPECT_EQ(unset.forcedLanguage, std::nullopt);
  EXPECT_EQ(unset.appLanguages, std::nullopt);
}

TEST(LanguageInputsTests, settingTheAppLanguageStoresOneEntryAndNothingRemovesIt) {
  InMemoryAppLanguagePreference preference(List{"fr", "de"});
  preference.setAppLanguage("zh-Hans");
  EXPECT_EQ(preference.appLanguages(), List{"zh-Hans"});
  preference.setAppLanguage(std::nullopt);
  EXPECT_EQ(preference.appLanguages(), std::nullopt);
}

TEST(LanguageInputsTests, theUserDefaultsKeepTheAppLanguagesAsAListOfTexts) {
  const auto defaults = foundation::UserDefaults::inMemory();
  UserDefaultsLanguagePreference preference(defaults);
  EXPECT_EQ(preference.appLanguages(), std::nullopt);
  ASSERT_TRUE(defaults.set("AppleLanguages", List{"fr", "de"}));
  EXPECT_EQ(gatherLanguageInputs(environmentOf({}), preference).appLanguages, (List{"fr", "de"}));
  preference.setAppLanguage("zh-Hans");
  EXPECT_EQ(defaults.object("AppleLanguages"), foundation::DefaultsValue(List{"zh-Hans"}));
  ASSERT_TRUE(defaults.set("AppleLanguages", std::string("fr")));
  EXPECT_EQ(preference.appLanguages(), std::nullopt) << "a text is not a list";
  preference.setAppLanguage(std::nullopt);
  EXPECT_FALSE(defaults.object("AppleLanguages").has_value());
}

}  // namespace
}  // namespace zelvora
