#include "PinSystem/ChromeConfigParser.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zelvora {
namespace {

using Json = nlohmann::json;

std::vector<std::string> directories(const std::vector<ChromeLocalStateProfile>& profiles) {
  std::vector<std::string> names;
  for (const auto& profile : profiles) names.push_back(profile.directory);
  return names;
}

TEST(ChromeConfigParser, OrdersProfilesByTheListThenByName) {
  const auto localState = R"({"profile": {"profiles_order": ["p2", "d", "p2", "gone", 7],
      "info_cache": {"p2": {"name": "Two"}, "d": {"name": "Dee"}, "p1": {"name": "One"}}}})";
  EXPECT_EQ(directories(ChromeConfigParser::parseLocalState(localState)), (std::vector<std::string>{"p2", "d", "p1"}));
}

TEST(ChromeConfigParser, MalformedLocalStateGivesNoProfiles) {
  for (const char* bytes : {"not json", "[]", R"({"x": 1})", R"({"profile": []})", R"({"profile": {}})",
                            R"({"profile": {"info_cache": {}}})", R"({"profile": {"info_cache": []}})",
                            R"({"profile": {"info_cache": {"a": {"name": "A"}, "b": 3}}})"}) {
    SCOPED_TRACE(bytes);
    EXPECT_TRUE(ChromeConfigParser::parseLocalState(bytes).empty());
  }
}

TEST(ChromeConfigParser, ShowsTheFirstNameThatIsNotBlank) {
  const auto profiles = ChromeConfigParser::parseLocalState(R"({"profile": {"info_cache": {
      "a": {"name": "   ", "gaia_name": " Ann "},
      "b": {"name": 5, "shortcut_name": "Short"},
      "c": {},
      "d": {"name": "\u3000\u3000", "gaia_name": "\u00A0Bo\u00A0\u2029"}}}})");
  ASSERT_EQ(profiles.size(), 4u);
  EXPECT_EQ(profiles[0].displayName, "Ann");
  EXPECT_EQ(profiles[1].displayName, "Short");
  EXPECT_EQ(profiles[2].displayName, "c");
  EXPECT_EQ(profiles[3].displayName, "Bo") << "Unicode white space is blank too";
}

TEST(ChromeConfigParser, ResolvesTheAvatarColour) {
  constexpr std::int64_t lightGrey = 0xFFF0F0F0;  // luminance about 0.94
  constexpr std::int64_t darkGrey = 0xFF202020;
  struct Case {
    const char* name;
    Json entry;
    std::optional<std::uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"light highlight, dark stroke: the stroke",
       {{"profile_highlight_color", lightGrey - 0x100000000}, {"default_avatar_stroke_color", darkGrey - 0x100000000}},
       0xFF202020},
      {"light highlight alone", {{"profile_highlight_color", lightGrey}}, 0xFFF0F0F0},
      {"dark highlight keeps itself", {{"profile_highlight_color", darkGrey}, {"default_avatar_stroke_color", lightGrey}},
       0xFF202020},
      {"a highlight of 0 is missing", {{"profile_highlight_color", 0}, {"default_avatar_stroke_color", darkGrey}},
       0xFF202020},
      {"seed before fill", {{"profile_color_seed", 0x11223344}, {"default_avatar_fill_color", 0x55667788}}, 0x11223344},
      {"fill", {{"default_avatar_fill_color", 0x55667788}}, 0x55667788},
      {"negative number: the low 32 bits", {{"profile_highlight_color", -16777216}}, 0xFF000000},
      {"a fraction is dropped", {{"profile_highlight_color", 4278190080.75}}, 0xFF000000},
      {"texts and booleans are not numbers", {{"profile_highlight_color", "1"}, {"profile_color_seed", true}},
       std::nullopt},
      {"nothing", Json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChromeConfigParser::resolveAvatarARGB(c.entry), c.expected);
  }
}

std::string preferences(const Json& settings) { return Json{{"extensions", {{"settings", settings}}}}.dump(); }

TEST(ChromeConfigParser, ReadsWhetherTheExtensionIsEnabled) {
  using State = ChromeProfileExtensionState;
  struct Case {
    const char* name;
    Json entry;
    State expected;
  };
  const std::vector<Case> cases = {
      {"state 1, no reasons", {{"state", 1}, {"disable_reasons", Json::array()}}, State::enabled("x")},
      {"reasons [1]", {{"state", 1}, {"disable_reasons", {1}}}, State::disabled("x")},
      {"reasons 8", {{"state", 1}, {"disable_reasons", 8}}, State::disabled("x")},
      {"reasons 0", {{"state", 1}, {"disable_reasons", 0}}, State::enabled("x")},
      {"state 0", {{"state", 0}, {"disable_reasons", Json::array()}}, State::disabled("x")},
      {"no fields", Json::object(), State::enabled("x")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChromeConfigParser::parseExtensionState(preferences({{"x", c.entry}}), std::nullopt, {"x"}), c.expected);
  }
}

TEST(ChromeConfigParser, WalksTheIdsAndPrefersSecurePreferences) {
  using State = ChromeProfileExtensionState;
  const Json disabled = {{"state", 0}};
  const Json enabled = {{"state", 1}};
  EXPECT_EQ(ChromeConfigParser::parseExtensionState(preferences({{"a", disabled}, {"b", enabled}}), std::nullopt,
                                                    {"a", "b"}),
            State::enabled("b"));
  EXPECT_EQ(ChromeConfigParser::parseExtensionState(preferences({{"a", disabled}}), std::nullopt, {"a", "b"}),
            State::disabled("a"));
  EXPECT_EQ(ChromeConfigParser::parseExtensionState(preferences({{"a", disabled}}), preferences({{"a", enabled}}), {"a"}),
            State::disabled("a"));
  EXPECT_EQ(ChromeConfigParser::parseExtensionState(std::nullopt, preferences({{"a", enabled}}), {"a"}),
            State::enabled("a"));
  EXPECT_EQ(ChromeConfigParser::parseExtensionState(preferences({{"a", enabled}}), std::nullopt, {}), State::notInstalled());
  EXPECT_EQ(ChromeConfigParser::parseExtensionState(std::string("{bad"), preferences({{"a", 3}}), {"a"}),
            State::notInstalled());
}

}  // namespace
}  // namespace zelvora
