#include "PinUI/L10n.hpp"

#include <gtest/gtest.h>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

using testing::preferring;
using testing::RecordedLog;
using testing::TemporaryBundle;

class L10nLookupTests : public ::testing::Test {
 protected:
  L10nLookupTests() {
    bundle_.addLanguage("en", {{"common.ok", "OK"},
                               {"padded", "  spaced out \t"},
                               {"picker.level", "Level %1$lld of %2$lld"},
                               {"deck.summary", "%1$lld pins · %2$@"},
                               {"webMessage.captureFailed", "%1$@ could not capture: %2$@"},
                               {"freeze.frozenAt", " Frozen %@ "}});
    bundle_.addLanguage("zh-Hans", {{"common.ok", "好"},
                                    {"picker.level", "共 %2$lld 层中的第 %1$lld 层"},
                                    {"menu.openInBrowser", "在%@中打开"}});
  }

  L10n make(std::string language) { return L10n(bundle_.path(), preferring(std::move(language)), log_.sink()); }

  TemporaryBundle bundle_;
  RecordedLog log_;
};

TEST_F(L10nLookupTests, looksTextsUpInTheChosenLanguage) {
  const L10n english = make("en-GB");
  EXPECT_EQ(english.language(), "en");
  EXPECT_EQ(english.string("common.ok"), "OK");

  const L10n chinese = make("zh-CN");
  EXPECT_EQ(chinese.language(), "zh-Hans");
  EXPECT_EQ(chinese.string("common.ok"), "好");
  EXPECT_TRUE(log_.messages.empty());
}

TEST_F(L10nLookupTests, aMissingTextShowsItsKeyAndIgnoresArguments) {
  const L10n l10n = make("zh-Hans");
  EXPECT_EQ(l10n.string("deck.menu.join"), "deck.menu.join");
  EXPECT_EQ(l10n.format("deck.summary", {std::int64_t{3}, "Docked"}), "deck.summary");
  EXPECT_EQ(L10n::Deck(l10n).summary(3, "Docked"), "deck.summary");
}

TEST_F(L10nLookupTests, argumentsGoToTheirPlaceholdersInOrder) {
  const L10n english = make("en");
  EXPECT_EQ(L10n::Picker(english).level(2, 5), "Level 2 of 5");
  EXPECT_EQ(L10n::Deck(english).summary(4, "Hidden"), "4 pins · Hidden");
  EXPECT_EQ(L10n::WebMessage(english).captureFailed("Chrome", "timed out"), "Chrome could not capture: timed out");

  // A translation may put them in another order; the call stays the same.
  const L10n chinese = make("zh-Hans");
  EXPECT_EQ(L10n::Picker(chinese).level(2, 5), "共 5 层中的第 2 层");
}

TEST_F(L10nLookupTests, formatTrimsTheResultButStringKeepsTheText) {
  const L10n l10n = make("en");
  EXPECT_EQ(l10n.string("padded"), "  spaced out \t");
  EXPECT_EQ(l10n.format("padded", {}), "spaced out");
  EXPECT_EQ(l10n.format("freeze.frozenAt", {"03-08 00:01"}), "Frozen 03-08 00:01");
}

TEST_F(L10nLookupTests, embeddedWordsGetSpacesOnlyInChineseAndOnlyBesideLatinText) {
  const std::vector<std::pair<const char*, const char*>> chinese = {
      {"Chrome", " Chrome "},        {"   Chrome \t ", " Chrome "}, {"", ""},       {"   ", ""},
      {"谷歌浏览器", "谷歌浏览器"}, {"Chrome 浏览器", " Chrome 浏览器"},         {"微软Edge", "微软Edge "},
      // The first and last characters decide, not bytes: "e" with a combining accent is not ASCII.
      {"e\u0301clair", "e\u0301clair "}, {"Cafe\u0301", " Cafe\u0301"},
  };
  const L10n zh = make("zh-Hans");
  for (const auto& [word, expected] : chinese) {
    EXPECT_EQ(zh.embedded(word), expected) << word;
  }
  EXPECT_EQ(zh.format("menu.openInBrowser", {zh.embedded("Chrome")}), "在 Chrome 中打开");

  const L10n en = make("en");
  for (const char* word : {"Chrome", "  Chrome  ", "", "谷歌浏览器"}) {
    EXPECT_EQ(en.embedded(word), word);
  }
}

TEST(L10nFallbackTests, withoutABundleTheBuiltInEnglishTextsShowAndTheLossIsReportedOnce) {
  RecordedLog log;
  L10n l10n(std::nullopt, preferring("zh-Hans"), log.sink());
  EXPECT_EQ(l10n.language(), "en");
  EXPECT_EQ(l10n.string("common.cancel"), "Cancel");
  EXPECT_EQ(L10n::Picker(l10n).level(1, 3), "Level 1 of 3");
  l10n.reload();
  l10n.reload();
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_NE(log.messages[0].find("Zelvora_PinUI.bundle"), std::string::npos);
}

TEST(L10nFallbackTests, aBundleWithoutLanguageFoldersUsesItsOwnTableAsEnglish) {
  TemporaryBundle bundle;
  bundle.writeFile("Localizable.json", R"({"common.ok": "Okay"})");
  RecordedLog log;
  const L10n l10n(bundle.path(), preferring("zh-Hans"), log.sink());
  EXPECT_EQ(l10n.language(), "en");
  EXPECT_EQ(l10n.string("common.ok"), "Okay");
  EXPECT_EQ(l10n.string("common.cancel"), "common.cancel");
}

TEST(L10nFallbackTests, aDamagedTableIsReportedAndTheBuiltInEnglishTextsShow) {
  TemporaryBundle bundle;
  bundle.addLanguage("en", {{"common.ok", "OK"}});
  bundle.writeFile("zh-Hans.lproj/Localizable.json", R"({"common.ok": )");
  RecordedLog log;
  const L10n l10n(bundle.path(), preferring("zh-Hans"), log.sink());
  EXPECT_EQ(l10n.language(), "zh-Hans");
  EXPECT_EQ(l10n.string("common.cancel"), "Cancel");
  ASSERT_FALSE(log.messages.empty());
  EXPECT_NE(log.messages[0].find("zh-Hans.lproj"), std::string::npos);
  EXPECT_NE(log.messages[0].find("not valid JSON"), std::string::npos);
}

}  // namespace
}  // namespace zelvora
