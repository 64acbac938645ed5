#include "PinUI/TextFormat.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zelvora {
namespace {

struct FillCase {
  const char* format;
  std::vector<FormatArgument> arguments;
  const char* expected;
};

TEST(TextFormatTests, fillsPlaceholdersWithTheirArguments) {
  const std::vector<FillCase> cases = {
      {"Version %@", {std::string_view("1.2")}, "Version 1.2"},
      {"%lld pins", {std::int64_t{3}}, "3 pins"},
      {"%d, %ld, %i, %lli", {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{-4}}, "1, 2, 3, -4"},
      {"%@ then %@", {std::string_view("a"), std::string_view("b")}, "a then b"},
      {"第 %2$lld 层，%1$@", {std::string_view("x"), std::int64_t{5}}, "第 5 层，x"},
      {"%1$@ and %1$@ again", {std::string_view("echo")}, "echo and echo again"},
      {"100%% sure", {}, "100% sure"},
      {"no placeholders", {std::string_view("ignored")}, "no placeholders"},
      // A translation that mixes up kinds or asks for too much shows what it can.
      {"%lld items", {std::string_view("many")}, "many items"},
      {"%@ of %@", {std::string_view("one")}, "one of %@"},
      {"%3$@ here", {std::string_view("a")}, "%3$@ here"},
      {"odd %s and %5d and 50%", {std::int64_t{1}}, "odd %s and %5d and 50%"},
  };
  for (const auto& [format, arguments, expected] : cases) {
    EXPECT_EQ(fillFormat(format, arguments), expected) << format;
  }
}

TEST(TextFormatTests, readsThePlaceholdersOfAFormat) {
  using K = FormatArgumentKind;
  EXPECT_EQ(placeholdersOf("plain").value(), std::vector<Placeholder>{});
  EXPECT_EQ(placeholdersOf("%% off").value(), std::vector<Placeholder>{});
  EXPECT_EQ(placeholdersOf("%lld of %@").value(), (std::vector<Placeholder>{{0, K::integer}, {1, K::text}}));
  EXPECT_EQ(placeholdersOf("%2$@ %1$lld").value(), (std::vector<Placeholder>{{1, K::text}, {0, K::integer}}));

  const std::vector<std::pair<const char*, FormatTextError>> faults = {
      {"50%", FormatTextError::unknownDirective},    {"%s", FormatTextError::unknownDirective},
      {"%5d", FormatTextError::unknownDirective},    {"%lll@", FormatTextError::unknownDirective},
      {"%l@", FormatTextError::unknownDirective},    {"%0$@", FormatTextError::badPosition},
      {"%999$@", FormatTextError::badPosition},
  };
  for (const auto& [format, fault] : faults) {
    const auto result = placeholdersOf(format);
    ASSERT_FALSE(result) << format;
    EXPECT_EQ(result.error(), fault) << format;
  }
}

TEST(TextFormatTests, trimsSpacesAndTabsButKeepsLineBreaks) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"  text \t", "text"},
      {"\u3000全角\u3000", "全角"},
      {"\u00A0no-break\u00A0", "no-break"},
      {"\nline\n", "\nline\n"},
      {" inner  spaces ", "inner  spaces"},
      {"   ", ""},
      {"", ""},
      {"中文", "中文"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(trimSpaces(text), expected) << text;
  }
}

TEST(TextFormatTests, groupsIntegersByTheLocale) {
  struct Case {
    std::int64_t value;
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {12345, "en_US", "12,345"}, {12345, "de_DE", "12.345"}, {999, "en_US", "999"}, {1234, "es_ES", "1.234"},
      {-1234567, "en_US", "-1,234,567"}, {0, "de_DE", "0"},
  };
  for (const auto& [value, locale, expected] : cases) EXPECT_EQ(groupedInteger(value, locale), expected) << locale;
}

}  // namespace
}  // namespace zelvora
