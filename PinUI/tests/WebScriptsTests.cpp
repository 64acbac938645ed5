// The web scripts' configurations, page keys and origins, and how their templates are read.
#include "PinUI/WebScripts.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

using testing::TemporaryBundle;

// The configuration object written in front of a script, and the template after it.
struct SplitScript {
  nlohmann::json configuration;
  std::string templateText;
};

SplitScript split(const std::string& source, std::string_view constant) {
  const std::string prefix = "const " + std::string(constant) + " = ";
  EXPECT_TRUE(source.starts_with(prefix)) << source.substr(0, 80);
  const auto end = source.find(";\n");
  EXPECT_NE(end, std::string::npos);
  return {nlohmann::json::parse(source.substr(prefix.size(), end - prefix.size())), source.substr(end + 2)};
}

std::set<std::string> keysOf(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& item : object.items()) keys.insert(item.key());
  return keys;
}

WebTargetSpec bareTarget() {
  WebTargetSpec target;
  target.initialRectInViewport = Rect{10, 20, 300, 40};
  target.scrollOffset = Point{0, 300};
  target.viewportSize = Size{1280, 800};
  return target;
}

WebSessionSnapshot storageSession() {
  WebSessionSnapshot session;
  session.localStorage = {{"token", "abc"}};
  session.sessionStorage = {{"tab", "1"}};
  return session;
}

class WebScriptsTest : public ::testing::Test {
 protected:
  WebScriptsTest() {
    bundle.writeFile("web-tracker.js", "TRACKER");
    bundle.writeFile("web-storage-inject.js", "STORAGE");
    bundle.writeFile("web-mirror-runtime.js", "RUNTIME");
    bundle.writeFile("web-mirror-applier.js", "APPLIER");
  }

  TemporaryBundle bundle;
  WebScripts scripts{bundle.path()};
};

TEST_F(WebScriptsTest, ABareTargetsTrackerConfigurationHoldsOnlyTheRequiredKeys) {
  const auto script = scripts.makeTrackerScript(bareTarget(), "https://example.com/feed", true, false);
  const auto [configuration, templateText] = split(script.source, "__PIN_TRACKER_CONFIG__");
  EXPECT_EQ(keysOf(configuration), (std::set<std::string>{"handlerName", "initialRect", "scrollX", "scrollY",
                                                           "isExpanded", "realViewport", "pinnedPage"}));
  EXPECT_EQ(configuration["handlerName"], "pinLayout");
  EXPECT_EQ(configuration["scrollY"], 300.0);
  EXPECT_EQ(configuration["isExpanded"], true);
  EXPECT_EQ(configuration["realViewport"], false);
  EXPECT_EQ(configuration["pinnedPage"], "https://example.com/feed");
  EXPECT_EQ(templateText, "TRACKER");
  EXPECT_EQ(script.injectionTime, ui::WebScriptInjectionTime::documentEnd);
  EXPECT_TRUE(script.mainFrameOnly);
  EXPECT_EQ(script.world, WebScripts::world());
  EXPECT_EQ(script.world.name, "Zelvora");
}

TEST_F(WebScriptsTest, AFullTargetWritesItsSelectorFallbackAndStandardisedRectangles) {
  WebTargetSpec target = bareTarget();
  target.selector = "#main > .card:nth-child(2)";
  target.initialRectInViewport = Rect{100, 50, -20, -10};
  target.cropOffsetInElement = Rect{5, 6, 70, 80};
  target.fallback = WebElementHint{"div", "Breaking news", Rect{}};
  const auto [configuration, templateText] =
      split(scripts.makeTrackerScript(target, "about:blank", false, true).source, "__PIN_TRACKER_CONFIG__");
  EXPECT_EQ(configuration["initialRect"], (nlohmann::json{{"x", 80.0}, {"y", 40.0}, {"width", 20.0}, {"height", 10.0}}));
  EXPECT_EQ(configuration["crop"], (nlohmann::json{{"x", 5.0}, {"y", 6.0}, {"width", 70.0}, {"height", 80.0}}));
  EXPECT_EQ(configuration["selector"], "#main > .card:nth-child(2)");
  EXPECT_EQ(configuration["fallbackTag"], "div");
  EXPECT_EQ(configuration["fallbackText"], "Breaking news");
  EXPECT_FALSE(configuration.contains("pinnedPage"));
}

TEST_F(WebScriptsTest, AFallbackHintWritesOnlyWhatItCarries) {
  WebTargetSpec target = bareTarget();
  target.fallback = WebElementHint{std::nullopt, "Price", Rect{}};
  const auto configuration =
      split(scripts.makeTrackerScript(target, "https://h/", false, false).source, "__PIN_TRACKER_CONFIG__").configuration;
  EXPECT_FALSE(configuration.contains("fallbackTag"));
  EXPECT_EQ(configuration["fallbackText"], "Price");
}

TEST_F(WebScriptsTest, AConfigurationThatCannotBeEncodedIsTheEmptyObject) {
  WebTargetSpec target = bareTarget();
  target.selector = std::string("#a\xff\xfe");
  const auto tracker = scripts.makeTrackerScript(target, "https://h/", false, false);
  EXPECT_EQ(tracker.source, "const __PIN_TRACKER_CONFIG__ = {};\nTRACKER");

  WebSessionSnapshot session;
  session.localStorage = {{"key", std::string("\xc3\x28")}};
  EXPECT_FALSE(scripts.makeStorageInjectionScript(session, "https://h/", true).has_value());
}

