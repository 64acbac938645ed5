#include "PinUI/LanguageChoice.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

using List = std::vector<std::string>;

TEST(LanguageChoiceTests, sameLanguageComparesLanguageAndScriptAfterLikelySubtags) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  };
  const std::vector<Case> cases = {
      {"zh", "zh-Hans", true},         {"zh-CN", "zh-Hans", true},       {"zh_CN.UTF-8", "zh-Hans", true},
      {"zh-TW", "zh-Hant", true},      {"zh-HK", "zh-Hant", true},       {"zh-HK", "zh-Hans", false},
      {"zh-Hant-TW", "zh-Hans", false}, {"EN", "en", true},              {"en-GB", "en", true},
      {"en", "fr", false},             {"sr-Latn", "sr-Cyrl", false},    {"xx", "xx-YY", true},
      {"xx", "en", false},
  };
  for (const auto& [first, second, same] : cases) {
    EXPECT_EQ(sameLanguage(first, second), same) << first << " / " << second;
  }
}

TEST(LanguageChoiceTests, preferencesComeFromTheFirstSourceThatHasAny) {
  const List system = {"fr", "de"};
  EXPECT_EQ(languagePreferences(std::string("zh-Hans"), List{"en"}, system), List{"zh-Hans"});
  EXPECT_EQ(languagePreferences(std::string(" zh-Hans, en "), List{"en"}, system), List{" zh-Hans, en "});
  EXPECT_EQ(languagePreferences(std::string(""), List{"en"}, system), List{"en"});
  EXPECT_EQ(languagePreferences(std::nullopt, List{"en", "zh-Hans"}, system), (List{"en", "zh-Hans"}));
  EXPECT_EQ(languagePreferences(std::nullopt, List{}, system), system);
  EXPECT_EQ(languagePreferences(std::nullopt, std::nullopt, system), system);
}

TEST(LanguageChoiceTests, picksAListedLanguageOrFallsBackToEnglish) {
  struct Case {
    List available;
    List preferences;
    const char* expected;
  };
  const List shipped = {"en", "zh-Hans"};
  const std::vector<Case> cases = {
      {shipped, {"zh-Hans"}, "zh-Hans"},
      {shipped, {"zh"}, "zh-Hans"},
      {shipped, {"zh-CN"}, "zh-Hans"},
      {shipped, {"zh_CN.UTF-8"}, "zh-Hans"},
      // Traditional Chinese is not served by the Simplified table.
      {shipped, {"zh-TW"}, "en"},
      {shipped, {"zh-Hant"}, "en"},
      {shipped, {"zh-HK"}, "en"},
      {shipped, {"zh-Hant-TW", "zh-HK"}, "en"},
      {shipped, {"EN"}, "en"},
      {shipped, {"en-GB"}, "en"},
      {shipped, {"fr", "de"}, "en"},
      {shipped, {"tlh"}, "en"},
      {shipped, {"not a language"}, "en"},
      {shipped, {}, "en"},
      // The first preference that is served decides.
      {shipped, {"fr", "zh-Hans"}, "zh-Hans"},
      {shipped, {"zh-TW", "zh-CN", "en"}, "zh-Hans"},
      {shipped, {"en-AU", "zh-Hans"}, "en"},
      // English as the bundle spells it; plain "en" when the bundle has none.
      {{"EN", "zh-Hans"}, {"fr"}, "EN"},
      {{"de", "zh-Hans"}, {"fr"}, "en"},
      {{}, {"zh-Hans"}, "en"},
      // Among several tables of one language, the one written as asked, then the same region.
      {{"en-GB", "en-US"}, {"en-us"}, "en-US"},
      {{"pt-BR", "pt-PT"}, {"pt-PT"}, "pt-PT"},
      {{"pt-BR", "pt-PT"}, {"pt"}, "pt-BR"},
  };
  for (const auto& [available, preferences, expected] : cases) {
    std::string description;
    for (const auto& preference : preferences) {
      description += preference + " ";
    }
    EXPECT_EQ(pickLanguage(available, preferences), expected) << description;
  }
}

}  // namespace
}  // namespace zelvora
