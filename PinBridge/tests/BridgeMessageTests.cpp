#include "PinBridge/BridgeInboundMessage.hpp"
#include "PinBridge/BridgeOutboundMessage.hpp"
#include "PinBridge/SessionCollectionRequest.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <nlohmann/json.hpp>

namespace zelvora {
namespace {

using nlohmann::json;
using In = BridgeInboundMessage;
using Out = BridgeOutboundMessage;
using Kind = BridgeCodingError::Kind;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Result<In, BridgeCodingError> decodeIn(std::string_view text) { return In::decode(bytesOf(text)); }

const std::string sessionText =
    R"({"cookies":[{"name":"a","value":"b","domain":".x.test","path":"/","isSecure":true,"isHTTPOnly":false}],)"
    R"("localStorage":{"k":"v"},"sessionStorage":{"s":"t"}})";
const std::string pickText =
    R"({"url":"https://example.com/a","title":"A","profileID":"Default","target":{"viewportSize":{"width":1280,"height":720},)"
    R"("initialRectInViewport":{"x":1,"y":2,"width":30,"height":40}}})";
const std::string mirrorText = R"({"kind":"snapshot","mirrorID":"m-1","seq":3,"html":"<p>x</p>"})";

WebCookie cookie() { return WebCookie{"a", "b", ".x.test", "/", std::nullopt, true, false, std::nullopt}; }
WebSessionSnapshot session() { return WebSessionSnapshot{{cookie()}, {{"k", "v"}}, {{"s", "t"}}}; }
WebMirrorEvent mirrorEvent() {
  WebMirrorEvent event;
  event.kind = WebMirrorEvent::Kind::snapshot;
  event.mirrorID = "m-1";
  event.seq = 3;
  event.html = "<p>x</p>";
  return event;
}
WebMirrorInput inputOfKind(WebMirrorInput::Kind kind) {
  WebMirrorInput input;
  input.kind = kind;
  return input;
}
WebMirrorInput mirrorInput() {
  WebMirrorInput input = inputOfKind(WebMirrorInput::Kind::click);
  input.x = 1.5;
  input.y = 2;
  return input;
}
WebPickPayload pick() {
  WebPickPayload payload;
  payload.url = "https://example.com/a";
  payload.title = "A";
  payload.profileID = "Default";
  payload.target.viewportSize = Size{1280, 720};
  payload.target.initialRectInViewport = Rect{1, 2, 30, 40};
  return payload;
}

std::set<std::string> keysOf(const json& object) {
  std::set<std::string> keys;
  for (const auto& item : object.items()) keys.insert(item.key());
  return keys;
}

TEST(BridgeInboundMessage, DecodesEveryTypeWithItsDefaults) {
  struct Case {
    std::string text;
    In expected;
  };
  const Case cases[] = {
      {R"({"type":"hello"})", In{In::Hello{"0", std::nullopt, {}}}},
      {R"({"type":"hello","extensionVersion":"0.5.1","profileID":"Default","capabilities":["detachTab.confirm","nope","detachTab.confirm","collectSession.sourceTab"]})",
       In{In::Hello{"0.5.1", "Default", {BridgeCapability::confirmedDetach, BridgeCapability::tabScopedSession}}}},
      {R"({"type":"hello","launchApp":true,"futureKey":{"x":[1]}})", In{In::Hello{"0", std::nullopt, {}}}},
      {R"({"type":"hello","profileID":null})", In{In::Hello{"0", std::nullopt, {}}}},
      {R"({"type":"pinWebTarget","payload":)" + pickText + "}", In{In::PinWebTarget{pick()}}},
      {R"({"type":"pickCancelled"})", In{In::PickCancelled{}}},
      {R"({"type":"detachResult"})", In{In::DetachResult{}}},
      {R"({"type":"detachResult","tabID":7,"ok":true,"requestID":"R","reason":"sourceChanged","pageZoom":1.25,
          "window":{"left":10,"top":20,"width":800,"height":600},
          "anchorViewportRect":{"left":-1,"top":0.5,"width":0,"height":0}})",
       In{In::DetachResult{7, true, "R", BridgeRect{10, 20, 800, 600}, "sourceChanged", 1.25, BridgeRect{-1, 0.5, 0, 0}}}},
      {R"({"type":"detachResult","tabID":-3.0,"pageZoom":0})", In{In::DetachResult{-3, false, {}, {}, {}, 0.0, {}}}},
      {R"({"type":"detachSourceResult","requestID":""})", In{In::DetachSourceResult{"", false}}},
      {R"({"type":"sessionSnapshot","requestID":"R"})", In{In::SessionSnapshot{"R", std::nullopt}}},
      {R"({"type":"sessionSnapshot","requestID":"R","session":)" + sessionText + "}", In{In::SessionSnapshot{"R", session()}}},
      {R"({"type":"mirrorEvent","mirror":)" + mirrorText + "}", In{In::MirrorEvent{mirrorEvent()}}},
      {R"({"type":"pong"})", In{In::Pong{}}},
  };
  for (const auto& c : cases) {
    auto decoded = decodeIn(c.text);
    ASSERT_TRUE(decoded.has_value()) << c.text << ": " << decoded.error().description;
    EXPECT_EQ(*decoded, c.expected) << c.text;
  }
}

