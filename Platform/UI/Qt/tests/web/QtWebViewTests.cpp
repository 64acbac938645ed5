// The web port on the real engine, offscreen: the port's contract, then each emulation of what the
// engine lacks, over pages of a loopback HTTP server.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QWebEngineView>
#include <array>
#include <cmath>
#include <csignal>
#include <limits>

#include "Platform/UI/Qt/QtWebCookieJar.hpp"
#include "Platform/UI/Qt/testing/QtWebTestHarness.hpp"
#include "Platform/UI/Web/WebPortRules.hpp"
#include "Platform/UI/Web/tests/WebPortContract.hpp"

namespace zelvora::ui::qt {
namespace {

using namespace contract;
using testing::HttpAnswer;
using testing::QtWebHarness;

using QtBackends = ::testing::Types<QtWebHarness>;
INSTANTIATE_TYPED_TEST_SUITE_P(QtWebEngine, WebPortContract, QtBackends);

const WebContentWorld kWorld = WebContentWorld::named("Zelvora");

std::vector<std::string> eventNames(const RecordedEvents& recorded) { return navigationLines(recorded.events); }

WebUserScript worldScript(std::string source, bool mainFrameOnly = true) {
  return WebUserScript{std::move(source), WebScriptInjectionTime::documentEnd, mainFrameOnly, kWorld};
}

class QtWebViewTest : public ::testing::Test {
 protected:
  std::shared_ptr<WebView> makeView(WebViewConfiguration configuration = contractConfiguration()) {
    auto view = harness.webEngine.makeWebView(configuration);
    view->setEventHandler(recorded.sink());
    return view;
  }

  QtWebHarness harness;
  RecordedEvents recorded;
};

TEST_F(QtWebViewTest, AWorldScriptReachesTheHandlerFromTheMainFrameOnlyAndThePageWorldCannot) {
  harness.server.serve("/framed", {200, "<!DOCTYPE html><p>outer</p><iframe src=\"/inner\"></iframe>"
                                        "<script>window.webkit && window.webkit.messageHandlers.pinLayout"
                                        ".postMessage({status: 'page'});</script>"});
  harness.server.serve("/inner", {200, "<!DOCTYPE html><p>inner</p>"});
  auto configuration = contractConfiguration();
  configuration.userScripts = {worldScript(
      "window.webkit.messageHandlers.pinLayout.postMessage({status: 'ok', path: location.pathname});", false)};
  auto view = makeView(configuration);
  harness.loadAndWait(*view, harness.server.url("/framed"));
  ASSERT_TRUE(harness.runUntil([&] { return !recorded.all<web_event::ScriptMessage>().empty(); }));
  // The inner frame's document has loaded by now too.
  ASSERT_TRUE(harness.runUntil([&] {
    return std::count(harness.server.requests().begin(), harness.server.requests().end(), "/inner") > 0;
  }));
  harness.evaluateAndWait(*view, "true", kWorld);
  const auto messages = recorded.all<web_event::ScriptMessage>();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].body, R"({"status":"ok","path":"/framed"})");
  EXPECT_TRUE(messages[0].isMainFrame);
  EXPECT_EQ(messages[0].world, kWorld);
  EXPECT_EQ(harness.evaluateAndWait(*view, "typeof window.webkit", WebContentWorld::page()), "\"undefined\"");
}

TEST_F(QtWebViewTest, ScriptsAddedAfterRemovingAllStillReachTheHandler) {
  auto configuration = contractConfiguration();
  configuration.userScripts = {worldScript("window.webkit.messageHandlers.pinLayout.postMessage({status: 'first'});")};
  auto view = makeView(configuration);
  view->removeAllUserScripts();
  view->addUserScript(worldScript("window.webkit.messageHandlers.pinLayout.postMessage({status: 'second'});"));
  harness.loadPlainPage(*view);
  ASSERT_TRUE(harness.runUntil([&] { return !recorded.all<web_event::ScriptMessage>().empty(); }));
  harness.evaluateAndWait(*view, "true", kWorld);
  const auto messages = recorded.all<web_event::ScriptMessage>();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].body, R"({"status":"second"})");
}

