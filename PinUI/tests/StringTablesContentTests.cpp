// Checks the shipped string tables against the key catalogue: every key has a text in every
// language, no table holds a key that is not in the catalogue, and every format text has exactly
// the placeholders its key's arguments need.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PinUI/BuiltInEnglish.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/L10nKeyCatalog.hpp"
#include "PinUI/ResourceBundle.hpp"
#include "PinUI/StringTable.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"

namespace zelvora {
namespace {

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;

std::set<std::string> catalogKeys() {
  std::set<std::string> keys;
  for (const auto& spec : l10nKeyCatalog()) {
    keys.emplace(spec.key);
  }
  return keys;
}

// What a format text must hold: each argument at least once, as its kind, and nothing else.
std::set<std::pair<std::size_t, FormatArgumentKind>> expectedPlaceholders(const L10nKeySpec& spec) {
  std::set<std::pair<std::size_t, FormatArgumentKind>> expected;
  for (std::size_t i = 0; i < spec.argumentCount; ++i) {
    expected.emplace(i, spec.arguments[i]);
  }
  return expected;
}

class StringTablesContentTests : public ::testing::TestWithParam<std::string> {};

TEST_P(StringTablesContentTests, holdsEveryKeyAndNoOther) {
  const auto table = StringTable::read(stringTableFile(kSourceBundle, GetParam()));
  ASSERT_TRUE(table) << describe(table.error());
  const auto keys = table->keys();
  const std::set<std::string> tableKeys(keys.begin(), keys.end());
  const std::set<std::string> expected = catalogKeys();

  std::vector<std::string> missing;
  std::set_difference(expected.begin(), expected.end(), tableKeys.begin(), tableKeys.end(), std::back_inserter(missing));
  std::vector<std::string> unknown;
  std::set_difference(tableKeys.begin(), tableKeys.end(), expected.begin(), expected.end(), std::back_inserter(unknown));
  EXPECT_EQ(missing, std::vector<std::string>{}) << "keys without a text";
  EXPECT_EQ(unknown, std::vector<std::string>{}) << "texts of keys that do not exist";
}

TEST_P(StringTablesContentTests, everyTextHasThePlaceholdersOfItsArguments) {
  const auto table = StringTable::read(stringTableFile(kSourceBundle, GetParam()));
  ASSERT_TRUE(table);
  for (const auto& spec : l10nKeyCatalog()) {
    const std::string* text = table->find(spec.key);
    if (text == nullptr) {
      continue;  // reported by holdsEveryKeyAndNoOther
    }
    EXPECT_FALSE(trimSpaces(*text).empty()) << spec.key;
    const auto placeholders = placeholdersOf(*text);
    ASSERT_TRUE(placeholders) << spec.key << ": " << *text;
    std::set<std::pair<std::size_t, FormatArgumentKind>> found;
    for (const auto& placeholder : *placeholders) {
      found.emplace(placeholder.argument, placeholder.kind);
    }
    EXPECT_EQ(found, expectedPlaceholders(spec)) << spec.key << ": " << *text;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, StringTablesContentTests, ::testing::Values("en", "zh-Hans"),
                         [](const ::testing::TestParamInfo<std::string>& language) { return language.param == "en" ? std::string("en") : std::string("zhHans"); });

TEST(StringTablesTests, theBuiltInEnglishTextsAreTheBundlesEnglishTable) {
  const auto builtIn = StringTable::parse(builtInEnglishTableJson());
  const auto shipped = StringTable::read(stringTableFile(kSourceBundle, "en"));
  ASSERT_TRUE(builtIn && shipped);
  ASSERT_EQ(builtIn->keys(), shipped->keys());
  for (const auto& key : shipped->keys()) {
    EXPECT_EQ(*builtIn->find(key), *shipped->find(key)) << key;
  }
}

TEST(StringTablesTests, theShippedBundleOffersBothLanguages) {
  EXPECT_EQ(availableLanguages(kSourceBundle), (std::vector<std::string>{"en", "zh-Hans"}));

  testing::RecordedLog log;
  const L10n chinese(kSourceBundle, testing::preferring("zh"), log.sink());
  EXPECT_EQ(chinese.language(), "zh-Hans");
  EXPECT_EQ(L10n::Picker(chinese).level(2, 5), "第 2 层，共 5 层");
  EXPECT_EQ(L10n::Deck(chinese).summary(3, L10n::Deck(chinese).stateDocked()), "3 个贴片 · 已停靠");
  EXPECT_EQ(L10n::Menu(chinese).openInBrowser(chinese.embedded("Chrome")), "在 Chrome 中打开");

  const L10n english(kSourceBundle, testing::preferring("en-GB"), log.sink());
  EXPECT_EQ(L10n::Picker(english).level(2, 5), "Level 2 of 5");
  EXPECT_EQ(L10n::Deck(english).summary(3, L10n::Deck(english).stateDocked()), "3 pins · Docked");
  EXPECT_EQ(L10n::WebMessage(english).captureFailed("Chrome", L10n::WebMessage(english).reasonTimedOut("Chrome")),
            "Could not capture the tab in Chrome: Chrome did not answer in time");
  EXPECT_TRUE(log.messages.empty());
}

}  // namespace
}  // namespace zelvora
