#include "PinCore/PinSpec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PinCore/Coding/Document.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const PinID kPinID(*Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E"));

json capturePinDocument() {
  return json::parse(R"({
    "version": 2,
    "id": {"rawValue": "0F8FAD5B-D9CB-469F-A165-70867728950E"},
    "createdAt": 700000000.5,
    "title": "Build status",
    "display": {"origin": [100, 700], "zoom": 1, "opacity": 0.85, "keepOnTop": true, "clickThrough": false},
    "content": {"kind": "capture", "capture": {
      "source": {"appName": "Terminal", "windowSize": [800, 600]},
      "target": {"window": {}},
      "autoHideSource": true, "refresh": "live", "alert": {"onSettle": {"seconds": 30}}, "followsContent": false}}
  })");
}

json webPinObject() {
  return json::parse(R"({"url": "https://example.com", "profileID": "Default",
      "target": {"viewportSize": {"width": 800, "height": 600},
                 "initialRectInViewport": {"x": 0, "y": 0, "width": 10, "height": 10}}})");
}

PinSpec capturePin() {
  return PinSpec(kPinID, Date{700000000.5}, "Build status",
                 SourceIdentity{std::nullopt, "Terminal", std::nullopt, Size{800, 600}, std::nullopt},
                 TargetSpec::fixedRegion(Rect(10, 10, 300, 200)), DisplaySpec(Point{100, 700}, 1.0, Opacity::full, true),
                 false);
}

TEST(PinSpecTests, clampZoomHoldsTheRangeAndFallsBackForNonFiniteValues) {
  const std::pair<double, double> cases[] = {{0.2, 0.2}, {0.1, 0.2},     {-3, 0.2},  {1.5, 1.5},   {7, 1.5},
                                             {0.75, 0.75}, {kInfinity, 1}, {-kInfinity, 1}, {kNaN, 1}};
  for (const auto& [input, expected] : cases) EXPECT_EQ(DisplaySpec::clampZoom(input), expected) << input;
}

TEST(PinSpecTests, zoomedRoundsToThreeDecimalsThenClamps) {
  struct Case {
    double zoom;
    double change;
    double expected;
  };
  const Case cases[] = {
      {1.0, 0.1, 1.1},        {1.45, 0.1, 1.5},       {0.25, -0.1, 0.2}, {1.0, kInfinity, 1.0},
      {1.0, kNaN, 1.0},       {0.3, 0.0005, 0.301},   {1.0, 1e308, 1.5}, {1.0, -1e308, 0.2},
  };
  for (const Case& test : cases) {
    const DisplaySpec display(Point{}, test.zoom, Opacity::full, true);
    EXPECT_DOUBLE_EQ(display.zoomed(test.change), test.expected) << test.zoom << " by " << test.change;
    EXPECT_EQ(display.zoom(), test.zoom);
  }
}

TEST(PinSpecTests, theZoomIsAlwaysClampedWhileANonFiniteOriginIsKeptAndFailsTheWrite) {
  DisplaySpec display(Point{40, 50}, kNaN, Opacity::high, false);
  EXPECT_EQ(display.zoom(), 1.0);
  display.setZoom(kInfinity);
  EXPECT_EQ(display.zoom(), 1.0);
  display.setZoom(display.zoomed(kNaN));
  EXPECT_TRUE(encode(display));

  // The origin is what the caller gave; the write then fails as for any number JSON cannot hold.
  struct Case {
    const char* name;
    Point origin;
    const char* failingPath;
  };
  const Case cases[] = {
      {"not a number", Point{kNaN, 60}, "origin[0]"},
      {"infinite", Point{40, -kInfinity}, "origin[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplaySpec built(c.origin, 1.0, Opacity::full, true);
    DisplaySpec set(Point{40, 50}, 1.0, Opacity::full, true);
    set.setOrigin(c.origin);
    for (const DisplaySpec& spec : {built, set}) {
      EXPECT_EQ(std::isnan(spec.origin().x), std::isnan(c.origin.x));
      EXPECT_EQ(spec.origin().y, c.origin.y);
      const auto written = encode(spec);
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error().kind, EncodingErrorKind::invalidValue);
      EXPECT_EQ(written.error().codingPath.text(), c.failingPath);
    }
  }
}

