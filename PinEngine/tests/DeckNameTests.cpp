#include "PinEngine/DeckName.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

std::string repeated(const std::string& character, int count) {
  std::string text;
  for (int index = 0; index < count; ++index) text += character;
  return text;
}

TEST(DeckName, IsTrimmedOfWhiteSpaceAndCutToWholeCharacters) {
  const std::string accented = "e\u0301";           // two code points, one character
  const std::string flag = "\U0001F1E9\U0001F1EA";  // two regional indicators, one character
  const struct {
    std::string typed;
    std::string stored;
  } cases[] = {
      {"  Work\n", "Work"},
      {"\t \r\n", ""},
      {"", ""},
      {"  Team  A  ", "Team  A"},
      {"\u3000Name\u00A0\u2029", "Name"},
      {repeated("a", 45), repeated("a", 40)},
      {repeated("a", 40), repeated("a", 40)},
      {repeated(accented, 45), repeated(accented, 40)},
      {repeated(flag, 41), repeated(flag, 40)},
      {" " + repeated(flag, 39) + accented + "z ", repeated(flag, 39) + accented},
      {"\xFF bad", "\uFFFD bad"},  // a malformed byte stays text, stored as the replacement character
  };
  for (const auto& test : cases) {
    EXPECT_EQ(normalizedDeckName(test.typed, 40), test.stored) << test.typed;
  }
}

}  // namespace
}  // namespace zelvora