TEST_F(QtWebViewTest, WorldScriptsRunWithThePagesScriptsOff) {
  harness.server.serve("/scripted", {200, "<!DOCTYPE html><title>before</title><script>document.title = 'page ran';</script>"});
  auto configuration = contractConfiguration();
  configuration.pageJS = false;
  configuration.userScripts = {worldScript("window.webkit.messageHandlers.pinLayout.postMessage({status: document.title});")};
  auto view = makeView(configuration);
  harness.loadAndWait(*view, harness.server.url("/scripted"));
  ASSERT_TRUE(harness.runUntil([&] { return !recorded.all<web_event::ScriptMessage>().empty(); }));
  EXPECT_EQ(recorded.all<web_event::ScriptMessage>()[0].body, R"({"status":"before"})");
}

TEST_F(QtWebViewTest, AnHttpErrorStatusCommitsAndFinishesAndNeverFails) {
  for (int status : {403, 503}) {
    recorded.events.clear();
    harness.server.serve("/denied", {status, "<!DOCTYPE html><h1>Access denied</h1>"});
    auto view = makeView();
    harness.loadAndWait(*view, harness.server.url("/denied"));
    EXPECT_EQ(eventNames(recorded), (std::vector<std::string>{"policy " + std::to_string(status), "commit", "finish"}));
  }
}

TEST_F(QtWebViewTest, ARefusedConnectionFailsWithoutACommit) {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const auto port = closed.serverPort();
  closed.close();
  auto view = makeView();
  harness.loadAndWait(*view, "http://127.0.0.1:" + std::to_string(port) + "/");
  const auto names = eventNames(recorded);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("fail ")) << names[0];
}

TEST_F(QtWebViewTest, ALoadThatDoesNotAnswerStopsAtItsTimeOutOnTheProjectClock) {
  QTcpServer silent;
  silent.listen(QHostAddress::LocalHost, 0);
  auto view = makeView();
  ASSERT_TRUE(view->load({"http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/slow", std::chrono::seconds(60)}));
  harness.settle();
  EXPECT_TRUE(view->isLoading());
  harness.ui.env.advance(std::chrono::seconds(60));
  ASSERT_TRUE(harness.runUntil([&] { return !view->isLoading(); }));
  EXPECT_EQ(eventNames(recorded), (std::vector<std::string>{"fail NSURLErrorDomain -1001"}));
}

TEST_F(QtWebViewTest, ALargeDocumentArrivesWithTheBaseOriginAndItsScriptsInert) {
  std::string html = "<!DOCTYPE html><html><head><script>window.pageRan = true;</script></head><body>"
                     "<p id=\"last\">end</p><img src=\"x\" onerror=\"window.handlerRan = true\">";
  const std::string filler = "<div class=\"row\">" + std::string(1000, 'x') + "</div>\n";
  while (html.size() < (16u << 20)) html += filler;
  html += "<p id=\"marker\">mirror</p></body></html>";
  auto configuration = contractConfiguration();
  configuration.pageJS = false;
  auto view = makeView(configuration);
  view->loadHTML(html, "https://mirror.example/page");
  ASSERT_TRUE(harness.runUntil([&] { return !view->isLoading(); }));
  EXPECT_EQ(eventNames(recorded), (std::vector<std::string>{"policy 200", "commit", "finish"}));
  EXPECT_EQ(harness.evaluateAndWait(*view, "location.origin", kWorld), "\"https://mirror.example\"");
  EXPECT_EQ(harness.evaluateAndWait(*view, "document.getElementById('marker').textContent", kWorld), "\"mirror\"");
  EXPECT_EQ(harness.evaluateAndWait(*view, "[typeof window.pageRan, typeof window.handlerRan]", kWorld),
            R"(["undefined","undefined"])");
}