TEST(BridgeInboundMessage, RejectsTheWholeMessageOnAnyBadKey) {
  struct Case {
    std::string text;
    Kind kind;
    const char* description;  // checked only where the text is fixed
  };
  const Case cases[] = {
      {R"({"type":"pinWebTarget"})", Kind::corruptedData, "missing pinWebTarget payload"},
      {R"({"type":"detachSourceResult","ok":true})", Kind::corruptedData, "missing detachSourceResult requestID"},
      {R"({"type":"sessionSnapshot"})", Kind::corruptedData, "missing sessionSnapshot requestID"},
      {R"({"type":"mirrorEvent"})", Kind::corruptedData, "missing mirrorEvent payload"},
      {R"({"type":"hello","capabilities":["detachTab.confirm",3]})", Kind::typeMismatch, nullptr},
      {R"({"type":"hello","capabilities":"detachTab.confirm"})", Kind::typeMismatch, nullptr},
      {R"({"type":"pong","tabID":true})", Kind::typeMismatch, nullptr},
      {R"({"type":"pong","tabID":1.5})", Kind::typeMismatch, nullptr},
      {R"({"type":"pong","tabID":18446744073709551615})", Kind::typeMismatch, nullptr},
      {R"({"type":"pong","ok":1})", Kind::typeMismatch, nullptr},
      {R"({"type":"pong","pageZoom":"1"})", Kind::typeMismatch, nullptr},
      {R"({"type":"hello","extensionVersion":4})", Kind::typeMismatch, nullptr},
      {R"({"type":"detachResult","window":{"left":10,"top":20,"width":800}})", Kind::invalidValue, nullptr},
      {R"({"type":"pong","anchorViewportRect":[1,2,3,4]})", Kind::typeMismatch, nullptr},
      {R"({"type":"pong","session":{"cookies":[]}})", Kind::invalidValue, nullptr},
      {R"({"type":"pong","mirror":{"kind":"unknown","mirrorID":"m","seq":1}})", Kind::invalidValue, nullptr},
      {R"({"type":"pong","payload":[]})", Kind::invalidValue, nullptr},
      {R"({"type":"pong","payload":{"url":"u","title":"t","profileID":"p"}})", Kind::invalidValue, nullptr},
      {R"({"type":"Hello"})", Kind::unknownType, nullptr},
      {R"({"type":"ping"})", Kind::unknownType, nullptr},
      {R"({"type":7})", Kind::missingType, nullptr},
      {R"({"tabID":7})", Kind::missingType, nullptr},
      {R"(["type","hello"])", Kind::notAnObject, nullptr},
      {R"("hello")", Kind::notAnObject, nullptr},
      {"", Kind::invalidJSON, nullptr},
      {R"({"type":"hello")", Kind::invalidJSON, nullptr},
      {std::string(1000, '[') + std::string(1000, ']'), Kind::invalidJSON, nullptr},
  };
  for (const auto& c : cases) {
    auto decoded = decodeIn(c.text);
    ASSERT_FALSE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded.error().kind, c.kind) << c.text;
    if (c.description) {
      EXPECT_EQ(decoded.error().description, c.description);
    }
  }
}

