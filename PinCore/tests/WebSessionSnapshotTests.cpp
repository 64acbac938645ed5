#include "PinCore/WebSessionSnapshot.hpp"

#include <gtest/gtest.h>

#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

WebCookie cookie(std::string name) { return WebCookie{std::move(name), "v", ".example.com", "/", std::nullopt, true, false, std::nullopt}; }

TEST(WebCookieTests, sessionCookieWritesExactlyItsSixKeysAndReadsBackEqual) {
  const WebCookie session = cookie("sid");
  const json written = encode(session).value();
  EXPECT_EQ(written, json::parse(R"({"name": "sid", "value": "v", "domain": ".example.com", "path": "/",
                                     "isSecure": true, "isHTTPOnly": false})"));
  EXPECT_EQ(decode<WebCookie>(written).value(), session);

  WebCookie persistent = session;
  persistent.expiresAt = 1893456000.5;
  persistent.sameSite = "lax";
  EXPECT_EQ(decode<WebCookie>(encode(persistent).value()).value(), persistent);
}

TEST(WebCookieTests, malformedCookiesFailWithThePathOfTheKey) {
  struct Case {
    const char* text;
    DecodingErrorKind kind;
    const char* path;
  };
  const Case cases[] = {
      {R"({"name": "a", "value": "v", "domain": "d", "path": "/", "isSecure": true})", DecodingErrorKind::keyNotFound,
       ""},
      {R"({"name": "a", "value": 1, "domain": "d", "path": "/", "isSecure": true, "isHTTPOnly": true})",
       DecodingErrorKind::typeMismatch, "value"},
      {R"({"name": "a", "value": "v", "domain": "d", "path": "/", "isSecure": 1, "isHTTPOnly": true})",
       DecodingErrorKind::typeMismatch, "isSecure"},
      {R"({"name": "a", "value": "v", "domain": "d", "path": "/", "isSecure": true, "isHTTPOnly": true,
           "expiresAt": "soon"})",
       DecodingErrorKind::typeMismatch, "expiresAt"},
      {R"({"name": null, "value": "v", "domain": "d", "path": "/", "isSecure": true, "isHTTPOnly": true})",
       DecodingErrorKind::valueNotFound, "name"},
  };
  for (const Case& c : cases) {
    const auto read = decodeText<WebCookie>(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().kind, c.kind) << c.text;
    EXPECT_EQ(read.error().codingPath.text(), c.path) << c.text;
  }
  const auto nullSameSite = decodeText<WebCookie>(
      R"({"name": "a", "value": "v", "domain": "d", "path": "/", "isSecure": true, "isHTTPOnly": true, "sameSite": null})");
  ASSERT_TRUE(nullSameSite);
  EXPECT_EQ(nullSameSite->sameSite, std::nullopt);
}

TEST(WebCookieTests, fingerprintBoundNamesAreMatchedExactly) {
  for (const char* name : {"cf_clearance", "__cf_bm", "cf_chl_", "cf_chl_rc_ni"}) {
    EXPECT_TRUE(cookie(name).isBoundToBrowserFingerprint()) << name;
  }
  for (const char* name : {"CF_CLEARANCE", "__CF_BM", "CF_CHL_x", "x_cf_chl_", "cf_chl", "cf_clearance2", ""}) {
    EXPECT_FALSE(cookie(name).isBoundToBrowserFingerprint()) << name;
  }
}

TEST(WebSessionSnapshotTests, emptySnapshotNeedsAllThreeKeys) {
  const auto empty = decodeText<WebSessionSnapshot>(R"({"cookies": [], "localStorage": {}, "sessionStorage": {}})");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, WebSessionSnapshot{});
  EXPECT_EQ(encode(*empty).value(), json::parse(R"({"cookies": [], "localStorage": {}, "sessionStorage": {}})"));

  for (const char* text : {R"({"cookies": [], "localStorage": {}})", R"({"cookies": [], "localStorage": {}, "sessionStorage": null})",
                           R"({"cookies": {}, "localStorage": {}, "sessionStorage": {}})",
                           R"({"cookies": [], "localStorage": {"a": 1}, "sessionStorage": {}})",
                           R"({"cookies": [], "localStorage": [], "sessionStorage": {}})"}) {
    EXPECT_FALSE(decodeText<WebSessionSnapshot>(text)) << text;
  }
}

TEST(WebSessionSnapshotTests, oneBadCookieFailsTheWholeSnapshot) {
  const auto read = decodeText<WebSessionSnapshot>(R"({"cookies": [
      {"name": "a", "value": "v", "domain": "d", "path": "/", "isSecure": true, "isHTTPOnly": true},
      {"name": "b", "value": "v", "domain": "d", "path": "/", "isSecure": true}],
      "localStorage": {}, "sessionStorage": {}})");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().codingPath.text(), "cookies[1]");
}

TEST(WebSessionSnapshotTests, storageOrderIsIgnoredButCookieOrderIsNot) {
  const auto forward = decodeText<WebSessionSnapshot>(
      R"({"cookies": [], "localStorage": {"a": "1", "b": "2"}, "sessionStorage": {"x": "", "y": "z"}})");
  const auto backward = decodeText<WebSessionSnapshot>(
      R"({"cookies": [], "localStorage": {"b": "2", "a": "1"}, "sessionStorage": {"y": "z", "x": ""}})");
  EXPECT_EQ(forward.value(), backward.value());

  const WebSessionSnapshot ab{{cookie("a"), cookie("b")}, {}, {}};
  const WebSessionSnapshot ba{{cookie("b"), cookie("a")}, {}, {}};
  EXPECT_NE(ab, ba);
  EXPECT_EQ(decode<WebSessionSnapshot>(encode(ab).value()).value(), ab);
}

}  // namespace
}  // namespace zelvora
