#include "PinCore/PinSpecMigration.hpp"

#include <gtest/gtest.h>

#include "PinCore/Coding/Document.hpp"
#include "PinCore/PinSpec.hpp"

namespace zelvora {
namespace {

using nlohmann::json;

json v1CapturePin() {
  return json::parse(R"({
    "version": 1,
    "id": {"rawValue": "0F8FAD5B-D9CB-469F-A165-70867728950E"},
    "createdAt": 600000000,
    "title": "Inbox",
    "display": {"origin": [10, 20], "zoom": 1, "opacity": 1, "keepOnTop": true},
    "source": {"bundleID": "com.example.mail", "appName": "Mail", "windowSize": [1200, 800]},
    "target": {"fixedRegion": {"_0": [[0, 0], [300, 200]]}},
    "autoHideSource": true,
    "refresh": "live",
    "alert": {"onChange": {}},
    "followsContent": true,
    "deckID": {"rawValue": "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"},
    "frozen": {"contentSize": [300, 200], "frozenAt": 5}
  })");
}

json v1WebPin() {
  return json::parse(R"({
    "id": {"rawValue": "0F8FAD5B-D9CB-469F-A165-70867728950E"},
    "createdAt": 600000000,
    "title": "Report",
    "display": {"origin": [10, 20], "zoom": 1, "opacity": 1, "keepOnTop": true},
    "source": {"bundleID": "com.example.browser", "appName": "Browser", "windowSize": [1200, 800]},
    "webPin": {"url": "https://example.com", "profileID": "Default", "browserName": "Old name",
               "target": {"viewportSize": {"width": 800, "height": 600},
                          "initialRectInViewport": {"x": 0, "y": 0, "width": 10, "height": 10}}}
  })");
}

TEST(PinSpecMigrationTests, currentDocumentsPassUnchangedAndUnknownVersionsAreRejected) {
  const json unreadable = json::parse(R"({"version": 2, "anything": [1, 2]})");
  EXPECT_EQ(PinSpecMigration::migrate(unreadable), unreadable);
  const json fractionWritten = json::parse(R"({"version": 2.0, "title": "x"})");
  EXPECT_EQ(PinSpecMigration::migrate(fractionWritten), fractionWritten);
  for (const char* version : {"0", "3", "-1", "1e3"}) {
    EXPECT_EQ(PinSpecMigration::migrate(json::parse(std::string(R"({"version": )") + version + "}")), std::nullopt)
        << version;
  }
  EXPECT_EQ(PinSpecMigration::migrate(json::array()), std::nullopt);
}

TEST(PinSpecMigrationTests, versionsThatAreNoWholeNumberMigrateAsFirstGeneration) {
  for (const char* version : {R"("2")", "null", "1.5", "[2]", R"({"major": 2})", "true"}) {
    json old = v1CapturePin();
    old["version"] = json::parse(version);
    EXPECT_EQ(PinSpecMigration::migrate(old), PinSpecMigration::v1ToV2(old)) << version;
  }
  json missing = v1CapturePin();
  missing.erase("version");
  EXPECT_EQ(PinSpecMigration::migrate(missing), PinSpecMigration::v1ToV2(missing));

  // "2" as text without a top-level source and target: rebuilt, and then unreadable.
  const json textVersion = json::parse(R"({"version": "2", "id": {"rawValue": "0F8FAD5B-D9CB-469F-A165-70867728950E"},
      "createdAt": 1, "title": "t", "display": {"origin": [0, 0], "zoom": 1, "opacity": 1, "keepOnTop": true},
      "content": {"kind": "capture", "capture": {"source": {"appName": "a", "windowSize": [1, 1]},
                                                  "target": {"window": {}}}}})");
  const auto migrated = PinSpecMigration::migrate(textVersion);
  ASSERT_TRUE(migrated);
  EXPECT_EQ((*migrated)["content"], json::parse(R"({"kind": "capture", "capture": {"autoHideSource": false}})"));
  EXPECT_FALSE(decode<PinSpec>(*migrated));
}

