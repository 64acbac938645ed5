#include "PinCore/ChromeExtensionStatus.hpp"
#include "PinCore/SemanticVersion.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace zelvora {
namespace {

using Components = std::vector<std::int64_t>;

SemanticVersion version(const char* text) { return SemanticVersion::parse(text).value(); }

TEST(SemanticVersionTests, acceptedTexts) {
  struct Case {
    const char* text;
    Components components;
  };
  const Case cases[] = {
      {" v1.2.3 ", {1, 2, 3}},      {"V2", {2}},
      {"1.2.3-beta.1", {1, 2, 3}},  {"1.2+build.5", {1, 2}},
      {"\n0.4.0\t", {0, 4, 0}},     {"007.10", {7, 10}},
      {"9223372036854775807", {9223372036854775807}},
      // White space and line breaks beyond ASCII: no-break space, line separator, ideographic space.
      {"\u00A01.2\u00A0", {1, 2}},  {"1.2\u2028", {1, 2}},
      {"\u3000v3\u0085", {3}},
  };
  for (const Case& c : cases) {
    const auto parsed = SemanticVersion::parse(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->components(), c.components) << c.text;
  }
}

TEST(SemanticVersionTests, rejectedTexts) {
  for (const char* text : {"", "  ", "v", "-1", "1..2", "1.2.", ".5", "1.a", "1. 2", "vv1", "1.-2",
                           "9223372036854775808", "\xEF\xBC\x91.\xEF\xBC\x92" /* full-width 1.2 */,
                           "\u200B1.2" /* a zero-width space is no white space */, "\u00A0"}) {
    EXPECT_FALSE(SemanticVersion::parse(text)) << text;
  }
}

TEST(SemanticVersionTests, ordersComponentWiseWithMissingComponentsAsZero) {
  EXPECT_LT(version("1.2"), version("1.10"));
  EXPECT_GT(version("2"), version("1.99.99"));
  EXPECT_EQ(version("1.2"), version("1.2.0.0"));
  EXPECT_FALSE(version("1.2") < version("1.2.0"));
  EXPECT_LT(version("1.2"), version("1.2.0.1"));
  // Equal versions hash alike, whatever their trailing zeros.
  const std::unordered_set<SemanticVersion> versions{version("1.2"), version("1.2.0"), version("1.2.0.0")};
  EXPECT_EQ(versions.size(), 1u);
}

TEST(SemanticVersionTests, isAtLeastNeedsBothTextsToParse) {
  EXPECT_TRUE(SemanticVersion::isAtLeast("0.4.0", "0.4"));
  EXPECT_TRUE(SemanticVersion::isAtLeast("v0.5-beta", "0.4.9"));
  EXPECT_FALSE(SemanticVersion::isAtLeast("0.3.9", "0.4.0"));
  EXPECT_FALSE(SemanticVersion::isAtLeast("garbage", "0.1"));
  EXPECT_FALSE(SemanticVersion::isAtLeast("1.0", ""));
}

TEST(ChromeExtensionTipPolicyTests, showsAtMostThreeTimesUnlessDismissed) {
  ChromeExtensionTipPolicy policy(-5, false);
  EXPECT_EQ(policy.shownCount(), 0);
  for (int shown = 1; shown <= 3; ++shown) {
    EXPECT_TRUE(policy.recordShownIfAllowed());
    EXPECT_EQ(policy.shownCount(), shown);
  }
  EXPECT_FALSE(policy.canShow());
  EXPECT_FALSE(policy.recordShownIfAllowed());
  EXPECT_EQ(policy.shownCount(), 3);

  ChromeExtensionTipPolicy dismissed(0, false);
  dismissed.dismissForever();
  EXPECT_FALSE(dismissed.canShow());
  EXPECT_FALSE(dismissed.recordShownIfAllowed());
  EXPECT_EQ(dismissed.shownCount(), 0);
}

TEST(ChromeExtensionStatusTests, profileStatesCompareByCaseAndExtensionID) {
  EXPECT_TRUE(ChromeProfileExtensionState::enabled("abc").isEnabled());
  EXPECT_FALSE(ChromeProfileExtensionState::disabled("abc").isEnabled());
  EXPECT_NE(ChromeProfileExtensionState::enabled("abc"), ChromeProfileExtensionState::disabled("abc"));
  EXPECT_NE(ChromeProfileExtensionState::enabled("abc"), ChromeProfileExtensionState::enabled("abd"));
  EXPECT_EQ(ChromeProfileExtensionState::notInstalled().extensionID(), std::nullopt);
  EXPECT_FALSE(ChromeExtensionSnapshot{}.isLiteBuild);
}

}  // namespace
}  // namespace zelvora
