// Every text of the shared model's values compares by canonical equivalence: a value that differs
// from another only in how an accented letter is encoded (precomposed or with a combining mark)
// is the same value, and one that differs in a letter is not.
#include <gtest/gtest.h>

#include <functional>

#include "PinCore/ChromeExtensionStatus.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/WebPickPayload.hpp"
#include "PinCore/WebSessionSnapshot.hpp"

namespace zelvora {
namespace {

const std::string kComposed = "caf\u00E9";     // é as one code point
const std::string kDecomposed = "cafe\u0301";  // e followed by a combining acute accent
const std::string kOther = "cafe";

// Two values alike but for one text, which holds `left` in one and `right` in the other.
using CompareWithText = std::function<bool(const std::string& left, const std::string& right)>;

template <class Value, class SetText>
CompareWithText comparing(Value base, SetText setText) {
  return [base, setText](const std::string& left, const std::string& right) {
    Value a = base;
    Value b = base;
    setText(a, left);
    setText(b, right);
    return a == b;
  };
}

TEST(CanonicalEquality, EveryTextOfTheWireAndDeckValuesComparesByCanonicalEquivalence) {
  const PinDeck deck{PinDeckID(*Uuid::parse("0B5E7C2A-9D41-4F3B-8E6A-1C2D3E4F5A6B")), std::nullopt, DeckMode::pinned(),
                     std::nullopt, std::nullopt, Date{0}};
  const WebCookie cookie{.name = "n", .value = "v", .domain = ".example.com", .path = "/", .expiresAt = 1,
                         .isSecure = true, .isHTTPOnly = false, .sameSite = "Lax"};
  const WebSessionSnapshot session{.cookies = {cookie}, .localStorage = {{"k", "v"}}, .sessionStorage = {}};
  const WebMirrorEvent event{.kind = WebMirrorEvent::Kind::patch, .mirrorID = "m", .seq = 2, .html = "<p>",
                             .patches = std::vector<WebMirrorEvent::Patch>{{1, "<b>"}}, .scrolls = std::nullopt,
                             .baseURL = "https://example.com/", .sentAt = std::nullopt, .reason = "r"};
  WebMirrorInput input;
  input.kind = WebMirrorInput::Kind::change;
  input.value = "v";
  input.selectedValues = std::vector<std::string>{"a", "b"};
  input.key = "k";
  input.code = "c";
  WebPickPayload pick;
  pick.url = "https://example.com/";
  pick.title = "t";
  pick.profileID = "Default";
  pick.session = session;
  pick.mirrorID = "m";
  pick.sourceDocumentID = "d";
  pick.sourcePageURL = "https://example.com/p";
  const ChromeProfileConfig profile{.directory = "Default", .displayName = "Me", .avatarColorARGB = std::nullopt,
                                    .extensionState = ChromeProfileExtensionState::enabled("abc")};
  const ChromeConnectedExtension connected{.extensionVersion = "1.0", .profileID = "Default"};

  const std::vector<std::pair<const char*, CompareWithText>> cases = {
      {"PinDeck.name", comparing(deck, [](PinDeck& v, const std::string& t) { v.name = t; })},
      {"WebCookie.name", comparing(cookie, [](WebCookie& v, const std::string& t) { v.name = t; })},
      {"WebCookie.value", comparing(cookie, [](WebCookie& v, const std::string& t) { v.value = t; })},
      {"WebCookie.domain", comparing(cookie, [](WebCookie& v, const std::string& t) { v.domain = t; })},
      {"WebCookie.path", comparing(cookie, [](WebCookie& v, const std::string& t) { v.path = t; })},
      {"WebCookie.sameSite", comparing(cookie, [](WebCookie& v, const std::string& t) { v.sameSite = t; })},
      {"session cookie", comparing(session, [](WebSessionSnapshot& v, const std::string& t) { v.cookies[0].value = t; })},
      {"local storage key", comparing(session, [](WebSessionSnapshot& v, const std::string& t) { v.localStorage[t] = "x"; })},
      {"local storage value", comparing(session, [](WebSessionSnapshot& v, const std::string& t) { v.localStorage["k"] = t; })},
      {"session storage key", comparing(session, [](WebSessionSnapshot& v, const std::string& t) { v.sessionStorage[t] = "x"; })},
      {"session storage value", comparing(session, [](WebSessionSnapshot& v, const std::string& t) { v.sessionStorage["s"] = t; })},
      {"WebMirrorEvent.mirrorID", comparing(event, [](WebMirrorEvent& v, const std::string& t) { v.mirrorID = t; })},
      {"WebMirrorEvent.html", comparing(event, [](WebMirrorEvent& v, const std::string& t) { v.html = t; })},
      {"WebMirrorEvent patch html", comparing(event, [](WebMirrorEvent& v, const std::string& t) { (*v.patches)[0].html = t; })},
      {"WebMirrorEvent.baseURL", comparing(event, [](WebMirrorEvent& v, const std::string& t) { v.baseURL = t; })},
      {"WebMirrorEvent.reason", comparing(event, [](WebMirrorEvent& v, const std::string& t) { v.reason = t; })},
      {"WebMirrorInput.value", comparing(input, [](WebMirrorInput& v, const std::string& t) { v.value = t; })},
      {"WebMirrorInput.selectedValues", comparing(input, [](WebMirrorInput& v, const std::string& t) { (*v.selectedValues)[1] = t; })},
      {"WebMirrorInput.key", comparing(input, [](WebMirrorInput& v, const std::string& t) { v.key = t; })},
      {"WebMirrorInput.code", comparing(input, [](WebMirrorInput& v, const std::string& t) { v.code = t; })},
      {"WebPickPayload.url", comparing(pick, [](WebPickPayload& v, const std::string& t) { v.url = t; })},
      {"WebPickPayload.title", comparing(pick, [](WebPickPayload& v, const std::string& t) { v.title = t; })},
      {"WebPickPayload.profileID", comparing(pick, [](WebPickPayload& v, const std::string& t) { v.profileID = t; })},
      {"WebPickPayload session", comparing(pick, [](WebPickPayload& v, const std::string& t) { v.session->localStorage["k"] = t; })},
      {"WebPickPayload.mirrorID", comparing(pick, [](WebPickPayload& v, const std::string& t) { v.mirrorID = t; })},
      {"WebPickPayload.sourceDocumentID", comparing(pick, [](WebPickPayload& v, const std::string& t) { v.sourceDocumentID = t; })},
      {"WebPickPayload.sourcePageURL", comparing(pick, [](WebPickPayload& v, const std::string& t) { v.sourcePageURL = t; })},
      {"ChromeProfileConfig.directory", comparing(profile, [](ChromeProfileConfig& v, const std::string& t) { v.directory = t; })},
      {"ChromeProfileConfig.displayName", comparing(profile, [](ChromeProfileConfig& v, const std::string& t) { v.displayName = t; })},
      {"extension id", comparing(profile, [](ChromeProfileConfig& v, const std::string& t) {
         v.extensionState = ChromeProfileExtensionState::disabled(t);
       })},
      {"ChromeConnectedExtension.extensionVersion",
       comparing(connected, [](ChromeConnectedExtension& v, const std::string& t) { v.extensionVersion = t; })},
      {"ChromeConnectedExtension.profileID",
       comparing(connected, [](ChromeConnectedExtension& v, const std::string& t) { v.profileID = t; })},
      {"snapshot of connected extensions", comparing(ChromeExtensionSnapshot{}, [](ChromeExtensionSnapshot& v, const std::string& t) {
         v.connectedExtensions = {ChromeConnectedExtension{.extensionVersion = std::nullopt, .profileID = t}};
       })},
  };
  for (const auto& [name, equalWith] : cases) {
    EXPECT_TRUE(equalWith(kComposed, kDecomposed)) << name;
    EXPECT_FALSE(equalWith(kComposed, kOther)) << name;
  }
}

TEST(CanonicalEquality, StorageMapsWithTheSameKeyWrittenTwoWaysEqualNoMapOfTheirSize) {
  const std::map<std::string, std::string> both{{kComposed, "1"}, {kDecomposed, "2"}};
  const std::map<std::string, std::string> two{{kComposed, "1"}, {"other", "2"}};
  WebSessionSnapshot left{.cookies = {}, .localStorage = both, .sessionStorage = {}};
  WebSessionSnapshot right{.cookies = {}, .localStorage = two, .sessionStorage = {}};
  EXPECT_NE(left, right);
  EXPECT_EQ(left, left);
}

}  // namespace
}  // namespace zelvora