struct AddressCase {
  std::string url;
  std::optional<std::string> pageKey;
  std::optional<std::string> origin;
};

TEST(WebScriptsAddresses, PageKeysAndOriginsTakeSchemeHostExplicitPortAndDecodedPath) {
  const std::vector<AddressCase> cases = {
      {"https://h:8443/a%20b?q#f", "https://h:8443/a b", "https://h:8443"},
      {"https://h", "https://h", "https://h"},
      {"https://h:08443/a", "https://h:8443/a", "https://h:8443"},
      {"http://h:000/", "http://h:0/", "http://h:0"},
      {"https://h/", "https://h/", "https://h"},
      {"http://Example.com:80/x/y.html", "http://Example.com:80/x/y.html", "http://Example.com:80"},
      {"https://user:pw@h/p", "https://h/p", "https://h"},
      {"about:blank", std::nullopt, std::nullopt},
      {"file:///etc/hosts", std::nullopt, std::nullopt},
      {"/relative/path", std::nullopt, std::nullopt},
      {"not a url", std::nullopt, std::nullopt},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(WebScripts::pageKey(entry.url), entry.pageKey) << entry.url;
    EXPECT_EQ(WebScripts::origin(entry.url), entry.origin) << entry.url;
  }
}

TEST_F(WebScriptsTest, TheStorageScriptSeedsTheTargetsOriginWithBothMaps) {
  const auto injection = scripts.makeStorageInjectionScript(storageSession(), "https://h:8443/a%20b?q#f", false);
  ASSERT_TRUE(injection.has_value());
  EXPECT_EQ(injection->origin, "https://h:8443");
  const auto [configuration, templateText] = split(injection->script.source, "__PIN_STORAGE_CONFIG__");
  EXPECT_EQ(configuration, (nlohmann::json{{"origin", "https://h:8443"},
                                           {"localStorage", {{"token", "abc"}}},
                                           {"sessionStorage", {{"tab", "1"}}},
                                           {"overwrite", false}}));
  EXPECT_EQ(templateText, "STORAGE");
  EXPECT_EQ(injection->script.injectionTime, ui::WebScriptInjectionTime::documentStart);
  EXPECT_TRUE(injection->script.mainFrameOnly);
  EXPECT_EQ(injection->script.world, WebScripts::world());
}

TEST_F(WebScriptsTest, NoStorageScriptWithoutStorageOrWithoutAWebAddress) {
  WebSessionSnapshot cookiesOnly;
  cookiesOnly.cookies.push_back(WebCookie{"sid", "1", ".h", "/", std::nullopt, true, true, std::nullopt});
  for (bool overwrite : {false, true}) {
    EXPECT_FALSE(scripts.makeStorageInjectionScript(cookiesOnly, "https://h/", overwrite).has_value());
    EXPECT_FALSE(scripts.makeStorageInjectionScript(storageSession(), "about:blank", overwrite).has_value());
  }
}

TEST_F(WebScriptsTest, TheMirrorScriptJoinsRuntimeAndApplier) {
  const auto script = scripts.makeMirrorApplierScript();
  EXPECT_EQ(script.source, "const __PIN_MIRROR_CONFIG__ = {\"handlerName\":\"pinLayout\"};\nRUNTIME\nAPPLIER");
  EXPECT_EQ(script.injectionTime, ui::WebScriptInjectionTime::documentStart);
  EXPECT_TRUE(script.mainFrameOnly);
}

TEST_F(WebScriptsTest, TemplatesAreReadOnceAndTheResourcesFolderComesFirst) {
  TemporaryBundle nested;
  nested.writeFile("Resources/web-tracker.js", "NESTED");
  nested.writeFile("web-tracker.js", "TOP");
  WebScripts fromNested(nested.path());
  EXPECT_TRUE(fromNested.makeTrackerScript(bareTarget(), "https://h", false, false).source.ends_with("\nNESTED"));
  nested.writeFile("Resources/web-tracker.js", "CHANGED");
  EXPECT_TRUE(fromNested.makeTrackerScript(bareTarget(), "https://h", false, false).source.ends_with("\nNESTED"));

  scripts.makeMirrorApplierScript();
  std::filesystem::remove(bundle.path() / "web-mirror-runtime.js");
  EXPECT_TRUE(scripts.makeMirrorApplierScript().source.ends_with("\nRUNTIME\nAPPLIER"));
}

TEST(WebScriptsPageInterface, TheCommitAndExpandScriptsAreWrittenAsThePageExpectsThem) {
  EXPECT_EQ(WebScripts::commitScript(false, false),
            "window.__zelvoraExpanded = false; window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock();"
            " window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;");
  EXPECT_EQ(WebScripts::commitScript(true, true),
            "window.__zelvoraExpanded = true; window.__zelvoraChallengeResponse = true;"
            " window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock();"
            " window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;");
  EXPECT_EQ(WebScripts::expandScript(true),
            "window.__zelvoraExpanded = true; window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock(); true;");
  EXPECT_EQ(WebScripts::expandScript(false),
            "window.__zelvoraExpanded = false; window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock();"
            " window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;");
}

}  // namespace
}  // namespace zelvora
