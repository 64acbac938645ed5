#include "PinUI/MenuKeyEquivalent.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(MenuKeyEquivalent, OnlyASingleLetterOrDigitBecomesAKeyEquivalentInLowerCase) {
  struct Case {
    std::uint32_t keyCode;
    std::optional<std::string> expected;
    const char* what;
  };
  const std::vector<Case> cases = {
      {35, "p", "a letter"},
      {0, "a", "another letter"},
      {18, "1", "a digit"},
      {27, std::nullopt, "punctuation (-)"},
      {96, std::nullopt, "F5: more than one character"},
      {53, std::nullopt, "Esc"},
      {123, std::nullopt, "an arrow"},
      {36, std::nullopt, "Return"},
      {49, std::nullopt, "the space bar"},
      {83, std::nullopt, "a keypad key"},
      {255, std::nullopt, "a key code without a symbol"},
  };
  for (const auto& [keyCode, expected, what] : cases) {
    const Hotkey hotkey{keyCode, Hotkey::Modifiers{Hotkey::Modifiers::option, Hotkey::Modifiers::command}};
    EXPECT_EQ(menuKeyEquivalent(hotkey), expected) << what;
  }
}

}  // namespace
}  // namespace zelvora
