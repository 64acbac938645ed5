#include "PinUI/AppLanguage.hpp"

#include <gtest/gtest.h>

#include "PinUI/UserDefaultsLanguagePreference.hpp"
#include "Platform/Base/Uuid.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

TEST(AppLanguageTests, aCodeChoosesTheCaseThatSpeaksItsLanguageInItsScript) {
  const std::pair<std::optional<std::string>, AppLanguage> cases[] = {
      {std::nullopt, AppLanguage::system},
      {"zh-TW", AppLanguage::system},
      {"zh-Hant", AppLanguage::system},
      {"zh-Hant-TW", AppLanguage::system},
      {"zh-HK", AppLanguage::system},
      {"zh", AppLanguage::simplifiedChinese},
      {"zh-CN", AppLanguage::simplifiedChinese},
      {"zh-Hans-SG", AppLanguage::simplifiedChinese},
      {"en", AppLanguage::english},
      {"EN", AppLanguage::english},
      {"en-GB", AppLanguage::english},
      {"en-Latn-US", AppLanguage::english},
      {"fr", AppLanguage::system},
      {"", AppLanguage::system},
      {"not a language!", AppLanguage::system},
  };
  for (const auto& [code, language] : cases) {
    EXPECT_EQ(AppLanguage(code).value(), language.value()) << code.value_or("(none)");
  }
  EXPECT_EQ(AppLanguage(AppLanguage::english).code(), "en");
  EXPECT_EQ(AppLanguage(AppLanguage::simplifiedChinese).code(), "zh-Hans");
  EXPECT_EQ(AppLanguage(AppLanguage::system).code(), std::nullopt);
}

// The application's defaults in a file of their own, and an interface that reads its language from
// them as the program does, with a system language list that asks for Chinese.
class AppLanguageSelectionTests : public ::testing::Test {
 protected:
  ~AppLanguageSelectionTests() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("app-language-" + Uuid::random().text());
  UserDefaultsLanguagePreference preference_{foundation::UserDefaults::persistent(folder_ / "defaults.json")};
  testing::TemporaryBundle bundle_;
  bool filled_ = [this] {
    bundle_.addLanguage("en", {{"common.ok", "OK"}});
    bundle_.addLanguage("zh-Hans", {{"common.ok", "好"}});
    return true;
  }();
  testing::RecordedLog log_;
  int languageChoices_ = 0;  // one at creation and one at each reload
  L10n l10n_{bundle_.path(),
             [this] {
               ++languageChoices_;
               return LanguageInputs{std::nullopt, preference_.appLanguages(), {"zh-CN"}};
             },
             log_.sink()};
};

TEST_F(AppLanguageSelectionTests, selectingStoresTheChoiceAndSwitchesTheInterfaceOnce) {
  EXPECT_EQ(AppLanguage::current(preference_), AppLanguage::system);
  EXPECT_EQ(l10n_.language(), "zh-Hans");
  EXPECT_EQ(languageChoices_, 1);

  AppLanguage::select(AppLanguage::english, preference_, l10n_);
  EXPECT_EQ(preference_.appLanguages(), (std::vector<std::string>{"en"}));
  EXPECT_EQ(l10n_.string("common.ok"), "OK");
  EXPECT_EQ(languageChoices_, 2);
  EXPECT_EQ(AppLanguage::current(preference_), AppLanguage::english);

  // Read back by a second store over the same file, as after a restart.
  UserDefaultsLanguagePreference reopened(foundation::UserDefaults::persistent(folder_ / "defaults.json"));
  EXPECT_EQ(AppLanguage::current(reopened), AppLanguage::english);

  AppLanguage::select(AppLanguage::system, preference_, l10n_);
  EXPECT_EQ(preference_.appLanguages(), std::nullopt);
  EXPECT_EQ(l10n_.string("common.ok"), "好");
  EXPECT_EQ(languageChoices_, 3);
  EXPECT_EQ(AppLanguage::current(preference_), AppLanguage::system);
}

TEST(AppLanguageCurrentTests, followsTheFirstStoredEntryAndNothingElse) {
  EXPECT_EQ(AppLanguage::current(InMemoryAppLanguagePreference()), AppLanguage::system);
  EXPECT_EQ(AppLanguage::current(InMemoryAppLanguagePreference(std::vector<std::string>{})), AppLanguage::system);
  EXPECT_EQ(AppLanguage::current(InMemoryAppLanguagePreference(std::vector<std::string>{"zh-CN", "en"})),
            AppLanguage::simplifiedChinese);
  EXPECT_EQ(AppLanguage::current(InMemoryAppLanguagePreference(std::vector<std::string>{"fr", "en"})),
            AppLanguage::system);
}

}  // namespace
}  // namespace zelvora