TEST_F(QtWebViewTest, TheApplicationNameFollowsTheEnginesOwnUserAgent) {
  auto configuration = contractConfiguration();
  configuration.uaSuffix = safariApplicationName();
  auto view = makeView(configuration);
  harness.loadPlainPage(*view);
  const std::string agent = harness.evaluateAndWait(*view, "navigator.userAgent", kWorld);
  EXPECT_TRUE(agent.ends_with(" Version/18.0 Safari/605.1.15\"")) << agent;
  EXPECT_NE(agent.find("Chrome/"), std::string::npos) << agent;
}

TEST_F(QtWebViewTest, ZoomBelowTheEnginesMinimumReadsBackAsTheMinimum) {
  auto view = makeView();
  harness.loadPlainPage(*view);
  view->setPageZoom(1.5);
  view->setPageZoom(0.2);
  EXPECT_DOUBLE_EQ(view->pageZoom(), 0.25);
}

TEST_F(QtWebViewTest, AKilledRenderProcessIsReportedAndFailsPendingCalls) {
  auto view = makeView();
  harness.loadPlainPage(*view);
  auto& qtView = dynamic_cast<QtWebView&>(*view);
  ASSERT_TRUE(harness.runUntil([&] { return qtView.renderProcessId() > 0; }));
  CompletionProbe<std::string> pending;
  view->callAsync("return await new Promise(() => {});", "{}", kWorld, pending.completion());
  ASSERT_EQ(::kill(static_cast<pid_t>(qtView.renderProcessId()), SIGKILL), 0);
  ASSERT_TRUE(harness.runUntil([&] { return !recorded.all<web_event::ProcessTerminated>().empty(); }));
  ASSERT_TRUE(harness.runUntil([&] { return pending.calls > 0; }));
  EXPECT_EQ(pending.result->error(), WebError::processTerminated);
}

TEST_F(QtWebViewTest, APageCannotNavigateToFilesOrOtherSchemes) {
  harness.server.serve("/links", {200, "<!DOCTYPE html><a id=\"file\" href=\"file:///etc/hostname\">f</a>"
                                       "<a id=\"mail\" href=\"mailto:someone@example.com\">m</a>"});
  auto view = makeView();
  harness.loadAndWait(*view, harness.server.url("/links"));
  const std::string start = view->url();
  recorded.events.clear();
  harness.evaluateAndWait(*view,
                          "location.href = URL.createObjectURL(new Blob(['<p>elsewhere</p>'], {type: 'text/html'})); true",
                          WebContentWorld::page());
  for (const char* target : {"file:///etc/hostname", "mailto:someone@example.com", "chrome://version",
                             "data:text/html,<p>elsewhere</p>"}) {
    harness.evaluateAndWait(*view, std::string("location.href = '") + target + "'; true", WebContentWorld::page());
    harness.evaluateAndWait(*view, "document.getElementById('file').click(); document.getElementById('mail').click(); true",
                            WebContentWorld::page());
  }
  harness.settle();
  EXPECT_EQ(view->url(), start);
  EXPECT_TRUE(recorded.all<web_event::DidCommit>().empty());
  EXPECT_EQ(harness.evaluateAndWait(*view, "document.getElementById('file') !== null", kWorld), "true");
}

