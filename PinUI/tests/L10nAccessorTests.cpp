// Every key has one accessor, named after the key, that looks up exactly that key.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "PinUI/L10nKeyCatalog.hpp"
#include "PinUI/tests/L10nAccessorList.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

std::string upperFirst(std::string word) {
  if (!word.empty()) {
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  }
  return word;
}

// "deck.menu.inDeck" is L10n::Deck::menuInDeck; a member that would be a C++ keyword ends in "_".
std::string accessorOf(const std::string& key) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  for (std::size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', start)) {
    segments.push_back(key.substr(start, dot - start));
    start = dot + 1;
  }
  segments.push_back(key.substr(start));
  std::string member = segments.at(1);
  for (std::size_t i = 2; i < segments.size(); ++i) {
    member += upperFirst(segments[i]);
  }
  static const std::set<std::string> keywords = {"continue", "default", "delete", "new", "export", "register"};
  if (keywords.contains(member)) {
    member += "_";
  }
  return upperFirst(segments[0]) + "::" + member;
}

TEST(L10nAccessorTests, everyAccessorIsNamedAfterItsKeyAndLooksThatKeyUp) {
  // Empty tables show every key as itself, so each accessor's result names the key it used.
  testing::TemporaryBundle bundle;
  bundle.addLanguage("en", {});
  const L10n keysOnly(bundle.path(), testing::preferring("en"), nullptr);

  std::set<std::string> accessors;
  std::set<std::string> keysLookedUp;
  for (const auto& call : testing::callEveryAccessor(keysOnly)) {
    const std::string accessor = call.namespaceName + "::" + call.memberName;
    EXPECT_EQ(accessor, accessorOf(call.key)) << call.key;
    EXPECT_EQ(call.result, call.key) << accessor;
    accessors.insert(accessor);
    keysLookedUp.insert(call.result);
  }

  std::set<std::string> catalogue;
  for (const auto& spec : l10nKeyCatalog()) {
    catalogue.emplace(spec.key);
  }
  EXPECT_EQ(catalogue.size(), 411u);
  EXPECT_EQ(keysLookedUp, catalogue);
  EXPECT_EQ(accessors.size(), catalogue.size()) << "two keys share an accessor";
}

TEST(L10nAccessorTests, formatKeysTakeTheirArgumentsInTheDocumentedOrder) {
  const auto kindsOf = [](std::string_view key) {
    for (const auto& spec : l10nKeyCatalog()) {
      if (spec.key == key) {
        return std::vector<FormatArgumentKind>(spec.arguments.begin(), spec.arguments.begin() + spec.argumentCount);
      }
    }
    return std::vector<FormatArgumentKind>{};
  };
  using K = FormatArgumentKind;
  EXPECT_EQ(kindsOf("picker.level"), (std::vector<K>{K::integer, K::integer}));
  EXPECT_EQ(kindsOf("deck.summary"), (std::vector<K>{K::integer, K::text}));
  EXPECT_EQ(kindsOf("webMessage.captureFailed"), (std::vector<K>{K::text, K::text}));
  EXPECT_EQ(kindsOf("diagnostics.zipFailedWithDetail"), (std::vector<K>{K::integer, K::text}));
  EXPECT_EQ(kindsOf("common.ok"), std::vector<K>{});

  std::size_t formatKeys = 0;
  for (const auto& spec : l10nKeyCatalog()) {
    formatKeys += spec.argumentCount > 0 ? 1 : 0;
  }
  EXPECT_EQ(formatKeys, 62u);
}

}  // namespace
}  // namespace zelvora
