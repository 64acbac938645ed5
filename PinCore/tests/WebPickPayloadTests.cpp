#include "PinCore/WebPickPayload.hpp"

#include <gtest/gtest.h>

#include <set>

#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

const char* const kTarget =
    R"({"viewportSize": {"width": 1280, "height": 720}, "initialRectInViewport": {"x": 1, "y": 2, "width": 30, "height": 40}})";

json minimalPayload() {
  json payload = json::parse(R"({"url": "https://example.com/", "title": "Example", "profileID": "Default"})");
  payload["target"] = json::parse(kTarget);
  return payload;
}

std::set<std::string> keys(const json& object) {
  std::set<std::string> result;
  for (const auto& item : object.items()) result.insert(item.key());
  return result;
}

WebPickPayload fullPayload() {
  WebPickPayload payload = decode<WebPickPayload>(minimalPayload()).value();
  payload.screenOrigin = Point{100, -20.5};
  payload.session = WebSessionSnapshot{{WebCookie{"sid", "v", "example.com", "/", 1.5, true, true, "strict"}},
                                       {{"theme", "dark"}},
                                       {}};
  payload.sourceTabID = 1234567890123;
  payload.initialZoom = 0.75;
  payload.preferCaptureFallback = true;
  payload.mirrorID = "mirror-1";
  payload.sourceDocumentID = "doc-1";
  payload.sourcePageURL = "https://example.com/page";
  payload.freezeOnPin = true;
  return payload;
}

TEST(WebPickPayloadTests, smallestPayloadReadsWithDefaultsAndWritesBothFlags) {
  const WebPickPayload payload = decode<WebPickPayload>(minimalPayload()).value();
  EXPECT_FALSE(payload.screenOrigin || payload.session || payload.sourceTabID || payload.initialZoom ||
               payload.mirrorID || payload.sourceDocumentID || payload.sourcePageURL);
  EXPECT_FALSE(payload.preferCaptureFallback);
  EXPECT_FALSE(payload.freezeOnPin);
  EXPECT_EQ(payload.target.scrollOffset, (Point{0, 0}));

  const json written = encode(payload).value();
  EXPECT_EQ(keys(written), (std::set<std::string>{"url", "title", "profileID", "target", "preferCaptureFallback",
                                                  "freezeOnPin"}));
  EXPECT_EQ(written["freezeOnPin"], false);
  EXPECT_EQ(written["preferCaptureFallback"], false);
}

TEST(WebPickPayloadTests, fullPayloadWritesEveryKeyAndRoundTrips) {
  const json written = encode(fullPayload()).value();
  EXPECT_EQ(keys(written),
            (std::set<std::string>{"url", "title", "profileID", "screenOrigin", "target", "session", "sourceTabID",
                                   "initialZoom", "preferCaptureFallback", "mirrorID", "sourceDocumentID",
                                   "sourcePageURL", "freezeOnPin"}));
  EXPECT_EQ(written["screenOrigin"], json::parse(R"({"x": 100, "y": -20.5})"));
  EXPECT_EQ(decode<WebPickPayload>(written).value(), fullPayload());
}

TEST(WebPickPayloadTests, everyCombinationOfOptionalFieldsRoundTrips) {
  const WebPickPayload full = fullPayload();
  const WebPickPayload minimal = decode<WebPickPayload>(minimalPayload()).value();
  // Each bit keeps one optional field of the full payload; the rest stay at their empty values.
  for (unsigned mask = 0; mask < (1u << 9); ++mask) {
    WebPickPayload payload = minimal;
    if (mask & 1u) payload.screenOrigin = full.screenOrigin;
    if (mask & 2u) payload.session = full.session;
    if (mask & 4u) payload.sourceTabID = full.sourceTabID;
    if (mask & 8u) payload.initialZoom = full.initialZoom;
    if (mask & 16u) payload.preferCaptureFallback = true;
    if (mask & 32u) payload.mirrorID = full.mirrorID;
    if (mask & 64u) payload.sourceDocumentID = full.sourceDocumentID;
    if (mask & 128u) payload.sourcePageURL = full.sourcePageURL;
    if (mask & 256u) payload.freezeOnPin = true;
    EXPECT_EQ(decode<WebPickPayload>(encode(payload).value()).value(), payload) << mask;
  }
}

TEST(WebPickPayloadTests, nullSessionAndEmptyTitleRead) {
  json payload = minimalPayload();
  payload["session"] = nullptr;
  payload["title"] = "";
  payload["freezeOnPin"] = true;
  payload["preferCaptureFallback"] = nullptr;
  const WebPickPayload read = decode<WebPickPayload>(payload).value();
  EXPECT_FALSE(read.session);
  EXPECT_EQ(read.title, "");
  EXPECT_TRUE(read.freezeOnPin);
  EXPECT_FALSE(read.preferCaptureFallback);
}

TEST(WebPickPayloadTests, malformedPayloadsFailWithThePathOfTheKey) {
  struct Case {
    const char* key;
    json value;  // null with remove set: the key is taken out
    bool remove;
    DecodingErrorKind kind;
    const char* path;
  };
  const Case cases[] = {
      {"url", nullptr, true, DecodingErrorKind::keyNotFound, ""},
      {"title", nullptr, false, DecodingErrorKind::valueNotFound, "title"},
      {"target", nullptr, true, DecodingErrorKind::keyNotFound, ""},
      {"freezeOnPin", 1, false, DecodingErrorKind::typeMismatch, "freezeOnPin"},
      {"preferCaptureFallback", "yes", false, DecodingErrorKind::typeMismatch, "preferCaptureFallback"},
      {"initialZoom", "1.5", false, DecodingErrorKind::typeMismatch, "initialZoom"},
      {"sourceTabID", 1.5, false, DecodingErrorKind::dataCorrupted, "sourceTabID"},
      {"screenOrigin", json::array({1, 2}), false, DecodingErrorKind::typeMismatch, "screenOrigin"},
      {"screenOrigin", json::parse(R"({"x": 1})"), false, DecodingErrorKind::keyNotFound, "screenOrigin"},
      {"target", json::parse(R"({"viewportSize": {"width": 1, "height": 1}})"), false, DecodingErrorKind::keyNotFound,
       "target"},
      {"session", json::parse(R"({"cookies": [], "sessionStorage": {}})"), false, DecodingErrorKind::keyNotFound,
       "session"},
      {"session",
       json::parse(R"({"cookies": [{"name": "a", "value": "v", "domain": "d", "path": "/", "isSecure": true}],
                      "localStorage": {}, "sessionStorage": {}})"),
       false, DecodingErrorKind::keyNotFound, "session.cookies[0]"},
  };
  for (const Case& c : cases) {
    json payload = minimalPayload();
    if (c.remove) {
      payload.erase(c.key);
    } else {
      payload[c.key] = c.value;
    }
    const auto read = decode<WebPickPayload>(payload);
    ASSERT_FALSE(read) << payload.dump();
    EXPECT_EQ(read.error().kind, c.kind) << payload.dump();
    EXPECT_EQ(read.error().codingPath.text(), c.path) << payload.dump();
  }
}

}  // namespace
}  // namespace zelvora
