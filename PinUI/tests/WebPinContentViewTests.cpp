// A web pin's view over the fake engine: how it is built, loads through the shared queue with the
// session's cookies, takes spec changes, reloads, handles new windows and responses, and goes.
#include <gtest/gtest.h>

#include "PinUI/tests/WebPinViewFixture.hpp"
#include "Platform/UI/Web/WebPortRules.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;
namespace web_event = ui::web_event;

namespace {

class WebPinContentViewTest : public ::testing::Test, public WebPinViewFixture {};

TEST_F(WebPinContentViewTest, APinWithoutSelectorShowsAtOnceAndIsLiveWhenThePageFinishes) {
  auto view = make(pickedElement(std::nullopt));
  auto webView = page(*view);
  ASSERT_TRUE(webView);
  EXPECT_EQ(webView->alpha(), 1);
  EXPECT_EQ(loads(*webView), std::vector<std::string>{"load https://example.com/page"});
  EXPECT_EQ(view->state(), PinState::binding);
  EXPECT_TRUE(view->capsule()->isHidden()) << "a visible page needs no locating text";

  emit(*view, web_event::DidCommit{});
  emit(*view, web_event::DidFinish{});
  EXPECT_EQ(view->state(), PinState::live);
  EXPECT_EQ(states, (std::vector<PinState>{PinState::live}));
  EXPECT_TRUE(runtime.loadQueue()->running().empty()) << "a live pin gives its place back";
}

TEST_F(WebPinContentViewTest, APinWithSelectorStaysTransparentUntilTheTrackerFindsItsElement) {
  auto view = make(pickedElement());
  auto webView = page(*view);
  EXPECT_EQ(webView->alpha(), 0);
  EXPECT_EQ(view->capsule()->label()->text(), "Finding the element…");

  emit(*view, web_event::DidCommit{});
  emit(*view, web_event::DidFinish{});
  EXPECT_EQ(view->state(), PinState::binding) << "a selector's page goes live through its tracker only";
  EXPECT_EQ(webView->alpha(), 0);
  ASSERT_EQ(runtime.loadQueue()->running().size(), 1u);

  report(*view, okReport(200, 300, 120, 40));
  EXPECT_EQ(view->state(), PinState::live);
  EXPECT_EQ(webView->alpha(), 1);
  EXPECT_TRUE(view->capsule()->isHidden());
  EXPECT_TRUE(runtime.loadQueue()->running().empty());
}

TEST_F(WebPinContentViewTest, TheWebViewIsConfiguredForThePinsStoreAndWorld) {
  const WebPinSpec spec = pickedElement();
  auto view = make(spec, sessionWithCookie());
  const auto& configuration = page(*view)->configuration();
  EXPECT_EQ(configuration.dataStore, spec.dataStoreIdentifier(view->pinID()));
  EXPECT_EQ(configuration.uaSuffix, ui::safariApplicationName());
  EXPECT_TRUE(configuration.mediaNeedsUserAction);
  EXPECT_EQ(configuration.handlers, (std::vector<ui::WebMessageHandlerName>{{WebScripts::world(), "pinLayout"}}));
  ASSERT_EQ(configuration.userScripts.size(), 2u) << "the session's storage script, then the tracker";
  EXPECT_EQ(configuration.userScripts[0].injectionTime, ui::WebScriptInjectionTime::documentStart);
  EXPECT_EQ(configuration.userScripts[1].injectionTime, ui::WebScriptInjectionTime::documentEnd);
  for (const auto& script : configuration.userScripts) {
    EXPECT_EQ(script.world, WebScripts::world());
    EXPECT_TRUE(script.mainFrameOnly);
  }
  // The view's frame fills the viewport at zoom 1, moved so that the element meets the corner.
  EXPECT_EQ(page(*view)->frame(), (Rect{-200, -300, 1280, 800}));
}

TEST_F(WebPinContentViewTest, ThePagesContextMenuOffersThePinsCardMenu) {
  auto view = make(pickedElement());
  EXPECT_EQ(page(*view)->cardMenuTitle(), l10n.string("webCard.contextMenu"));
  EXPECT_FALSE(page(*view)->cardMenu()) << "nothing until the window gives its menu";
  auto card = std::make_shared<ui::Menu>("card");
  view->setContextMenuProvider([card] { return card; });
  EXPECT_EQ(page(*view)->cardMenu(), card);
  EXPECT_EQ(view->topDragBar()->menuForEvent(ui::Event{}), card);
}

TEST_F(WebPinContentViewTest, TheSessionsCookiesAreWrittenBeforeThePageLoadsUnlessThePinIsIsolated) {
  for (const bool isolated : {false, true}) {
    WebPinSpec spec = pickedElement();
    spec.isolateSession = isolated;
    const auto before = engine.storeCalls().size();
    auto view = make(spec, sessionWithCookie());
    const std::vector<std::string> storeCalls(engine.storeCalls().begin() + std::ptrdiff_t(before),
                                              engine.storeCalls().end());
    const auto store = spec.dataStoreIdentifier(view->pinID());
    const bool wroteCookie = std::count(storeCalls.begin(), storeCalls.end(), "cookies.set " + store.text() + " sid") == 1;
    EXPECT_EQ(wroteCookie, !isolated) << isolated;
    EXPECT_EQ(page(*view)->userScripts().size(), isolated ? 1u : 2u) << "an isolated pin gets no storage either";
    EXPECT_EQ(loads(*page(*view)).size(), 1u) << "the page loads either way";
    EXPECT_FALSE(view->pendingSession());
    view->teardown();
  }
}

TEST_F(WebPinContentViewTest, APageThatIsNotAWebAddressIsLostBeforeTheOwnerListens) {
  for (const char* url : {"not a url", "", "file:///etc/passwd", "data:text/html,hi", "javascript:alert(1)",
                          "chrome://settings", "about:blank", "https://"}) {
    WebPinSpec spec = pickedElement();
    spec.url = url;
    const auto madeBefore = engine.views().size();
    states.clear();
    auto view = make(spec, sessionWithCookie());
    EXPECT_EQ(view->state(), PinState::sourceLost) << url;
    EXPECT_TRUE(states.empty()) << "published before the owner's callback was set: " << url;
    EXPECT_FALSE(view->webView()) << url;
    EXPECT_EQ(engine.views().size(), madeBefore) << url;
    EXPECT_FALSE(view->pendingSession()) << url;
    EXPECT_EQ(view->capsule()->label()->text(), "The element is gone from the page") << url;
    view->teardown();
  }
}

TEST_F(WebPinContentViewTest, ASpecChangeReloadsOnlyWhenLoadingDependsOnIt) {
  struct Case {
    const char* change;
    bool expanded;
    std::function<void(WebPinSpec&)> edit;
    bool rebuilds;
  };
  const std::vector<Case> cases = {
      {"zoom only", false, [](WebPinSpec&) {}, false},
      {"browser name", false, [](WebPinSpec& spec) { spec.browserName = "Chromium"; }, false},
      {"tab", false, [](WebPinSpec& spec) { spec.sourceTabID = 12; }, false},
      {"url", false, [](WebPinSpec& spec) { spec.url = "https://example.com/other"; }, true},
      {"selector", false, [](WebPinSpec& spec) { spec.target.selector = "#total"; }, true},
      {"desktop layout", false, [](WebPinSpec& spec) { spec.useDesktopScaledLayout = true; }, true},
      {"desktop layout, expanded", true, [](WebPinSpec& spec) { spec.useDesktopScaledLayout = true; }, false},
      {"mirror, expanded", true, [](WebPinSpec& spec) { spec.mirrorID = "m-1"; }, false},
      {"mirror", false, [](WebPinSpec& spec) { spec.mirrorID = "m-1"; }, true},
  };
  for (const auto& [change, expanded, edit, rebuilds] : cases) {
    auto view = make(pickedElement(), sessionWithCookie());
    if (expanded) view->setExpanded(true);
    const auto first = page(*view);
    WebPinSpec changed = view->spec();
    edit(changed);
    // The session is kept for the next build, until the page it was meant for changes.
    view->apply(changed, 0.5);
    test.runUntilIdle();
    EXPECT_EQ(view->zoom(), 0.5) << change;
    EXPECT_EQ(page(*view) != first, rebuilds) << change;
    // A pin that now follows its tab's mirror waits for it without a web view.
    EXPECT_EQ(view->mirror().mode() == WebMirrorStateMachine::Mode::waiting, changed.mirrorID && !expanded) << change;
    if (!rebuilds) {
      EXPECT_EQ(loads(*first).size(), 1u) << change;
      if (!expanded) {
        EXPECT_EQ(first->frame(), (Rect{-100, -150, 640, 400})) << change << ": laid out at the new zoom";
      }
    }
    view->teardown();
  }
}

TEST_F(WebPinContentViewTest, ANewAddressDropsThePendingSession) {
  // Two pins hold both places, so the third pin's session waits with its ticket.
  make(pickedElement());
  make(pickedElement());
  auto view = make(pickedElement(), sessionWithCookie());
  ASSERT_EQ(runtime.loadQueue()->waiting().size(), 1u);
  WebPinSpec changed = view->spec();
  changed.url = "https://example.com/other";
  view->apply(changed, 1);
  EXPECT_FALSE(view->pendingSession());
  EXPECT_EQ(page(*view)->userScripts().size(), 1u) << "no storage script for a session of another page";
}

TEST_F(WebPinContentViewTest, ASecondRebuildBeforeTheFirstTicketStartedFinishesItAndSilencesTheFirstWebView) {
  make(pickedElement());
  make(pickedElement());
  auto view = make(pickedElement());
  const auto firstTicket = view->loadTicket();
  const auto firstPage = page(*view);
  ASSERT_FALSE(firstTicket->isRunning());

  WebPinSpec changed = view->spec();
  changed.target.selector = "#total";
  view->apply(changed, 1);
  test.runUntilIdle();
  EXPECT_TRUE(firstTicket->isFinished());
  EXPECT_EQ(runtime.loadQueue()->waiting(), (std::vector{view->loadTicket()}));

  states.clear();
  const auto activeRect = view->activeTargetRect();
  firstPage->emit(web_event::ResponsePolicy{0, true, 403});
  firstPage->emit(web_event::DidCommit{});
  firstPage->emit(web_event::DidFinish{});
  firstPage->emit(web_event::DidFail{0, std::string(ui::kURLErrorDomain), -1009});
  pageSends(*firstPage, okReport(0, 0, 500, 500));
  test.runUntilIdle();
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(view->state(), PinState::binding);
  EXPECT_FALSE(view->isChallengeResponse());
  EXPECT_EQ(view->activeTargetRect(), activeRect);
  EXPECT_TRUE(page(*view)->scriptCalls().empty());
}

TEST_F(WebPinContentViewTest, AReloadKeepsTheWebViewAndNeitherQueuesNorInjects) {
  struct Case {
    const char* pin;
    std::optional<std::string> selector;
    bool expanded;
    double alphaAfterReload;
  };
  const Case cases[] = {
      {"cropped with a selector", std::string("#price"), false, 0},
      {"expanded", std::string("#price"), true, 1},
      {"without a selector", std::nullopt, false, 1},
  };
  for (const auto& [pin, selector, expanded, alphaAfterReload] : cases) {
    auto view = make(pickedElement(selector), sessionWithCookie());
    if (expanded) view->setExpanded(true);
    report(*view, okReport(200, 300, 120, 40));
    const auto webView = page(*view);
    const auto storeCalls = engine.storeCalls().size();
    const auto madeViews = engine.views().size();

    view->reload();
    test.runUntilIdle();
    EXPECT_EQ(page(*view), webView) << pin;
    EXPECT_EQ(webView->alpha(), alphaAfterReload) << pin;
    EXPECT_EQ(view->state(), PinState::binding) << pin;
    EXPECT_EQ(loads(*webView).size(), 2u) << pin;
    EXPECT_FALSE(view->loadTicket()) << pin << ": a reload does not queue";
    EXPECT_EQ(engine.storeCalls().size(), storeCalls) << pin << ": a reload writes no cookies";
    EXPECT_EQ(engine.views().size(), madeViews) << pin;

    report(*view, okReport(200, 300, 120, 40));
    EXPECT_EQ(webView->alpha(), 1) << pin << ": the tracker's report shows it again";
    view->teardown();
  }
}

TEST_F(WebPinContentViewTest, ANewWindowOfACroppedPinGoesToTheBrowserAndOfAnExpandedPinToAPopUp) {
  struct Case {
    const char* url;
    bool expanded;
    bool hasTargetFrame;
    std::vector<std::string> opened;
    std::size_t popups;
  };
  const Case cases[] = {
      {"https://example.com/x", false, false, {"/usr/bin/xdg-open", "https://example.com/x"}, 0},
      {"mailto:a@b", false, false, {}, 0},
      {"HTTPS://example.com/x", false, false, {}, 0},
      {"https://example.com/x", true, false, {}, 1},
      {"https://example.com/x", true, true, {}, 0},
  };
  for (const auto& [url, expanded, hasTargetFrame, wanted, popupCount] : cases) {
    runner.requests.clear();
    popups.clear();
    auto view = make(pickedElement());
    if (expanded) view->setExpanded(true);
    emit(*view, web_event::CreateWindow{0, url, "width=400", hasTargetFrame});
    EXPECT_EQ(opened(), wanted) << url << " expanded " << expanded;
    ASSERT_EQ(popups.size(), popupCount) << url;
    EXPECT_EQ(view->popups().size(), popupCount) << url;
    if (popupCount) {
      EXPECT_EQ(popups[0]->request.url, url);
      EXPECT_EQ(popups[0]->request.dataStore, view->spec().dataStoreIdentifier(view->pinID()));
      popups[0]->close();
      EXPECT_TRUE(view->popups().empty()) << "a closed pop-up is forgotten";
    }
    view->teardown();
  }
}

TEST_F(WebPinContentViewTest, AMainFrameChallengeResponseMarksTheNextCommit) {
  struct Case {
    bool mainFrame;
    int status;
    const char* commitScript;
  };
  const Case cases[] = {
      {true, 403,
       "window.__zelvoraExpanded = false; window.__zelvoraChallengeResponse = true; window.__zelvoraSyncScrollLock && "
       "window.__zelvoraSyncScrollLock(); window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;"},
      {true, 200,
       "window.__zelvoraExpanded = false; window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock(); "
       "window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;"},
      {false, 403,
       "window.__zelvoraExpanded = false; window.__zelvoraSyncScrollLock && window.__zelvoraSyncScrollLock(); "
       "window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;"},
  };
  for (const auto& [mainFrame, status, commitScript] : cases) {
    auto view = make(pickedElement());
    emit(*view, web_event::ResponsePolicy{0, mainFrame, status});
    emit(*view, web_event::DidCommit{});
    ASSERT_EQ(page(*view)->scriptCalls().size(), 1u);
    EXPECT_EQ(page(*view)->scriptCalls()[0].script, commitScript) << status << " main " << mainFrame;
    EXPECT_EQ(page(*view)->scriptCalls()[0].world, WebScripts::world());
    view->teardown();
  }
}

TEST_F(WebPinContentViewTest, TeardownStopsEverythingAndLaterEventsChangeNothing) {
  auto view = make(pickedElement());
  const auto webView = page(*view);
  emit(*view, web_event::DidCommit{});
  view->setExpanded(true);
  emit(*view, web_event::CreateWindow{0, "https://example.com/popup", "", false});
  ASSERT_EQ(popups.size(), 1u);
  ASSERT_EQ(runtime.environment().handlers().size(), 1u);

  view->teardown();
  EXPECT_TRUE(runtime.loadQueue()->running().empty());
  EXPECT_TRUE(runtime.environment().handlers().empty());
  EXPECT_FALSE(view->webView());
  EXPECT_TRUE(popups[0]->closed);
  EXPECT_TRUE(view->popups().empty());
  EXPECT_FALSE(webView->view()->superview());
  const auto& calls = webView->calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "removeHandler Zelvora pinLayout"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "stopLoading"), calls.end());

  states.clear();
  pageSends(*webView, okReport(200, 300, 120, 40));
  webView->emit(web_event::DidFinish{});
  WebPinSpec changed = view->spec();
  changed.url = "https://example.com/other";
  view->apply(changed, 1);
  view->reload();
  view->relocate();
  test.runUntilIdle();
  EXPECT_TRUE(states.empty());
  EXPECT_FALSE(view->webView()) << "a finished view makes no web view again";
}

TEST(WebPinViewServicesTest, OnlyAnExactZeroTurnsTheMirrorOff) {
  EXPECT_TRUE(WebPinViewServices::mirrorEnabledBy(nullptr));
  EXPECT_TRUE(WebPinViewServices::mirrorEnabledBy(""));
  EXPECT_TRUE(WebPinViewServices::mirrorEnabledBy("1"));
  EXPECT_TRUE(WebPinViewServices::mirrorEnabledBy("00"));
  EXPECT_TRUE(WebPinViewServices::mirrorEnabledBy(" 0"));
  EXPECT_FALSE(WebPinViewServices::mirrorEnabledBy("0"));
}

}  // namespace
