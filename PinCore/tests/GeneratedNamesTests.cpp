#include "PinCore/ElementFingerprint.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(GeneratedNamesTests, identifiers) {
  struct Case {
    const char* identifier;
    bool generated;
  };
  const Case cases[] = {
      {":r1a:", true},     {"main-:r0:", true},      {":foo", true},        {"x:r:", true},
      {"a:rz9:b", true},   {":r::", true},           {"ab:r1x:r2:", true},  {"ember12", true},
      {"ext-gen7", true},  {"mui-3", true},          {"yui_9", true},       {"headlessui-menu", true},
      {"headlessui-", true}, {"ember", false},       {"emberx1", false},    {"ext-gen", false},
      {"ext-genx", false}, {"mui-x", false},         {"yui-9", false},      {"headless-ui", false},
      {"Ember12", false},  {"app:R1:", false},       {"a:rX:", false},      {"a:r1", false},
      {"a:r-1:", false},   {"", false},              {"submit", false},     {"e", false},
      {"a:r:r1:", true},   {"é:r1:", true},          {"m", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ElementFingerprint::isGeneratedIdentifier(test.identifier), test.generated) << test.identifier;
  }
}

TEST(GeneratedNamesTests, classNames) {
  struct Case {
    const char* name;
    bool generated;
  };
  const Case cases[] = {
      // By prefix, even with a bracket.
      {"css-abc", true},
      {"sc-x", true},
      {"svelte-1abc", true},
      {"emotion-0", true},
      {"jsx-123", true},
      {"css-[x]", true},
      {"CSS-abc", false},
      // By a segment of at least five characters with a digit and a letter.
      {"btn-a1b2c", true},
      {"abc12", true},
      {"1abcd", true},
      {"a1b2", false},
      {"btn_primary", false},
      {"12345", false},
      {"abcde", false},
      {"x-a1b2-c3d4", false},
      {"--abc12__", true},
      {"a1b2.c", true},  // "." counts toward the length but is neither a digit nor a letter
      {"h-[10px]", false},
      {"x1y2z3[", false},
      {"", false},
      // Non-ASCII names count user-perceived characters and use Unicode properties.
      {"btn-\u00E41b2c", true},                        // ä1b2c
      {"\u30DC\u30BF\u30F312345", true},               // katakana letters and digits
      {"\u30DC\u30BF\u30F31", false},                  // four characters
      {"gr\u00F6\u00DFe", false},                      // no digit
      {"gr\u00F6\u00DFe\u0663", true},                 // an Arabic-Indic digit
      {"\u2460\u2461\u2462\u2463x", true},             // circled digits have a numeric type
      {"a\u0301b\u0301c\u03011", false},               // four characters in ten bytes
      {"e\u03011234", true},                           // é (two code points) and four digits
      {"\U0001F642\U0001F642\U0001F6421", false},      // emoji are no letters
      {"ab\u2013c1d2e", true},                         // an en dash does not split
      {"ab\u2013c1", true},
      {"\u00E4b-c1d2", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ElementFingerprint::isGeneratedClassName(test.name), test.generated) << test.name;
  }
}

TEST(GeneratedNamesTests, stableClassesKeepOrderAndDuplicates) {
  EXPECT_EQ(ElementFingerprint::stableClasses({"btn", "css-1x2y3z", "primary", "btn", "abc12"}),
            (std::vector<std::string>{"btn", "primary", "btn"}));
}

}  // namespace
}  // namespace zelvora
