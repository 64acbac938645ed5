// The page scripts in the real engine, offscreen, through the web port: the tracker follows its
// element and reports sign-in pages, drifted pages and verification pages; the storage script
// writes only on its origin; the mirror applies inert patches. Small pages of a loopback server.
#include <gtest/gtest.h>

#include <QTest>
#include <nlohmann/json.hpp>

#include "PinCore/Coding/Document.hpp"
#include "PinCore/WebMirrorMessages.hpp"

#include "PinUI/WebScripts.hpp"
#include "Platform/UI/Qt/testing/QtWebTestHarness.hpp"

namespace zelvora {
namespace {

using namespace ui;
using namespace ui::contract;
using ui::qt::testing::HttpAnswer;
using ui::qt::testing::QtWebHarness;

std::string rows(int count) {
  std::string html = "<!DOCTYPE html><style>body{margin:0} .row{height:50px}</style>";
  for (int i = 0; i < count; ++i) {
    html += "<div class=\"row\" id=\"row-" + std::to_string(i) + "\">Row " + std::to_string(i) + "</div>";
  }
  return html;
}

class WebScriptsEngineTest : public ::testing::Test {
 protected:
  WebScriptsEngineTest() {
    harness.server.serve("/list", {200, rows(100)});
    harness.server.serve("/moved", {200, "<!DOCTYPE html><style>body{margin:0}</style>"
                                         "<div style=\"height:40px\">Breaking news</div>"
                                         "<div style=\"height:900px\"></div>"
                                         "<div id=\"near\" style=\"height:60px\">Breaking news today</div>"});
    harness.server.serve("/login", {200, "<!DOCTYPE html><form><input name=\"user\"><input type=\"password\" name=\"pw\">"
                                         "<button>Sign in</button></form>"});
    HttpAnswer redirect(302, "");
    redirect.headers = {{"Location", "/elsewhere"}};
    harness.server.serve("/old", redirect);
    harness.server.serve("/elsewhere", {200, "<!DOCTYPE html><p>another page</p>"});
    harness.server.serve("/challenge", {403, "<!DOCTYPE html><h1>Checking your browser</h1>"
                                             "<p>This takes a moment.</p><form id=\"challenge-form\">"
                                             "<div class=\"cf-turnstile\" style=\"width:300px;height:65px\"></div></form>"});
    harness.server.serve("/denied", {403, "<!DOCTYPE html><h1>Access denied</h1>"});
  }

  std::shared_ptr<WebView> makeView(std::vector<WebUserScript> scripts, bool pageJS = true) {
    WebViewConfiguration configuration;
    configuration.dataStore = store;
    configuration.handlers = {{WebScripts::world(), std::string(WebScripts::handlerName)}};
    configuration.userScripts = std::move(scripts);
    configuration.pageJS = pageJS;
    auto view = harness.webEngine.makeWebView(configuration);
    view->setEventHandler(recorded.sink());
    window = harness.show(*view, {800, 600});
    return view;
  }

  WebTargetSpec target(std::optional<std::string> selector) {
    WebTargetSpec spec;
    spec.selector = std::move(selector);
    spec.initialRectInViewport = Rect{0, 900, 800, 60};
    return spec;
  }

  std::vector<nlohmann::json> reports() const {
    std::vector<nlohmann::json> bodies;
    for (const auto& message : recorded.all<web_event::ScriptMessage>()) bodies.push_back(nlohmann::json::parse(message.body));
    return bodies;
  }

