// A web pin's view keeping its pin alive over the fake engine, on the test interface's clock:
// failed loads and their retries, ended content processes, the tracker's missing-element reports
// and the network's or the machine's return.
#include <gtest/gtest.h>

#include "PinUI/tests/WebPinViewFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;
namespace web_event = ui::web_event;

namespace {

const web_event::DidFail kOffline{0, std::string(ui::kURLErrorDomain), -1009};

class WebPinRecoveryTest : public ::testing::Test, public WebPinViewFixture {
 protected:
  std::size_t loadCount(const WebPinContentView& view) { return loads(*page(view)).size(); }

  // Every registered view hears that the network or the machine was away this long.
  void recover(double seconds) {
    const auto handlers = runtime.environment().handlers();
    for (const auto& [key, handler] : handlers) handler({seconds});
    test.runUntilIdle();
  }
};

TEST_F(WebPinRecoveryTest, CancelledAndInterruptedLoadsAreNoFailures) {
  const web_event::DidFail ignored[] = {
      {0, std::string(ui::kURLErrorDomain), -999},
      {0, std::string(ui::kWebKitErrorDomain), -999},
      {0, std::string(ui::kWebKitErrorDomain), 102},
  };
  for (const auto& failure : ignored) {
    auto view = make(pickedElement());
    emit(*view, failure);
    test.advance(301s);
    EXPECT_EQ(view->state(), PinState::binding) << failure.domain << " " << failure.code;
    EXPECT_EQ(loadCount(*view), 1u) << failure.domain << " " << failure.code;
    EXPECT_EQ(view->capsule()->label()->text(), "Finding the element…");
    view->teardown();
  }
  // Only the engine's own domain makes 102 an interruption; the time-out is a failure like any.
  const web_event::DidFail failures[] = {
      {0, std::string(ui::kURLErrorDomain), 102},
      {0, std::string(ui::kURLErrorDomain), -1001},
      kOffline,
  };
  for (const auto& failure : failures) {
    auto view = make(pickedElement());
    emit(*view, failure);
    EXPECT_EQ(view->state(), PinState::loadFailed) << failure.domain << " " << failure.code;
    view->teardown();
  }
}

TEST_F(WebPinRecoveryTest, AFailedLoadHidesThePageAndRetriesAfterFiveSeconds) {
  auto view = make(pickedElement());
  report(*view, okReport(200, 300, 120, 40));
  ASSERT_EQ(page(*view)->alpha(), 1);
  states.clear();
  emit(*view, kOffline);
  EXPECT_EQ(view->state(), PinState::loadFailed);
  EXPECT_EQ(page(*view)->alpha(), 0);
  EXPECT_EQ(view->capsule()->label()->text(), "Loading failed; retrying…");

  test.advance(4999ms);
  EXPECT_EQ(loadCount(*view), 1u);
  test.advance(1ms);
  EXPECT_EQ(loadCount(*view), 2u) << "the same web view loads again";
  EXPECT_EQ(engine.views().size(), 1u);
  EXPECT_EQ(states, (std::vector<PinState>{PinState::loadFailed, PinState::binding}));
}

TEST_F(WebPinRecoveryTest, FailuresInARowWaitLongerUntilALoadFinishes) {
  auto view = make(pickedElement());
  // Each retry fails again before any navigation finishes.
  const std::chrono::seconds waits[] = {5s, 15s, 30s, 60s, 120s, 300s, 300s, 300s};
  for (const auto wait : waits) {
    emit(*view, kOffline);
    const auto before = loadCount(*view);
    test.advance(wait - 1ms);
    EXPECT_EQ(loadCount(*view), before) << wait.count();
    test.advance(1ms);
    EXPECT_EQ(loadCount(*view), before + 1) << wait.count();
  }
  emit(*view, web_event::DidCommit{});
  emit(*view, web_event::DidFinish{});
  emit(*view, kOffline);
  const auto before = loadCount(*view);
  test.advance(5s);
  EXPECT_EQ(loadCount(*view), before + 1) << "a finished load starts the delays again";
}

TEST_F(WebPinRecoveryTest, ARetryDueAfterThePinLoadedAgainDoesNothing) {
  struct Case {
    const char* what;
    std::function<void(WebPinContentView&)> meanwhile;
    PinState state;
    std::size_t loads;  // after the failure: the initial load and what came meanwhile
  };
  const std::vector<Case> cases = {
      {"the user's reload", [](WebPinContentView& view) { view.reload(); }, PinState::binding, 2},
      {"the element found", [this](WebPinContentView& view) { report(view, okReport(200, 300, 120, 40)); },
       PinState::live, 1},
  };
  for (const auto& [what, meanwhile, state, loadsAfter] : cases) {
    auto view = make(pickedElement());
    emit(*view, kOffline);
    meanwhile(*view);
    test.advance(301s);
    EXPECT_EQ(view->state(), state) << what;
    EXPECT_EQ(loadCount(*view), loadsAfter) << what;
    view->teardown();
  }
}

TEST_F(WebPinRecoveryTest, FourCrashesWithinTwoMinutesGiveUpUntilTheUsersReload) {
  auto view = make(pickedElement());
  const auto webView = page(*view);
  for (int crash = 0; crash < 3; ++crash) {
    emit(*view, web_event::ProcessTerminated{});
    EXPECT_EQ(view->state(), PinState::binding) << crash;
    EXPECT_EQ(webView->alpha(), 0) << crash;
    test.advance(10s);
  }
  EXPECT_EQ(loadCount(*view), 4u) << "each of three crashes reloads";
  EXPECT_EQ(page(*view), webView) << "in the same web view";

  emit(*view, web_event::ProcessTerminated{});
  EXPECT_EQ(view->state(), PinState::loadFailed);
  EXPECT_EQ(view->capsule()->label()->text(), "The page keeps crashing; reload it to try again");
  recover(120);
  test.advance(600s);
  EXPECT_EQ(loadCount(*view), 4u) << "no retry and no recovery after giving up";
  EXPECT_EQ(view->state(), PinState::loadFailed);

  view->reload();
  EXPECT_EQ(view->state(), PinState::binding);
  EXPECT_EQ(loadCount(*view), 5u);
}

TEST_F(WebPinRecoveryTest, AnExpandedPinKeepsShowingItsPageThroughFailuresAndCrashes) {
  auto view = make(pickedElement());
  view->setExpanded(true);
  emit(*view, kOffline);
  EXPECT_EQ(view->state(), PinState::loadFailed);
  EXPECT_EQ(page(*view)->alpha(), 1);
  emit(*view, web_event::ProcessTerminated{});
  EXPECT_EQ(view->state(), PinState::binding);
  EXPECT_EQ(page(*view)->alpha(), 1);
}

TEST_F(WebPinRecoveryTest, AMissingElementBecomesWhatTheReportSays) {
  WebPinSpec largeContent = pickedElement();
  largeContent.target.initialRectInViewport = {0, 0, 1280, 800};
  WebPinSpec mirrored = largeContent;
  mirrored.mirrorID = "m-1";
  struct Case {
    const char* what;
    WebPinSpec spec;
    std::function<void(WebPinContentView&)> before;
    const char* body;
    PinState state;
    double alpha;
  };
  const auto nothing = [](WebPinContentView&) {};
  const auto expand = [](WebPinContentView& view) { view.setExpanded(true); };
  const auto challengeResponse = [this](WebPinContentView& view) {
    emit(view, web_event::ResponsePolicy{0, true, 403});
  };
  const std::vector<Case> cases = {
      {"searching", pickedElement(), nothing, R"({"status":"searching"})", PinState::searching, 0},
      {"lost", pickedElement(), nothing, R"({"status":"lost"})", PinState::sourceLost, 0},
      {"lost, expanded", pickedElement(), expand, R"({"status":"lost"})", PinState::sourceLost, 1},
      {"lost on the real viewport", largeContent, nothing, R"({"status":"lost"})", PinState::live, 1},
      {"lost on the real viewport, expanded", largeContent, expand, R"({"status":"lost"})", PinState::sourceLost, 1},
      // A mirror pin that was asked to relocate loads its page while its mirror waits.
      {"lost on a large mirror pin", mirrored, [](WebPinContentView& view) { view.relocate(); },
       R"({"status":"lost"})", PinState::sourceLost, 0},
      {"a sign-in page", pickedElement(), nothing, R"({"status":"searching","login":true})", PinState::needsLogin, 0},
      {"a sign-in page, expanded", pickedElement(), expand, R"({"status":"lost","login":true})", PinState::needsLogin, 1},
      {"a sign-in page on the real viewport", largeContent, nothing, R"({"status":"lost","login":true})",
       PinState::needsLogin, 0},
      {"a drifted page never live here", pickedElement(), nothing, R"({"status":"lost","drifted":true})",
       PinState::sourceLost, 0},
      {"searching on a challenge response", pickedElement(), challengeResponse,
       R"({"status":"searching","login":true})", PinState::needsVerification, 1},
      {"lost on a challenge response", largeContent, challengeResponse, R"({"status":"lost"})",
       PinState::needsVerification, 1},
  };
  for (const auto& c : cases) {
    auto view = make(c.spec);
    c.before(*view);
    test.runUntilIdle();
    report(*view, c.body);
    EXPECT_EQ(view->state(), c.state) << c.what;
    EXPECT_EQ(page(*view)->alpha(), c.alpha) << c.what;
    EXPECT_EQ(loads(*page(*view)).size(), 1u) << c.what;
    view->teardown();
  }
}

TEST_F(WebPinRecoveryTest, ADriftedPageReloadsAtMostOnceAMinute) {
  auto view = make(pickedElement());
  report(*view, okReport(200, 300, 120, 40));
  report(*view, R"({"status":"searching","drifted":true})");
  EXPECT_EQ(view->state(), PinState::searching);
  EXPECT_EQ(loadCount(*view), 2u);

  test.advance(30s);
  report(*view, R"({"status":"lost","drifted":true})");
  EXPECT_EQ(view->state(), PinState::sourceLost) << "the second report within a minute is taken as it is";
  EXPECT_EQ(loadCount(*view), 2u);
  report(*view, R"({"status":"searching","drifted":true})");
  EXPECT_EQ(view->state(), PinState::searching);
  EXPECT_EQ(loadCount(*view), 2u);

  test.advance(30s);
  report(*view, R"({"status":"lost","drifted":true})");
  EXPECT_EQ(view->state(), PinState::searching);
  EXPECT_EQ(loadCount(*view), 3u);
}

TEST_F(WebPinRecoveryTest, TheNetworksReturnRetracksReloadsOrRetriesByTheTimeAway) {
  struct Case {
    const char* what;
    std::function<void(WebPinContentView&)> reach;
    double interruption;
    PinState state;
    std::size_t loads;
    bool retracks;
  };
  const auto live = [this](WebPinContentView& view) { report(view, okReport(200, 300, 120, 40)); };
  const auto failed = [this](WebPinContentView& view) { emit(view, kOffline); };
  const std::vector<Case> cases = {
      {"live, 45 s away", live, 45, PinState::live, 1, true},
      {"live, 60 s away", live, 60, PinState::binding, 2, false},
      {"failed", failed, 1, PinState::binding, 2, false},
      {"failed and expanded",
       [&](WebPinContentView& view) {
         view.setExpanded(true);
         failed(view);
       },
       1, PinState::binding, 2, false},
      {"live and expanded",
       [&](WebPinContentView& view) {
         live(view);
         view.setExpanded(true);
       },
       600, PinState::live, 1, false},
      {"on a sign-in page", [this](WebPinContentView& view) { report(view, R"({"status":"lost","login":true})"); }, 600,
       PinState::needsLogin, 1, false},
      {"on a challenge page", [this](WebPinContentView& view) { report(view, R"({"status":"challenge"})"); }, 600,
       PinState::needsVerification, 1, false},
  };
  for (const auto& [what, reach, interruption, state, loadsAfter, retracks] : cases) {
    auto view = make(pickedElement());
    reach(*view);
    const auto scriptsBefore = page(*view)->scriptCalls().size();
    recover(interruption);
    EXPECT_EQ(view->state(), state) << what;
    EXPECT_EQ(loadCount(*view), loadsAfter) << what;
    const auto& scripts = page(*view)->scriptCalls();
    ASSERT_EQ(scripts.size(), scriptsBefore + (retracks ? 1 : 0)) << what;
    if (retracks) {
      EXPECT_EQ(scripts.back().script, "window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;");
      EXPECT_EQ(scripts.back().world, ui::WebContentWorld::named("Zelvora"));
      EXPECT_FALSE(scripts.back().hasCompletion);
    }
    // A retry the recovery started replaces the pending one.
    test.advance(5s);
    EXPECT_EQ(loadCount(*view), loadsAfter) << what;
    view->teardown();
  }
}

TEST_F(WebPinRecoveryTest, ARecoveryReachesNeitherAGoneViewNorOneWithoutAWebView) {
  auto view = make(pickedElement());
  emit(*view, kOffline);
  const auto webView = page(*view);
  const auto handler = runtime.environment().handlers().begin()->second;
  view->teardown();
  EXPECT_TRUE(runtime.environment().handlers().empty());
  handler({600});
  test.advance(301s);
  EXPECT_EQ(loads(*webView).size(), 1u);

  // A mirror pin waits for its mirror without a web view.
  WebPinSpec spec = pickedElement();
  spec.mirrorID = "m-1";
  auto waiting = make(spec);
  recover(600);
  EXPECT_FALSE(waiting->webView());
  EXPECT_EQ(waiting->state(), PinState::binding);
}

}  // namespace