TEST(BridgeInboundMessage, APayloadThatFailsItsOwnRulesFailsTheMessage) {
  // A session is decoded completely, wherever it sits: one bad cookie rejects the frame.
  const std::string badCookie =
      R"({"name":"a","value":7,"domain":".x.test","path":"/","isSecure":true,"isHTTPOnly":false})";
  const std::string badSession = R"({"cookies":[)" + badCookie + R"(],"localStorage":{},"sessionStorage":{}})";
  struct Case {
    std::string text;
    const char* type;
    const char* description;
  };
  const Case cases[] = {
      {R"({"type":"sessionSnapshot","requestID":"R","session":)" + badSession + "}", "sessionSnapshot",
       R"("session" does not decode: a value has the wrong JSON type)"},
      {R"({"type":"sessionSnapshot","requestID":"R","session":{"cookies":[],"localStorage":{}}})", "sessionSnapshot",
       R"("session" does not decode: a required key is missing)"},
      {R"({"type":"pinWebTarget","payload":)" + pickText.substr(0, pickText.size() - 1) + R"(,"session":)" + badSession +
           "}}",
       "pinWebTarget", R"("payload" does not decode: a value has the wrong JSON type)"},
      {R"({"type":"mirrorEvent","mirror":{"kind":"Snapshot","mirrorID":"m","seq":1}})", "mirrorEvent",
       R"("mirror" does not decode: a value is not allowed)"},
  };
  for (const auto& c : cases) {
    auto decoded = decodeIn(c.text);
    ASSERT_FALSE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded.error(), (BridgeCodingError{Kind::invalidValue, c.description, c.type})) << c.text;
  }
}

TEST(BridgeInboundMessage, ErrorsNameTheTypeButCarryNoValues) {
  // Each frame fails at a place where a careless error would quote cookies, storage or page data.
  const char* const frames[] = {
      R"({"type":"sessionSnapshot","requestID":7,"session":{"cookies":[{"value":"SECRET"}]}})",
      R"({"type":"sessionSnapshot","requestID":"R","session":{"cookies":[],"localStorage":{"SECRET":5},"sessionStorage":{}}})",
      R"({"type":"sessionSnapshot","requestID":"R","session":{"cookies":[{"name":"n","value":"v","domain":"d","path":"/",)"
      R"("isSecure":true,"isHTTPOnly":true,"expiresAt":"SECRET"}],"localStorage":{},"sessionStorage":{}}})",
      R"({"type":"mirrorEvent","mirror":{"kind":"SECRET","mirrorID":"m","seq":1}})",
      R"({"type":"mirrorEvent","mirror":{"kind":"patch","mirrorID":"m","seq":1,"patches":[{"mid":8765432.5,"html":"x"}]}})",
  };
  for (const char* frame : frames) {
    auto decoded = decodeIn(frame);
    ASSERT_FALSE(decoded.has_value()) << frame;
    EXPECT_TRUE(decoded.error().messageType.has_value()) << frame;
    EXPECT_EQ(decoded.error().description.find("SECRET"), std::string::npos) << decoded.error().description;
    EXPECT_EQ(decoded.error().description.find("8765432"), std::string::npos) << decoded.error().description;
  }
  auto unknown = decodeIn(R"({"type":"SECRET"})");
  EXPECT_EQ(unknown.error().messageType, std::nullopt);
  EXPECT_EQ(unknown.error().description.find("SECRET"), std::string::npos);
}

TEST(BridgeInboundMessage, APickPayloadTravelsWithExactlyItsOwnKeys) {
  WebPickPayload full = pick();
  full.screenOrigin = Point{100, -20.5};
  full.session = session();
  full.sourceTabID = 1234567890123;
  full.initialZoom = 0.75;
  full.preferCaptureFallback = true;
  full.mirrorID = "mirror-1";
  full.sourceDocumentID = "doc-1";
  full.sourcePageURL = "https://example.com/page";
  full.freezeOnPin = true;
  struct Case {
    WebPickPayload payload;
    std::set<std::string> keys;
  };
  const Case cases[] = {
      {pick(), {"url", "title", "profileID", "target", "preferCaptureFallback", "freezeOnPin"}},
      {full,
       {"url", "title", "profileID", "screenOrigin", "target", "session", "sourceTabID", "initialZoom",
        "preferCaptureFallback", "mirrorID", "sourceDocumentID", "sourcePageURL", "freezeOnPin"}},
  };
  for (const auto& c : cases) {
    const In message{In::PinWebTarget{c.payload}};
    auto bytes = message.encode();
    ASSERT_TRUE(bytes.has_value());
    const json record = json::parse(textOf(*bytes));
    EXPECT_EQ(keysOf(record), (std::set<std::string>{"type", "payload"}));
    EXPECT_EQ(keysOf(record["payload"]), c.keys);
    EXPECT_EQ(In::decode(*bytes), message) << textOf(*bytes);
  }
}

