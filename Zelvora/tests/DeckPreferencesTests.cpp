// The pop-on-change preference: only a stored truth value false turns it off.
#include "Zelvora/DeckPreferences.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvora {
namespace {

using foundation::DefaultsValue;
using foundation::UserDefaults;

TEST(DeckPreferencesTest, OnlyAStoredFalseReadsAsOff) {
  struct Case {
    std::string name;
    std::optional<DefaultsValue> stored;
    bool expected;
  };
  const std::vector<Case> cases{
      {"absent", std::nullopt, true},
      {"a text", DefaultsValue(std::string("pulse")), true},
      {"the text no", DefaultsValue(std::string("no")), true},
      {"the number 0", DefaultsValue(std::int64_t{0}), true},
      {"the number 0.0", DefaultsValue(0.0), true},
      {"true", DefaultsValue(true), true},
      {"false", DefaultsValue(false), false},
  };
  for (const auto& c : cases) {
    const UserDefaults defaults = UserDefaults::inMemory();
    if (c.stored) {
      ASSERT_TRUE(defaults.set(DeckPreferences::popOnChangeKey, *c.stored).has_value()) << c.name;
    }
    EXPECT_EQ(DeckPreferences::popsOnChange(defaults), c.expected) << c.name;
  }
}

TEST(DeckPreferencesTest, TheChoiceIsStoredAsATruthValue) {
  const UserDefaults defaults = UserDefaults::inMemory();
  DeckPreferences::setPopsOnChange(defaults, false);
  EXPECT_EQ(defaults.object(DeckPreferences::popOnChangeKey), std::optional<DefaultsValue>(false));
  EXPECT_FALSE(DeckPreferences::popsOnChange(defaults));
  DeckPreferences::setPopsOnChange(defaults, true);
  EXPECT_TRUE(DeckPreferences::popsOnChange(defaults));
}

}  // namespace
}  // namespace zelvora
