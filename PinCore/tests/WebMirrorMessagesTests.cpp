#include "PinCore/WebMirrorMessages.hpp"

#include <gtest/gtest.h>

#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

TEST(WebMirrorEventTests, minimalEventWritesBackExactlyItsThreeKeys) {
  const json minimal = json::parse(R"({"kind": "popup", "mirrorID": "m-1", "seq": 7, "unknown": [1]})");
  const WebMirrorEvent event = decode<WebMirrorEvent>(minimal).value();
  EXPECT_EQ(event.kind, WebMirrorEvent::Kind::popup);
  EXPECT_EQ(event.seq, 7);
  EXPECT_FALSE(event.html || event.patches || event.scrolls || event.baseURL || event.sentAt || event.reason);
  EXPECT_EQ(encode(event).value(), json::parse(R"({"kind": "popup", "mirrorID": "m-1", "seq": 7})"));
}

TEST(WebMirrorEventTests, fullEventRoundTrips) {
  WebMirrorEvent event;
  event.kind = WebMirrorEvent::Kind::snapshot;
  event.mirrorID = "m-2";
  event.seq = 1;
  event.html = "<html><body>hi</body></html>";
  event.patches = std::vector<WebMirrorEvent::Patch>{{3, "<p>a</p>"}, {9, ""}};
  event.scrolls = std::vector<WebMirrorEvent::ScrollPosition>{{1, 20.5, 0, true}, {4, 0, 3, std::nullopt}};
  event.baseURL = "https://example.com/a/";
  event.sentAt = 1700000000.25;
  event.reason = "navigated";
  const json written = encode(event).value();
  EXPECT_EQ(written["scrolls"][1], json::parse(R"({"mid": 4, "scrollTop": 0, "scrollLeft": 3})"));
  EXPECT_EQ(decode<WebMirrorEvent>(written).value(), event);
}

TEST(WebMirrorEventTests, scrollPositionKeepsAnExplicitFalsePage) {
  const auto position = decodeText<WebMirrorEvent::ScrollPosition>(
      R"({"mid": 1, "scrollTop": 2, "scrollLeft": 3, "page": false})");
  ASSERT_TRUE(position);
  EXPECT_EQ(position->page, false);
  EXPECT_EQ(encode(*position).value()["page"], false);
}

TEST(WebMirrorEventTests, malformedEventsFail) {
  struct Case {
    const char* text;
    DecodingErrorKind kind;
    const char* path;
  };
  const Case cases[] = {
      {R"({"kind": "Snapshot", "mirrorID": "m", "seq": 1})", DecodingErrorKind::dataCorrupted, "kind"},
      {R"({"kind": "frame", "mirrorID": "m", "seq": 1})", DecodingErrorKind::dataCorrupted, "kind"},
      {R"({"kind": 1, "mirrorID": "m", "seq": 1})", DecodingErrorKind::typeMismatch, "kind"},
      {R"({"kind": "patch", "seq": 1})", DecodingErrorKind::keyNotFound, ""},
      {R"({"kind": "patch", "mirrorID": "m", "seq": null})", DecodingErrorKind::valueNotFound, "seq"},
      {R"({"kind": "patch", "mirrorID": "m", "seq": "1"})", DecodingErrorKind::typeMismatch, "seq"},
      {R"({"kind": "patch", "mirrorID": "m", "seq": 1, "patches": [{"mid": 1}]})", DecodingErrorKind::keyNotFound,
       "patches[0]"},
      {R"({"kind": "scroll", "mirrorID": "m", "seq": 1, "scrolls": {}})", DecodingErrorKind::typeMismatch, "scrolls"},
      {R"({"kind": "scroll", "mirrorID": "m", "seq": 1,
           "scrolls": [{"mid": 1, "scrollTop": 0, "scrollLeft": 0, "page": 1}]})",
       DecodingErrorKind::typeMismatch, "scrolls[0].page"},
  };
  for (const Case& c : cases) {
    const auto read = decodeText<WebMirrorEvent>(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().kind, c.kind) << c.text;
    EXPECT_EQ(read.error().codingPath.text(), c.path) << c.text;
  }
}

TEST(WebMirrorEventTests, extensionDisconnectedEventCarriesOnlyItsReason) {
  EXPECT_EQ(encode(WebMirrorEvent::extensionDisconnected("m-3")).value(),
            json::parse(R"({"kind": "detached", "mirrorID": "m-3", "seq": 0, "reason": "extensionDisconnected"})"));  // layering: allowed (mirror event kind)
}

TEST(WebMirrorInputTests, keyInputRoundTripsUnchanged) {
  const json key = json::parse(R"({"kind": "key", "key": "Enter", "code": "Enter"})");
  const WebMirrorInput input = decode<WebMirrorInput>(key).value();
  EXPECT_EQ(input.kind, WebMirrorInput::Kind::key);
  EXPECT_EQ(encode(input).value(), key);
}

TEST(WebMirrorInputTests, everyFieldRoundTripsAndUnknownKeysAreDropped) {
  const json full = json::parse(R"({"kind": "change", "x": 1.5, "y": 2, "button": 0, "altKey": false,
      "ctrlKey": true, "metaKey": false, "shiftKey": true, "value": "b", "selectedValues": ["a", "b"],
      "scrollTop": 10, "scrollLeft": 0, "page": true, "key": "a", "code": "KeyA"})");
  json withExtra = full;
  withExtra["secretField"] = "dropped";
  EXPECT_EQ(encode(decode<WebMirrorInput>(withExtra).value()).value(), full);
}

TEST(WebMirrorInputTests, malformedInputsFail) {
  for (const char* text : {R"({"x": 1})", R"({"kind": "tap"})", R"({"kind": "click", "button": 1.5})",
                           R"({"kind": "change", "selectedValues": ["a", 2]})", R"({"kind": "click", "x": "1"})"}) {
    EXPECT_FALSE(decodeText<WebMirrorInput>(text)) << text;
  }
}

TEST(WebMirrorInputTests, anInputHoldingANonFiniteNumberCannotBeWritten) {
  WebMirrorInput input;
  input.x = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(encode(input));
}

}  // namespace
}  // namespace zelvora