TEST(BridgeInboundMessage, EncodingAndDecodingAgain) {
  const In messages[] = {
      In{In::Hello{"1.0", "Profile 1", {BridgeCapability::verifiedDetach, BridgeCapability::confirmedDetach}}},
      In{In::Hello{"1.0", std::nullopt, {}}},
      In{In::PinWebTarget{pick()}},
      In{In::PickCancelled{}},
      In{In::DetachResult{9, true, "R", BridgeRect{1, 2, 3, 4}, "x", 2.0, BridgeRect{0, 0, 10, 10}}},
      In{In::DetachResult{}},
      In{In::DetachSourceResult{"R", true}},
      In{In::SessionSnapshot{"R", session()}},
      In{In::MirrorEvent{mirrorEvent()}},
      In{In::Pong{}},
  };
  for (const auto& message : messages) {
    auto bytes = message.encode();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(In::decode(*bytes), message) << textOf(*bytes);
  }
  auto hello = In{In::Hello{"1.0", std::nullopt, {BridgeCapability::verifiedDetach, BridgeCapability::confirmedDetach}}};
  EXPECT_EQ(textOf(hello.encode().value()),
            R"({"capabilities":["detachTab.confirm","detachTab.verifySource"],"extensionVersion":"1.0","type":"hello"})");
}

TEST(BridgeInboundMessage, ANegativeRectangleComesBackStandardised) {
  In message{In::DetachResult{1, true, {}, BridgeRect{100, 50, -40, -10}, {}, {}, {}}};
  auto decoded = In::decode(message.encode().value());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::get<In::DetachResult>(decoded->value).windowFrame, (BridgeRect{60, 40, 40, 10}));

  In notFinite{In::DetachResult{1, true, {}, {}, {}, std::nan(""), {}}};
  EXPECT_EQ(notFinite.encode().error().kind, Kind::notEncodable);
}