TEST(PinSpecTests, displayReadsItsDefaultsAndClampsItsZoom) {
  const DisplaySpec read = decodeText<DisplaySpec>(R"({"origin": [1, 2], "zoom": 3, "opacity": 1, "keepOnTop": true})").value();
  EXPECT_FALSE(read.clickThrough);
  EXPECT_EQ(read.zoom(), 1.5);
  EXPECT_FALSE(decodeText<DisplaySpec>(R"({"origin": [1, 2], "zoom": 1, "opacity": 1, "keepOnTop": true,
      "clickThrough": null})")->clickThrough);
  EXPECT_EQ(decodeText<DisplaySpec>(R"({"origin": [1, 2], "zoom": 0.05, "opacity": 1, "keepOnTop": true})")->zoom(), 0.2);
}

TEST(PinSpecTests, opacityIsOneOfFourExactLevels) {
  for (Opacity opacity : kAllOpacities) {
    const DisplaySpec display(Point{1, 2}, 1.0, opacity, false);
    EXPECT_EQ(decode<DisplaySpec>(encode(display).value()).value(), display) << rawValue(opacity);
  }
  for (const char* opacity : {"0.6", "0", "0.851", "\"high\""}) {
    const std::string text =
        std::string(R"({"origin": [1, 2], "zoom": 1, "keepOnTop": true, "opacity": )") + opacity + "}";
    const auto result = decodeText<DisplaySpec>(text);
    ASSERT_FALSE(result) << opacity;
    EXPECT_EQ(result.error().codingPath.text(), "opacity") << opacity;
  }
  EXPECT_EQ(decodeText<DisplaySpec>(R"({"origin": [1, 2], "zoom": 1, "keepOnTop": true, "opacity": 0.6})").error().kind,
            DecodingErrorKind::dataCorrupted);
}

TEST(PinSpecTests, captureSettingsDefaultWhenMissingOrNull) {
  json document = capturePinDocument();
  json& capture = document["content"]["capture"];
  for (const char* key : {"autoHideSource", "refresh", "alert", "followsContent"}) capture.erase(key);
  json withNulls = capturePinDocument();
  for (const char* key : {"autoHideSource", "refresh", "alert", "followsContent"}) {
    withNulls["content"]["capture"][key] = nullptr;
  }
  for (const json& stored : {document, withNulls}) {
    const PinSpec pin = decode<PinSpec>(stored).value();
    ASSERT_NE(pin.capture(), nullptr);
    EXPECT_FALSE(pin.capture()->autoHideSource);
    EXPECT_EQ(pin.capture()->refresh, RefreshMode::periodic);
    EXPECT_EQ(pin.capture()->alert, ChangeAlert::off());
    EXPECT_FALSE(pin.capture()->followsContent);
  }
  json mistyped = capturePinDocument();
  mistyped["content"]["capture"]["autoHideSource"] = "yes";
  EXPECT_EQ(decode<PinSpec>(mistyped).error().codingPath.text(), "content.capture.autoHideSource");
}

TEST(PinSpecTests, contentKindChoosesThePayloadKey) {
  json both = capturePinDocument();
  both["content"]["web"] = webPinObject();
  EXPECT_NE(decode<PinSpec>(both).value().capture(), nullptr);

  json webKindCapturePayload = capturePinDocument();
  webKindCapturePayload["content"]["kind"] = "web";
  EXPECT_EQ(decode<PinSpec>(webKindCapturePayload).error().kind, DecodingErrorKind::keyNotFound);

  json unknownKind = capturePinDocument();
  unknownKind["content"]["kind"] = "video";
  const auto unknown = decode<PinSpec>(unknownKind);
  EXPECT_EQ(unknown.error().kind, DecodingErrorKind::dataCorrupted);
  EXPECT_EQ(unknown.error().codingPath.text(), "content.kind");

  json noKind = capturePinDocument();
  noKind["content"].erase("kind");
  EXPECT_EQ(decode<PinSpec>(noKind).error().kind, DecodingErrorKind::keyNotFound);
}