  // The first report from now on that `accept` takes.
  std::optional<nlohmann::json> waitForReport(const std::function<bool(const nlohmann::json&)>& accept) {
    std::optional<nlohmann::json> found;
    harness.runUntil([&] {
      for (const auto& report : reports()) {
        if (accept(report)) {
          found = report;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  // Whether a report `accept` takes has come in already.
  bool waitForReportNow(const std::function<bool(const nlohmann::json&)>& accept) const {
    const auto all = reports();
    return std::any_of(all.begin(), all.end(), accept);
  }

  static std::function<bool(const nlohmann::json&)> status(std::string wanted) {
    return [wanted](const nlohmann::json& report) { return report.value("status", "") == wanted; };
  }

  nlohmann::json rectInWorld(WebView& view, const std::string& selector) {
    const std::string text = harness.evaluateAndWait(
        view, "(function () { var r = document.querySelector('" + selector + "').getBoundingClientRect();"
              " return JSON.stringify({x: r.left, y: r.top, width: r.width, height: r.height}); })()",
        WebScripts::world());
    return nlohmann::json::parse(nlohmann::json::parse(text).get<std::string>());
  }

  QtWebHarness harness;
  WebScripts scripts{ZELVORA_SOURCE_BUNDLE_DIR};
  Uuid store = Uuid::random();
  RecordedEvents recorded;
  std::shared_ptr<Window> window;
};

TEST_F(WebScriptsEngineTest, TheTrackerReportsItsElementAgainAfterTheUserScrolls) {
  const std::string url = harness.server.url("/list");
  auto view = makeView({scripts.makeTrackerScript(target("#row-40"), url, false, false)});
  harness.loadAndWait(*view, url);
  ASSERT_TRUE(waitForReport(status("ok")));
  harness.evaluateAndWait(*view, "window.scrollTo(0, 300); true", WebContentWorld::page());
  const auto moved = waitForReport([](const nlohmann::json& report) {
    return report.value("status", "") == "ok" && report.value("y", 0.0) == 40 * 50 - 300;
  });
  ASSERT_TRUE(moved);
  const auto rect = rectInWorld(*view, "#row-40");
  for (const char* key : {"x", "y", "width", "height"}) EXPECT_EQ((*moved)[key], rect[key]) << key;
}

TEST_F(WebScriptsEngineTest, ACropReportsItsPartOfTheElement) {
  const std::string url = harness.server.url("/list");
  WebTargetSpec cropped = target("#row-2");
  cropped.cropOffsetInElement = Rect{10, 5, 100, 20};
  auto view = makeView({scripts.makeTrackerScript(cropped, url, false, false)});
  harness.loadAndWait(*view, url);
  const auto report = waitForReport(status("ok"));
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, (nlohmann::json{{"status", "ok"}, {"x", 10.0}, {"y", 105.0}, {"width", 100.0}, {"height", 20.0}}));
}

TEST_F(WebScriptsEngineTest, AnElementThatMovedIsFoundByTagAndTextNearestWhereItWas) {
  const std::string url = harness.server.url("/moved");
  WebTargetSpec moved = target("#gone");
  moved.fallback = WebElementHint{"div", "Breaking news", Rect{}};
  auto view = makeView({scripts.makeTrackerScript(moved, url, false, false)});
  harness.loadAndWait(*view, url);
  const auto report = waitForReport(status("ok"));
  ASSERT_TRUE(report);
  const auto rect = rectInWorld(*view, "#near");
  EXPECT_EQ((*report)["y"], rect["y"]);
  EXPECT_EQ((*report)["height"], 60.0);
}

TEST_F(WebScriptsEngineTest, ASignInPageAndAnotherPageAreLostWithTheirReasons) {
  struct Case {
    const char* path;
    const char* flag;
  };
  for (const Case& entry : {Case{"/login", "login"}, Case{"/old", "drifted"}}) {
    recorded.events.clear();
    const std::string url = harness.server.url(entry.path);
    auto view = makeView({scripts.makeTrackerScript(target("#feed"), url, false, false)});
    harness.loadAndWait(*view, url);
    const auto report = waitForReport(status("lost"));
    ASSERT_TRUE(report) << entry.path;
    EXPECT_EQ(report->value(entry.flag, false), true) << entry.path << " " << report->dump();
  }
}

TEST_F(WebScriptsEngineTest, AChallengeIsReportedOnlyWhenItsMarkersAreThere) {
  for (const char* path : {"/challenge", "/denied"}) {
    recorded.events.clear();
    const std::string url = harness.server.url(path);
    auto view = makeView({scripts.makeTrackerScript(target("#feed"), url, false, false)});
    harness.loadAndWait(*view, url);
    ASSERT_EQ(recorded.all<web_event::ResponsePolicy>().at(0).status, 403);
    harness.evaluateAndWait(*view, WebScripts::commitScript(false, true), WebScripts::world());
    const bool challenge = std::string(path) == "/challenge";
    const auto report = waitForReport(status(challenge ? "challenge" : "searching"));
    ASSERT_TRUE(report) << path;
    if (challenge) {
      EXPECT_EQ((*report)["widget"]["width"], 300.0);
      EXPECT_EQ((*report)["widget"]["height"], 65.0);
      EXPECT_TRUE((*report)["anchor"].is_object());
      EXPECT_FALSE((*report)["context"].empty());
      EXPECT_TRUE((*report)["automatic"].is_boolean());
    }
    if (!challenge) {
      for (const auto& other : reports()) EXPECT_NE(other.value("status", ""), "challenge") << path;
    }
  }
}

TEST_F(WebScriptsEngineTest, StorageIsWrittenOnTheSeededOriginOnlyAndKeepsValuesWithoutOverwrite) {
  const std::string url = harness.server.url("/list");
  {
    auto seed = makeView({});
    harness.loadAndWait(*seed, url);
    harness.evaluateAndWait(*seed, "localStorage.setItem('token', 'old'); true", WebContentWorld::page());
  }
  WebSessionSnapshot session;
  session.localStorage = {{"token", "new"}, {"fresh", "1"}};
  session.sessionStorage = {{"tab", "7"}};
  auto injection = scripts.makeStorageInjectionScript(session, url, false);
  ASSERT_TRUE(injection);
  auto view = makeView({injection->script});
  harness.loadAndWait(*view, url);
  EXPECT_EQ(harness.evaluateAndWait(*view, "[localStorage.getItem('token'), localStorage.getItem('fresh'),"
                                           " sessionStorage.getItem('tab')]", WebContentWorld::page()),
            R"(["old","1","7"])");

  auto elsewhere = scripts.makeStorageInjectionScript(session, "http://localhost:1/list", true);
  auto other = makeView({elsewhere->script});
  harness.loadAndWait(*other, url);
  EXPECT_EQ(harness.evaluateAndWait(*other, "[localStorage.getItem('token'), sessionStorage.getItem('tab')]",
                                    WebContentWorld::page()),
            R"(["old",null])");
}

TEST_F(WebScriptsEngineTest, TheMirrorAppliesInertPatchesAndRefusesUnknownNodes) {
  const std::string base = harness.server.url("/mirror");
  auto view = makeView({scripts.makeMirrorApplierScript()}, false);
  view->loadHTML("<!DOCTYPE html><body><div data-pin-mid=\"1\">old</div><div data-pin-mid=\"2\">two</div></body>", base);
  ASSERT_TRUE(harness.runUntil([&] { return !view->isLoading(); }));

  CompletionProbe<std::string> applied;
  const nlohmann::json patch = {{"patches", {{{"mid", 1},
      {"html", "<div data-pin-mid=\"1\"><b>new</b><script>window.ran = 1</script>"
               "<img src=\"x\" onerror=\"window.ran = 2\"><a href=\"javascript:alert(1)\">x</a></div>"}}}}};
  view->callAsync(std::string(WebScripts::mirrorApplyBody), patch.dump(), WebScripts::world(), applied.completion());
  ASSERT_TRUE(harness.runUntil([&] { return applied.calls > 0; }));
  ASSERT_TRUE(applied.result->has_value());
  EXPECT_EQ(**applied.result, "true");
  EXPECT_EQ(harness.evaluateAndWait(*view, "document.querySelector('[data-pin-mid=\"1\"]').innerHTML", WebScripts::world()),
            R"("<b>new</b><img src=\"x\"><a>x</a>")");
  EXPECT_EQ(harness.evaluateAndWait(*view, "typeof window.ran", WebScripts::world()), "\"undefined\"");

  CompletionProbe<std::string> unknown;
  view->callAsync(std::string(WebScripts::mirrorApplyBody), R"({"patches":[{"mid":99,"html":"<p>x</p>"}]})",
                  WebScripts::world(), unknown.completion());
  ASSERT_TRUE(harness.runUntil([&] { return unknown.calls > 0; }));
  EXPECT_EQ(**unknown.result, "false");
  harness.settle();
  EXPECT_EQ(applied.calls, 1);
}

TEST_F(WebScriptsEngineTest, ThePagesOwnWorldSeesNoneOfTheScriptsGlobals) {
  const std::string url = harness.server.url("/list");
  auto view = makeView({scripts.makeTrackerScript(target("#row-1"), url, false, false), scripts.makeMirrorApplierScript()});
  harness.loadAndWait(*view, url);
  ASSERT_TRUE(waitForReport(status("ok")));
  EXPECT_EQ(harness.evaluateAndWait(*view, "[typeof window.__zelvoraTrackNow, typeof window.__pinMirrorApply,"
                                           " typeof window.webkit]", WebContentWorld::page()),
            R"(["undefined","undefined","undefined"])");
  EXPECT_EQ(harness.evaluateAndWait(*view, "[typeof window.__zelvoraTrackNow, typeof window.__pinMirrorApply]",
                                    WebScripts::world()),
            R"(["function","function"])");
}

// A left click of the user at `point` (the page's coordinates) through the engine's input widget.
void clickAt(WebView& view, QPoint point) {
  QWidget* input = dynamic_cast<ui::qt::QtWebView&>(view).widget()->focusProxy();
  ASSERT_NE(input, nullptr);
  QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, point);
}

TEST_F(WebScriptsEngineTest, TheUsersClicksReachTheApplicationAsMirrorInputAndLinksToOpenOutside) {
  const std::string base = harness.server.url("/mirror");
  auto mirror = makeView({scripts.makeMirrorApplierScript()}, false);
  mirror->loadHTML("<!DOCTYPE html><style>body{margin:0}</style>"
                   "<button data-pin-mid=\"7\" style=\"width:200px;height:100px\">Go</button>", base);
  ASSERT_TRUE(harness.runUntil([&] { return !mirror->isLoading(); }));
  ASSERT_TRUE(harness.runUntil([&] { return dynamic_cast<ui::qt::QtWebView&>(*mirror).widget()->focusProxy(); }));
  const auto report = [&]() -> std::optional<nlohmann::json> {
    for (int attempt = 0; attempt < 20; ++attempt) {
      clickAt(*mirror, QPoint(50, 40));
      auto found = waitForReport([](const nlohmann::json& candidate) {
        return candidate.value("status", "") == "mirrorInput" && candidate["input"].value("kind", "") == "click";
      });
      if (found) return found;
    }
    return std::nullopt;
  }();
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["mid"], 7);
  const auto input = decode<WebMirrorInput>((*report)["input"]);
  ASSERT_TRUE(input.has_value()) << report->dump();
  EXPECT_EQ(input->kind, WebMirrorInput::Kind::click);
  EXPECT_EQ(input->x, 50.0);

  recorded.events.clear();
  harness.server.serve("/linked", {200, "<!DOCTYPE html><style>body{margin:0}</style>"
                                        "<div id=\"feed\">feed</div>"
                                        "<a id=\"out\" href=\"/article\" style=\"display:block;width:200px;height:100px\">read</a>"});
  const std::string url = harness.server.url("/linked");
  auto page = makeView({scripts.makeTrackerScript(target("#feed"), url, false, false)});
  harness.loadAndWait(*page, url);
  const auto external = [&]() -> std::optional<nlohmann::json> {
    for (int attempt = 0; attempt < 20; ++attempt) {
      clickAt(*page, QPoint(50, 60));
      if (auto found = waitForReport(status("openExternal"))) return found;
    }
    return std::nullopt;
  }();
  ASSERT_TRUE(external);
  EXPECT_EQ((*external)["url"], harness.server.url("/article"));
  EXPECT_EQ(page->url(), url);

  // A click the page makes itself is no request of the user's.
  recorded.events.clear();
  harness.evaluateAndWait(*page, "document.getElementById('out').click(); true", WebContentWorld::page());
  harness.settle();
  EXPECT_FALSE(waitForReportNow(status("openExternal")));
}

}  // namespace
}  // namespace zelvora