TEST(BridgeOutboundMessage, WritesCompactJSONWithOnlyTheKeysThatAreSet) {
  struct Case {
    Out message;
    const char* text;
  };
  const Case cases[] = {
      {Out{Out::Ping{}}, R"({"type":"ping"})"},
      {Out{Out::StartPick{}}, R"({"type":"startPick"})"},
      {Out{Out::CancelPick{}}, R"({"type":"cancelPick"})"},
      {Out{Out::DetachTab{5, {}, {}, {}, {}, {}}}, R"({"tabID":5,"type":"detachTab"})"},
      {Out{Out::DetachTab{5, "R", "D", "M", "#a > b", "https://x.test/p?q=1"}},
       R"({"mirrorID":"M","requestID":"R","selector":"#a > b","sourceDocumentID":"D","sourcePageURL":"https:\/\/x.test\/p?q=1","tabID":5,"type":"detachTab"})"},
      {Out{Out::ConfirmDetachSource{5, "R", {}, {}, {}}}, R"({"requestID":"R","tabID":5,"type":"confirmDetachSource"})"},
      {Out{Out::ConfirmDetachSource{5, "R", "D", "M", "u"}},
       R"({"mirrorID":"M","requestID":"R","sourceDocumentID":"D","sourcePageURL":"u","tabID":5,"type":"confirmDetachSource"})"},
      {Out{Out::CollectSession{"R", "https://é.test/", 4}},
       "{\"requestID\":\"R\",\"sourceTabID\":4,\"type\":\"collectSession\",\"url\":\"https:\\/\\/\xC3\xA9.test\\/\"}"},
      {Out{Out::MirrorResend{"M"}}, R"({"mirrorID":"M","type":"mirrorResend"})"},
      {Out{Out::MirrorStop{"M"}}, R"({"mirrorID":"M","type":"mirrorStop"})"},
      {Out{Out::MirrorInput{"M", 12, mirrorInput()}},
       R"({"input":{"kind":"click","x":1.5,"y":2.0},"mid":12,"mirrorID":"M","type":"mirrorInput"})"},
  };
  for (const auto& c : cases) {
    auto bytes = c.message.encode();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(textOf(*bytes), c.text);
    EXPECT_EQ(Out::decode(*bytes), c.message) << c.text;
  }
}

TEST(BridgeOutboundMessage, DecodesWithItsDefaultsAndErrors) {
  struct Case {
    const char* text;
    std::optional<Out> expected;
    const char* error;
  };
  const Case cases[] = {
      {R"({"type":"detachTab"})", Out{Out::DetachTab{0, {}, {}, {}, {}, {}}}, nullptr},
      {R"({"type":"collectSession"})", Out{Out::CollectSession{"", "", std::nullopt}}, nullptr},
      {R"({"type":"mirrorStop"})", Out{Out::MirrorStop{""}}, nullptr},
      {R"({"type":"mirrorInput","input":{"kind":"key"}})", Out{Out::MirrorInput{"", 0, inputOfKind(WebMirrorInput::Kind::key)}},
       nullptr},
      {R"({"type":"confirmDetachSource","tabID":1})", std::nullopt, "missing confirmDetachSource identity"},
      {R"({"type":"confirmDetachSource","requestID":"R"})", std::nullopt, "missing confirmDetachSource identity"},
      {R"({"type":"mirrorInput","mirrorID":"M"})", std::nullopt, "missing mirrorInput payload"},
      {R"({"type":"mirrorInput","mirrorID":"M","input":{"kind":"wheel"}})", std::nullopt,
       R"("input" does not decode: a value is not allowed)"},
      {R"({"type":"ping","input":{"kind":"click","button":"left"}})", std::nullopt,
       R"("input" does not decode: a value has the wrong JSON type)"},
      {R"({"type":"ping","url":5})", std::nullopt, nullptr},
      {R"({"type":"pong"})", std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    auto decoded = Out::decode(bytesOf(c.text));
    if (c.expected) {
      EXPECT_EQ(decoded, *c.expected) << c.text;
      continue;
    }
    ASSERT_FALSE(decoded.has_value()) << c.text;
    if (c.error) {
      EXPECT_EQ(decoded.error().description, c.error);
    }
  }
}

TEST(BridgeOutboundMessage, MirrorInputWithANumberThatIsNotFiniteIsNotSent) {
  WebMirrorInput input = inputOfKind(WebMirrorInput::Kind::scroll);
  input.scrollTop = std::nan("");
  const Out message{Out::MirrorInput{"M", 1, input}};
  EXPECT_EQ(message.encode().error().kind, Kind::notEncodable);
}

TEST(SessionCollectionRequest, FitsTheRequestAndTheAnswerToThePeer) {
  SessionCollectionRequest plain("R", "https://x.test/", 42, {BridgeCapability::confirmedDetach});
  EXPECT_FALSE(plain.peerScopesToTab());
  EXPECT_EQ(textOf(plain.message().encode().value()),
            R"({"requestID":"R","type":"collectSession","url":"https:\/\/x.test\/"})");
  EXPECT_EQ(plain.accept(session()), (WebSessionSnapshot{{cookie()}, {}, {}}));
  EXPECT_EQ(plain.accept(std::nullopt), std::nullopt);

  SessionCollectionRequest scoped("R", "u", 42, {BridgeCapability::tabScopedSession});
  EXPECT_TRUE(scoped.peerScopesToTab());
  EXPECT_EQ(std::get<Out::CollectSession>(scoped.message().value).sourceTabID, 42);
  EXPECT_EQ(scoped.accept(session()), session());
  SessionCollectionRequest scopedWithoutTab("R", "u", std::nullopt, {BridgeCapability::tabScopedSession});
  EXPECT_TRUE(scopedWithoutTab.peerScopesToTab());
}

TEST(BridgeCapability, RawValuesReadBackExactly) {
  for (auto capability : allBridgeCapabilities) EXPECT_EQ(bridgeCapability(rawValue(capability)), capability);
  EXPECT_EQ(bridgeCapability("DETACHTAB.CONFIRM"), std::nullopt);
  EXPECT_EQ(detachRefusal("sourceChanged"), DetachRefusal::sourceChanged);
  EXPECT_EQ(detachRefusal("other"), std::nullopt);
}

}  // namespace
}  // namespace zelvora