TEST_F(QtWebViewTest, CookiesWrittenTogetherAreAllReadBack) {
  const Uuid store = Uuid::random();
  auto& jar = harness.webEngine.cookies(store);
  int written = 0;
  for (const char* name : {"a", "b", "c"}) {
    WebHTTPCookie cookie;
    cookie.name = name;
    cookie.value = "1";
    cookie.domain = "example.test";
    jar.set(cookie, [&](Result<void, WebError> result) { written += result.has_value(); });
  }
  CompletionProbe<std::vector<WebHTTPCookie>> read;
  jar.getAll(read.completion());
  ASSERT_TRUE(harness.runUntil([&] { return read.calls > 0 && written == 3; }));
  ASSERT_TRUE(read.result->has_value());
  std::vector<std::string> names;
  for (const auto& cookie : **read.result) names.push_back(cookie.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(std::filesystem::is_directory(harness.webEngine.storeFolder(store)));
  EXPECT_EQ(std::filesystem::status(harness.webEngine.storeFolder(store)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

// The colour at the middle of a snapshot of the view's top-left 200 x 100 points, scaled to 100 wide.
struct Snapshot {
  int width = 0;
  int height = 0;
  std::array<int, 3> middle{};
};

Snapshot takeSnapshot(QtWebHarness& harness, WebView& view, bool afterUpdates) {
  CompletionProbe<Image> shot;
  view.snapshot(Rect{0, 0, 200, 100}, 100, afterUpdates, shot.completion());
  EXPECT_TRUE(harness.runUntil([&] { return shot.calls > 0; }));
  if (!shot.result || !shot.result->has_value()) return {};
  const Image& image = **shot.result;
  const std::size_t middle = (static_cast<std::size_t>(image.pixelHeight / 2) * image.pixelWidth + image.pixelWidth / 2) * 4;
  return {image.pixelWidth, image.pixelHeight, {image.rgba[middle], image.rgba[middle + 1], image.rgba[middle + 2]}};
}

TEST_F(QtWebViewTest, SuspendingMediaMutesThePageAndResumesOnlyWhatItPaused) {
  harness.server.serve("/media", {200, R"(<!DOCTYPE html><canvas id="c" width="8" height="8"></canvas>
<video id="playing" muted></video><video id="stopped" muted></video>)"});
  auto configuration = contractConfiguration();
  configuration.mediaNeedsUserAction = false;
  auto view = makeView(configuration);
  auto window = harness.show(*view, {400, 300});
  harness.loadAndWait(*view, harness.server.url("/media"));
  harness.evaluateAndWait(*view, "var stream = document.getElementById('c').captureStream();"
                                 "for (var id of ['playing', 'stopped']) document.getElementById(id).srcObject = stream;"
                                 "document.getElementById('playing').play(); true", WebContentWorld::page());
  const std::string states = "[document.getElementById('playing').paused, document.getElementById('stopped').paused]";
  ASSERT_TRUE(harness.runUntil([&] { return harness.evaluateAndWait(*view, states, kWorld) == "[false,true]"; }));

  view->setMediaSuspended(true);
  ASSERT_TRUE(harness.runUntil([&] { return harness.evaluateAndWait(*view, states, kWorld) == "[true,true]"; }));
  EXPECT_TRUE(dynamic_cast<QtWebView&>(*view).widget()->page()->isAudioMuted());

  view->setMediaSuspended(false);
  ASSERT_TRUE(harness.runUntil([&] { return harness.evaluateAndWait(*view, states, kWorld) == "[false,true]"; }));
  EXPECT_FALSE(dynamic_cast<QtWebView&>(*view).widget()->page()->isAudioMuted());
}

// A red page shown in a window of its own, once its first frame has reached the widget (it does in
// its own time); no view when it never did.
std::pair<std::shared_ptr<WebView>, std::shared_ptr<Window>> showRedPage(QtWebHarness& harness, RecordedEvents& recorded) {
  harness.server.serve("/red", {200, "<!DOCTYPE html><style>html,body{margin:0;height:100%;background:#ff0000}</style>"});
  auto view = harness.webEngine.makeWebView(contractConfiguration());
  view->setEventHandler(recorded.sink());
  auto window = harness.show(*view, {400, 300});
  harness.loadAndWait(*view, harness.server.url("/red"));
  if (!harness.runUntil([&] { return takeSnapshot(harness, *view, false).middle == std::array<int, 3>{255, 0, 0}; })) {
    return {};
  }
  return {view, window};
}

TEST_F(QtWebViewTest, AServersCookieReadsBackHttpOnlyButWithoutItsSameSite) {
  HttpAnswer withCookie(200, "<!DOCTYPE html><p>cookie</p>");
  withCookie.headers = {{"Set-Cookie", "server=1; Path=/; HttpOnly; SameSite=Lax"}};
  harness.server.serve("/cookie", withCookie);
  const Uuid store = Uuid::random();
  auto view = makeView(contractConfiguration(store));
  harness.loadAndWait(*view, harness.server.url("/cookie"));
  std::optional<WebHTTPCookie> server;
  ASSERT_TRUE(harness.runUntil([&] {
    CompletionProbe<std::vector<WebHTTPCookie>> read;
    harness.webEngine.cookies(store).getAll(read.completion());
    if (!harness.runUntil([&] { return read.calls > 0; }) || !read.result->has_value()) return false;
    for (const auto& cookie : **read.result) {
      if (cookie.name == "server") server = cookie;
    }
    return server.has_value();
  }));
  EXPECT_TRUE(server->isHTTPOnly);
  EXPECT_EQ(server->sameSite, std::nullopt);
  EXPECT_EQ(server->domain, "127.0.0.1");
}

TEST_F(QtWebViewTest, ASnapshotShowsThePaintedPageScaledToItsWidth) {
  auto [view, window] = showRedPage(harness, recorded);
  ASSERT_TRUE(view);
  const Snapshot shot = takeSnapshot(harness, *view, true);
  EXPECT_EQ(shot.width, 100);
  EXPECT_EQ(shot.height, 50);
}

TEST_F(QtWebViewTest, AtAlphaZeroThePageIsHiddenButKeepsRunning) {
  auto [view, window] = showRedPage(harness, recorded);
  ASSERT_TRUE(view);
  auto middleOfWindow = [&] { return harness.ui.grab(*window).pixelColor(200, 150); };
  ASSERT_TRUE(harness.runUntil([&] { return middleOfWindow() == QColor(255, 0, 0); }));

  view->setAlpha(0);
  harness.ui.env.runUntilIdle();
  EXPECT_NE(middleOfWindow(), QColor(255, 0, 0));
  auto* widget = dynamic_cast<QtWebView&>(*view).widget();
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(harness.evaluateAndWait(*view, "document.visibilityState", kWorld), "\"visible\"");
}

// An expiry is a number from outside: whatever it holds, the cookie handed to the engine carries a
// date within the calendar, or none at all.
TEST(QtWebCookieJarTest, AnExpiryOutsideTheCalendarIsHeldAtItsEnds) {
  struct ExpiryCase {
    const char* what;
    double expiresAt;
    std::optional<qint64> msecs;  // none: a session cookie
  };
  const std::vector<ExpiryCase> cases{
      {"an ordinary date", 1700000000.5, 1700000000500},
      {"far future", 1e300, 253402300799000},
      {"far past", -1e300, -62135596800000},
      {"infinite", std::numeric_limits<double>::infinity(), 253402300799000},
      {"NaN", std::nan(""), std::nullopt},
  };
  for (const ExpiryCase& item : cases) {
    WebHTTPCookie cookie;
    cookie.name = "n";
    cookie.value = "v";
    cookie.domain = ".a.test";
    cookie.expiresAt = item.expiresAt;
    const QNetworkCookie converted = QtWebCookieJar::toQt(cookie);
    if (!item.msecs) {
      EXPECT_TRUE(converted.isSessionCookie()) << item.what;
      continue;
    }
    EXPECT_EQ(converted.expirationDate().toMSecsSinceEpoch(), *item.msecs) << item.what;
  }
}

}  // namespace
}  // namespace zelvora::ui::qt
