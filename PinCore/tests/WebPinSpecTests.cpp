#include "PinCore/WebPinSpec.hpp"

#include <gtest/gtest.h>

#include <set>

#include "PinCore/Coding/Document.hpp"
#include "PinCore/PinID.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

const WebTargetSpec kSmallTarget{std::nullopt, Size{1280, 720}, Point{}, Rect(10, 20, 300, 200), std::nullopt,
                                 std::nullopt};
const WebTargetSpec kLargeTarget{std::nullopt, Size{1280, 720}, Point{}, Rect(0, 0, 1280, 720), std::nullopt,
                                 std::nullopt};

WebPinSpec webPin(std::string profileID = "Default", WebTargetSpec target = kSmallTarget) {
  WebPinSpec spec;
  spec.url = "https://example.com/report";
  spec.profileID = std::move(profileID);
  spec.target = std::move(target);
  return spec;
}

PinID pinID(const char* text) { return PinID(*Uuid::parse(text)); }

TEST(WebPinSpecTests, deterministicIdentifiersComeFromTheDigestWithVersionAndVariantBits) {
  EXPECT_EQ(WebPinSpec::deterministicUUID("abc").text(), "BA7816BF-8F01-5FEA-8141-40DE5DAE2223");
  EXPECT_EQ(WebPinSpec::deterministicUUID("").text(), "E3B0C442-98FC-5C14-9AFB-F4C8996FB924");
}

TEST(WebPinSpecTests, dataStoresAreSharedPerProfileAndOwnedByIsolatedPins) {
  const PinID first = pinID("11111111-2222-4333-8444-555555555555");
  const PinID second = pinID("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
  WebPinSpec one = webPin("Profile 1");
  const WebPinSpec other = webPin("Profile 1");
  EXPECT_EQ(one.dataStoreIdentifier(first), other.dataStoreIdentifier(second));
  EXPECT_EQ(one.dataStoreIdentifier(first), WebPinSpec::deterministicUUID("zelvora.profile:Profile 1"));
  EXPECT_NE(one.dataStoreIdentifier(first), webPin("Profile 2").dataStoreIdentifier(first));

  one.isolateSession = true;
  WebPinSpec isolatedOther = other;
  isolatedOther.isolateSession = true;
  EXPECT_EQ(one.dataStoreIdentifier(first),
            WebPinSpec::deterministicUUID("zelvora.isolated:11111111-2222-4333-8444-555555555555"));
  EXPECT_NE(one.dataStoreIdentifier(first), other.dataStoreIdentifier(first));
  EXPECT_NE(one.dataStoreIdentifier(first), isolatedOther.dataStoreIdentifier(second));
}

TEST(WebPinSpecTests, followsTheMirrorOnlyWithAMirrorAndNeitherFlag) {
  struct Case {
    std::optional<std::string> mirrorID;
    bool isolateSession;
    bool preferDirectLoad;
    bool follows;
  };
  const Case cases[] = {
      {"m-1", false, false, true}, {"", false, false, true},     {"m-1", true, false, false},
      {"m-1", false, true, false}, {std::nullopt, false, false, false},
  };
  for (const Case& test : cases) {
    WebPinSpec spec = webPin();
    spec.mirrorID = test.mirrorID;
    spec.isolateSession = test.isolateSession;
    spec.preferDirectLoad = test.preferDirectLoad;
    EXPECT_EQ(spec.followsSourceMirror(), test.follows)
        << test.mirrorID.value_or("(none)") << test.isolateSession << test.preferDirectLoad;
  }
}

TEST(WebPinSpecTests, usesTheRealViewportForLargeUncroppedContentNotFollowingItsMirror) {
  WebPinSpec spec = webPin("Default", kLargeTarget);
  EXPECT_TRUE(spec.usesRealViewport());
  spec.useDesktopScaledLayout = true;
  EXPECT_FALSE(spec.usesRealViewport());
  spec.useDesktopScaledLayout = false;
  spec.mirrorID = "m-1";
  EXPECT_FALSE(spec.usesRealViewport());
  spec.preferDirectLoad = true;
  EXPECT_TRUE(spec.usesRealViewport());

  WebPinSpec small = webPin("Default", kSmallTarget);
  EXPECT_FALSE(small.usesRealViewport());
  WebPinSpec cropped = webPin("Default", kLargeTarget);
  cropped.target.cropOffsetInElement = Rect(0, 0, 10, 10);
  EXPECT_FALSE(cropped.usesRealViewport());
}

TEST(WebPinSpecTests, minimalSpecReadsWithDefaultsAndWritesOnlyItsAlwaysWrittenKeys) {
  const json minimal = json::parse(R"({"url": "https://example.com", "profileID": "Default",
      "target": {"viewportSize": {"width": 800, "height": 600},
                 "initialRectInViewport": {"x": 0, "y": 0, "width": 10, "height": 10}}})");
  const WebPinSpec read = decode<WebPinSpec>(minimal).value();
  EXPECT_FALSE(read.isolateSession || read.preferDirectLoad || read.useDesktopScaledLayout);
  EXPECT_FALSE(read.sourceTabID || read.browserBundleID || read.browserName || read.mirrorID ||
               read.sourceDocumentID || read.sourcePageURL);
  const json written = encode(read).value();
  std::set<std::string> keys;
  for (const auto& [key, value] : written.items()) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"url", "profileID", "target", "isolateSession", "preferDirectLoad",
                                         "useDesktopScaledLayout"}));
  EXPECT_EQ(decode<WebPinSpec>(written).value(), read);
}

TEST(WebPinSpecTests, fullSpecRoundTrips) {
  WebPinSpec full = webPin();
  full.isolateSession = true;
  full.sourceTabID = -9007199254740993;
  full.browserBundleID = "com.example.browser";
  full.browserName = "Browser";
  full.mirrorID = "m-1";
  full.sourceDocumentID = "doc-7";
  full.sourcePageURL = "https://example.com/report#top";
  full.preferDirectLoad = true;
  full.useDesktopScaledLayout = true;
  EXPECT_EQ(decode<WebPinSpec>(encode(full).value()).value(), full);
}

TEST(WebPinSpecTests, truthValuesDefaultWhenNullButFailWhenMistyped) {
  const std::string target = R"("target": {"viewportSize": {"width": 8, "height": 6},
      "initialRectInViewport": {"x": 0, "y": 0, "width": 1, "height": 1}}})";
  const auto withNull = decodeText<WebPinSpec>(R"({"url": "u", "profileID": "p", "isolateSession": null, )" + target);
  ASSERT_TRUE(withNull);
  EXPECT_FALSE(withNull->isolateSession);
  for (const char* member : {R"("preferDirectLoad": "true", )", R"("isolateSession": 1, )", R"("sourceTabID": "7", )",
                             R"("sourceTabID": 7.5, )", R"("mirrorID": 3, )", R"("url": null, )"}) {
    const std::string text = std::string(R"({"url": "u", "profileID": "p", )") + member + target;
    EXPECT_FALSE(decodeText<WebPinSpec>(text)) << member;
  }
  EXPECT_EQ(decodeText<WebPinSpec>(R"({"url": "u", )" + target).error().kind, DecodingErrorKind::keyNotFound);
}

}  // namespace
}  // namespace zelvora
