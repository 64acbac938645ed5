// The version text of the settings: the build shows only when it differs from the version, and
// empty texts are taken as they are.
#include "Zelvora/AppVersion.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvora {
namespace {

TEST(AppVersion, TheBuildShowsWhenItDiffersFromTheVersion) {
  const L10n l10n(std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr);
  struct Case {
    std::optional<std::string> version, build;
    std::string shown;
  };
  const Case cases[] = {
      {"2.0", "2.0", "Version 2.0"},
      {"2.0", "17", "Version 2.0 (17)"},
      {"2.0", std::nullopt, "Version 2.0"},
      {"2.0", "", "Version 2.0 ()"},
      {"", "", "Version"},  // the string tables trim what a format leaves at its ends
      {std::nullopt, "17", "Development build"},
      {std::nullopt, std::nullopt, "Development build"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppVersion::versionString(c.version, c.build, l10n), c.shown)
        << c.version.value_or("none") << " / " << c.build.value_or("none");
  }
}

}  // namespace
}  // namespace zelvora