TEST(PinSpecMigrationTests, firstGenerationCapturePinBecomesTheCurrentDocument) {
  const json migrated = *PinSpecMigration::migrate(v1CapturePin());
  EXPECT_EQ(migrated, json::parse(R"({
    "version": 2,
    "id": {"rawValue": "0F8FAD5B-D9CB-469F-A165-70867728950E"},
    "createdAt": 600000000,
    "title": "Inbox",
    "display": {"origin": [10, 20], "zoom": 1, "opacity": 1, "keepOnTop": true},
    "content": {"kind": "capture", "capture": {
      "source": {"bundleID": "com.example.mail", "appName": "Mail", "windowSize": [1200, 800]},
      "target": {"fixedRegion": {"_0": [[0, 0], [300, 200]]}},
      "autoHideSource": true}}
  })"));
  const PinSpec pin = decode<PinSpec>(migrated).value();
  EXPECT_TRUE(pin.capture()->autoHideSource);
  EXPECT_EQ(pin.capture()->refresh, RefreshMode::periodic);
  EXPECT_EQ(pin.capture()->alert, ChangeAlert::off());
  EXPECT_FALSE(pin.capture()->followsContent);
  EXPECT_FALSE(pin.display.clickThrough);
  EXPECT_FALSE(pin.deckID || pin.frozen);
}

TEST(PinSpecMigrationTests, autoHideSourceIsFalseUnlessATruthValue) {
  for (const char* value : {R"("true")", "1", "null"}) {
    json old = v1CapturePin();
    old["autoHideSource"] = json::parse(value);
    EXPECT_EQ(PinSpecMigration::v1ToV2(old)["content"]["capture"]["autoHideSource"], false) << value;
  }
  json missing = v1CapturePin();
  missing.erase("autoHideSource");
  EXPECT_EQ(PinSpecMigration::v1ToV2(missing)["content"]["capture"]["autoHideSource"], false);
}

TEST(PinSpecMigrationTests, firstGenerationWebPinTakesItsBrowserFromTheSource) {
  const json migrated = *PinSpecMigration::migrate(v1WebPin());
  EXPECT_EQ(migrated["content"]["kind"], "web");
  EXPECT_FALSE(migrated["content"].contains("capture"));
  const json& web = migrated["content"]["web"];
  EXPECT_EQ(web["browserBundleID"], "com.example.browser");
  EXPECT_EQ(web["browserName"], "Browser");
  const PinSpec pin = decode<PinSpec>(migrated).value();
  EXPECT_EQ(pin.webPin()->browserName, "Browser");

  json withoutAppName = v1WebPin();
  withoutAppName["source"].erase("appName");
  const json removed = PinSpecMigration::v1ToV2(withoutAppName)["content"]["web"];
  EXPECT_EQ(removed["browserBundleID"], "com.example.browser");
  EXPECT_FALSE(removed.contains("browserName"));

  json withoutBundle = v1WebPin();
  withoutBundle["source"].erase("bundleID");
  EXPECT_FALSE(PinSpecMigration::v1ToV2(withoutBundle)["content"]["web"].contains("browserBundleID"));
}

TEST(PinSpecMigrationTests, aWebPartThatNamesItsBrowserIsKeptAsItIs) {
  for (const char* bundle : {R"("com.example.other")", "null"}) {
    json old = v1WebPin();
    old["webPin"]["browserBundleID"] = json::parse(bundle);
    EXPECT_EQ(PinSpecMigration::v1ToV2(old)["content"]["web"], old["webPin"]) << bundle;
  }
  json sourceless = v1WebPin();
  sourceless["source"] = "Browser";
  EXPECT_EQ(PinSpecMigration::v1ToV2(sourceless)["content"]["web"], sourceless["webPin"]);
}

TEST(PinSpecMigrationTests, aWebPinValueThatIsNoObjectMakesACapturePin) {
  for (const char* webPin : {R"("https://example.com")", "null"}) {
    json old = v1WebPin();
    old["webPin"] = json::parse(webPin);
    const json migrated = PinSpecMigration::v1ToV2(old);
    EXPECT_EQ(migrated["content"]["kind"], "capture") << webPin;
    EXPECT_EQ(migrated["content"]["capture"]["source"], old["source"]) << webPin;
  }
}

TEST(PinSpecMigrationTests, onlyTheNamedKeysAreCarriedOver) {
  json old = v1CapturePin();
  old["unknown"] = 1;
  const json migrated = PinSpecMigration::v1ToV2(old);
  for (const char* key : {"deckID", "frozen", "refresh", "alert", "followsContent", "unknown", "source", "target"}) {
    EXPECT_FALSE(migrated.contains(key)) << key;
  }
  json bare = json::object();
  EXPECT_EQ(PinSpecMigration::v1ToV2(bare),
            json::parse(R"({"version": 2, "content": {"kind": "capture", "capture": {"autoHideSource": false}}})"));
}

}  // namespace
}  // namespace zelvora