TEST(PinSpecTests, requiredPinKeysFailWhenMissing) {
  for (const char* key : {"version", "id", "createdAt", "title", "display", "content"}) {
    json document = capturePinDocument();
    document.erase(key);
    EXPECT_EQ(decode<PinSpec>(document).error().kind, DecodingErrorKind::keyNotFound) << key;
  }
  json source = capturePinDocument();
  source["content"]["capture"].erase("source");
  EXPECT_FALSE(decode<PinSpec>(source));
}

TEST(PinSpecTests, aPinInNoDeckAndNotFrozenWritesNeitherKeyAndRoundTrips) {
  const PinSpec pin = capturePin();
  const json written = encode(pin).value();
  EXPECT_FALSE(written.contains("deckID"));
  EXPECT_FALSE(written.contains("frozen"));
  EXPECT_EQ(decode<PinSpec>(written).value(), pin);

  json withNulls = written;
  withNulls["deckID"] = nullptr;
  withNulls["frozen"] = nullptr;
  EXPECT_EQ(decode<PinSpec>(withNulls).value(), pin);
}

TEST(PinSpecTests, deckAndFrozenSnapshotRoundTrip) {
  PinSpec pin = capturePin();
  pin.deckID = PinDeckID(*Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
  pin.frozen = FrozenSnapshot{Size{300, 200}, Date{-1.5}};
  const json written = encode(pin).value();
  EXPECT_EQ(written["deckID"], json::parse(R"({"rawValue": "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"})"));
  EXPECT_EQ(written["frozen"], json::parse(R"({"contentSize": [300, 200], "frozenAt": -1.5})"));
  EXPECT_TRUE(decode<PinSpec>(written)->isFrozen());
  EXPECT_EQ(decode<PinSpec>(written).value(), pin);
  json partial = written;
  partial["frozen"].erase("frozenAt");
  EXPECT_FALSE(decode<PinSpec>(partial));
}

TEST(PinSpecTests, editsReachOnlyTheMatchingKindOfContent) {
  PinSpec capture = capturePin();
  const PinSpec captureBefore = capture;
  bool ran = false;
  capture.updateWeb([&](WebPinSpec& web) {
    ran = true;
    web.isolateSession = true;
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(capture, captureBefore);
  capture.updateCapture([](CaptureSpec& spec) { spec.refresh = RefreshMode::live; });
  EXPECT_EQ(capture.capture()->refresh, RefreshMode::live);

  PinSpec web(kPinID, Date{0}, "Page", DisplaySpec(Point{}, 1.0, Opacity::full, true),
              decode<WebPinSpec>(webPinObject()).value());
  const PinSpec webBefore = web;
  web.updateCapture([&](CaptureSpec&) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(web, webBefore);
  EXPECT_TRUE(web.isWebInteractive());
  EXPECT_EQ(web.capture(), nullptr);
  web.updateWeb([](WebPinSpec& spec) { spec.preferDirectLoad = true; });
  EXPECT_TRUE(web.webPin()->preferDirectLoad);
}

TEST(PinSpecTests, capturePinsStartPeriodicWithoutAlerts) {
  const PinSpec pin = capturePin();
  EXPECT_EQ(pin.version, 2);
  EXPECT_EQ(pin.capture()->refresh, RefreshMode::periodic);
  EXPECT_EQ(pin.capture()->alert, ChangeAlert::off());
  EXPECT_FALSE(pin.capture()->followsContent);
  EXPECT_TRUE(pin.capture()->canFollowContent());
  EXPECT_FALSE(pin.deckID || pin.isFrozen() || pin.isWebInteractive());
}

}  // namespace
}  // namespace zelvora
