// A web pin's view and its tracker's messages over the fake engine: the gate, the crop and size
// requests of "ok", the published states with the load ticket, the status capsule's texts,
// notices, relocating and the content size.
#include <gtest/gtest.h>

#include "PinUI/WebPinGeometry.hpp"
#include "PinUI/tests/WebPinViewFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;
namespace web_event = ui::web_event;

namespace {

class WebPinMessageTest : public ::testing::Test, public WebPinViewFixture {
 protected:
  std::shared_ptr<WebPinContentView> pin(WebPinSpec spec = pickedElement()) {
    auto view = make(spec);
    view->onContentSizeChange = [this](Size size) { sizeRequests.push_back(size); };
    return view;
  }
  std::vector<Size> sizeRequests;
};

TEST_F(WebPinMessageTest, ASmallElementIsTakenAtTheSmallestSide) {
  auto view = pin();
  report(*view, okReport(200, 300, 10, 10));
  EXPECT_EQ(view->activeTargetRect(), (Rect{200, 300, 24, 24}));
  EXPECT_EQ(page(*view)->frame(), (Rect{-200, -300, 1280, 800}));
}

TEST_F(WebPinMessageTest, OnlyASizeChangeOfAPointOrMoreAsksTheWindowForANewSize) {
  auto view = pin();
  report(*view, okReport(200, 300, 150, 60));
  report(*view, okReport(200, 300, 150.6, 60.4));
  EXPECT_EQ(sizeRequests, (std::vector<Size>{{150, 60}}));
  EXPECT_EQ(view->preferredContentSize(), (Size{151, 60}));

  report(*view, okReport(10, 20, 150.6, 60.4));
  EXPECT_EQ(sizeRequests.size(), 1u) << "a move only lays out";
  EXPECT_EQ(page(*view)->frame().origin, (Point{-10, -20}));
}

TEST_F(WebPinMessageTest, FindingTheElementAfterASearchIsNoVerification) {
  auto view = pin();
  report(*view, R"({"status":"searching"})");
  EXPECT_EQ(view->state(), PinState::searching);
  report(*view, okReport(200, 300, 120, 40));
  EXPECT_EQ(view->state(), PinState::live);
  EXPECT_FALSE(view->notice());
}

TEST_F(WebPinMessageTest, AnotherReportWhileLiveReleasesNothingAndIsNotAChange) {
  auto view = pin();
  report(*view, okReport(200, 300, 120, 40));
  ASSERT_EQ(states, (std::vector<PinState>{PinState::live}));
  // A later pin's ticket runs meanwhile and keeps it.
  auto other = pin();
  ASSERT_EQ(runtime.loadQueue()->running().size(), 1u);
  report(*view, okReport(200, 300, 120, 40));
  EXPECT_EQ(states, (std::vector<PinState>{PinState::live}));
  EXPECT_EQ(runtime.loadQueue()->running(), (std::vector{other->loadTicket()}));
}

TEST_F(WebPinMessageTest, MessagesThatFailTheGateChangeNothing) {
  auto view = pin();
  const std::string ok = okReport(200, 300, 500, 400);
  struct Case {
    const char* what;
    web_event::ScriptMessage message;
  };
  const Case cases[] = {
      {"the page's own world", {0, "pinLayout", ui::WebContentWorld::page(), true, ok}},
      {"another named world", {0, "pinLayout", ui::WebContentWorld::named("Other"), true, ok}},
      {"a sub-frame", {0, "pinLayout", WebScripts::world(), false, ok}},
      {"another handler", {0, "other", WebScripts::world(), true, ok}},
      {"a numeric status", {0, "pinLayout", WebScripts::world(), true, R"({"status":1,"x":0,"y":0,"width":500,"height":400})"}},
      {"no status", {0, "pinLayout", WebScripts::world(), true, R"({"x":0,"y":0,"width":500,"height":400})"}},
      {"an unknown status", {0, "pinLayout", WebScripts::world(), true, R"({"status":"hello"})"}},
      {"an empty object", {0, "pinLayout", WebScripts::world(), true, "{}"}},
      {"an array", {0, "pinLayout", WebScripts::world(), true, R"(["ok"])"}},
      {"not JSON", {0, "pinLayout", WebScripts::world(), true, "{ok"}},
      {"ok without a height", {0, "pinLayout", WebScripts::world(), true, R"({"status":"ok","x":0,"y":0,"width":500})"}},
      {"ok with an endless width", {0, "pinLayout", WebScripts::world(), true, R"({"status":"ok","x":0,"y":0,"width":1e999,"height":400})"}},
  };
  for (const auto& [what, message] : cases) {
    emit(*view, message);
    EXPECT_EQ(view->state(), PinState::binding) << what;
    EXPECT_EQ(page(*view)->alpha(), 0) << what;
    EXPECT_EQ(view->activeTargetRect(), (Rect{200, 300, 120, 40})) << what;
  }
  EXPECT_TRUE(states.empty());
  EXPECT_TRUE(sizeRequests.empty());
  EXPECT_EQ(runtime.loadQueue()->running().size(), 1u);
}

TEST_F(WebPinMessageTest, OnTheRealViewportAReportKeepsTheCropButShowsThePage) {
  WebPinSpec spec = pickedElement();
  spec.target.initialRectInViewport = {0, 0, 1280, 800};
  ASSERT_TRUE(spec.target.isLargeContent());
  auto view = pin(spec);
  EXPECT_TRUE(view->usesRealViewport());
  EXPECT_EQ(page(*view)->alpha(), 1) << "the real viewport is visible from the start";
  report(*view, okReport(30, 40, 600, 500));
  EXPECT_EQ(view->activeTargetRect(), (Rect{0, 0, 1280, 800}));
  EXPECT_TRUE(sizeRequests.empty());
  EXPECT_EQ(view->state(), PinState::live);
  EXPECT_EQ(page(*view)->alpha(), 1);
  EXPECT_EQ(page(*view)->frame(), (Rect{0, 0, 320, 200})) << "the page fills the pin at zoom 1";
}

TEST_F(WebPinMessageTest, ALayoutPassPlacesTheContainerTheStripAndThePage) {
  WebPinSpec spec = pickedElement();
  spec.target.initialRectInViewport = {0, 0, 1280, 800};
  auto view = pin(spec);
  view->setFrame({0, 0, 240, 100});
  test.runUntilIdle();
  EXPECT_EQ(view->clipContainer()->frame(), (Rect{0, 0, 240, 100}));
  EXPECT_EQ(view->topDragBar()->frame(), WebPinGeometry::topDragHandleFrame({0, 0, 240, 100}));
  EXPECT_EQ(view->borderLayer()->model().frame(), (Rect{0, 0, 240, 100}));
  EXPECT_EQ(page(*view)->frame(), (Rect{0, 0, 240, 100})) << "the real viewport follows the pin's size";
}

TEST_F(WebPinMessageTest, WhileExpandedAReportShowsThePageButLaysNothingOut) {
  auto view = pin();
  view->setExpanded(true);
  const Rect expandedFrame = page(*view)->frame();
  report(*view, okReport(10, 20, 300, 100));
  EXPECT_EQ(view->state(), PinState::live);
  EXPECT_EQ(page(*view)->frame(), expandedFrame);
  EXPECT_TRUE(sizeRequests.empty());
}

TEST_F(WebPinMessageTest, EachFinalStateGivesTheLoadTicketBack) {
  struct Case {
    const char* body;
    PinState state;
  };
  const Case cases[] = {
      {R"({"status":"ok","x":1,"y":2,"width":100,"height":50})", PinState::live},
      {R"({"status":"lost"})", PinState::sourceLost},
      {R"({"status":"lost","login":true})", PinState::needsLogin},
      {R"({"status":"challenge"})", PinState::needsVerification},
      {R"({"status":"searching"})", PinState::searching},
  };
  for (const auto& [body, state] : cases) {
    auto view = pin();
    const auto ticket = view->loadTicket();
    report(*view, body);
    EXPECT_EQ(view->state(), state) << body;
    EXPECT_EQ(ticket->isFinished(), state != PinState::searching) << body;
    view->teardown();
  }
  auto failing = pin();
  const auto ticket = failing->loadTicket();
  emit(*failing, web_event::DidFail{0, std::string(ui::kURLErrorDomain), -1009});
  EXPECT_EQ(failing->state(), PinState::loadFailed);
  EXPECT_TRUE(ticket->isFinished());
}

TEST_F(WebPinMessageTest, TheCapsuleSaysWhatTheStateNeeds) {
  struct Case {
    const char* what;
    std::function<void(WebPinContentView&)> reach;
    std::optional<std::string> text;
    bool dot;
  };
  const std::vector<Case> cases = {
      {"loading, page hidden", [](WebPinContentView&) {}, "Finding the element…", false},
      {"sign-in page", [this](WebPinContentView& view) { report(view, R"({"status":"lost","login":true})"); },
       "Sign in to see this content", true},
      {"sign-in page, expanded",
       [this](WebPinContentView& view) {
         view.setExpanded(true);
         report(view, R"({"status":"lost","login":true})");
       },
       std::nullopt, false},
      {"loading, expanded", [](WebPinContentView& view) { view.setExpanded(true); }, std::nullopt, false},
      {"element gone", [this](WebPinContentView& view) { report(view, R"({"status":"lost"})"); },
       "The element is gone from the page", true},
      {"load failed", [this](WebPinContentView& view) { emit(view, web_event::DidFail{0, "NSURLErrorDomain", -1009}); },
       "Loading failed; retrying…", true},
      {"load failed offline",
       [this](WebPinContentView& view) {
         networkPath.setSatisfied(false);
         test.runUntilIdle();
         emit(view, web_event::DidFail{0, "NSURLErrorDomain", -1009});
       },
       "Offline; waiting for the network", true},
      {"crashed four times in two minutes",
       [this](WebPinContentView& view) {
         for (int crash = 0; crash < 4; ++crash) emit(view, web_event::ProcessTerminated{});
       },
       "The page keeps crashing; reload it to try again", true},
      {"crashed three times", [this](WebPinContentView& view) {
         for (int crash = 0; crash < 3; ++crash) emit(view, web_event::ProcessTerminated{});
       },
       "Finding the element…", false},
      {"live", [this](WebPinContentView& view) { report(view, okReport(1, 2, 100, 50)); }, std::nullopt, false},
  };
  for (const auto& [what, reach, text, dot] : cases) {
    networkPath.setSatisfied(true);
    test.runUntilIdle();
    auto view = pin();
    reach(*view);
    EXPECT_EQ(view->capsule()->isHidden(), !text) << what;
    if (text) {
      EXPECT_EQ(view->capsule()->label()->text(), *text) << what;
    }
    EXPECT_EQ(view->capsule()->showsDot(), dot) << what;
    view->teardown();
  }
}

TEST_F(WebPinMessageTest, ANoticeCoversAFailureForSixSecondsWithoutADot) {
  auto view = pin();
  // A second failure waits 15 s before its retry.
  emit(*view, web_event::DidFail{0, "NSURLErrorDomain", -1009});
  emit(*view, web_event::DidFail{0, "NSURLErrorDomain", -1009});
  view->showNotice("Session synced");
  EXPECT_EQ(view->capsule()->label()->text(), "Session synced");
  EXPECT_FALSE(view->capsule()->showsDot());
  test.advance(3s);
  view->showNotice("Session synced again");
  test.advance(5s);
  EXPECT_EQ(view->capsule()->label()->text(), "Session synced again") << "a new notice starts the six seconds again";
  test.advance(1s);
  EXPECT_EQ(view->capsule()->label()->text(), "Loading failed; retrying…");
  EXPECT_TRUE(view->capsule()->showsDot());
}

TEST_F(WebPinMessageTest, RelocatingAsksTheTrackerAndSearches) {
  auto view = pin();
  report(*view, okReport(200, 300, 120, 40));
  view->relocate();
  test.runUntilIdle();
  EXPECT_EQ(view->state(), PinState::searching);
  const auto& calls = page(*view)->scriptCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().script, "window.__zelvoraTrackNow && window.__zelvoraTrackNow(); true;");
  EXPECT_EQ(calls.back().world, WebScripts::world());
}

TEST_F(WebPinMessageTest, RelocatingWithoutAWebViewBuildsOne) {
  // A pin that follows its browser tab's mirror waits without a web view.
  WebPinSpec spec = pickedElement();
  spec.mirrorID = "m-1";
  auto view = pin(spec);
  ASSERT_FALSE(view->webView());
  view->relocate();
  test.runUntilIdle();
  ASSERT_TRUE(view->webView());
  EXPECT_EQ(loads(*page(*view)), std::vector<std::string>{"load https://example.com/page"});
  EXPECT_EQ(view->state(), PinState::binding);
}

TEST_F(WebPinMessageTest, TheContentSizeIsTheStoredTargetUntilTheTrackerReports) {
  struct Case {
    Rect initial;
    std::optional<Rect> crop;
    Size preferred;
  };
  const Case cases[] = {
      {{200, 300, 120, 40}, std::nullopt, {120, 40}},
      {{200, 300, 10.4, 10}, std::nullopt, {48, 36}},
      {{200, 300, 400, 300}, Rect{10, 10, 90.5, 60.4}, {400, 300}},
      {{0, 0, 1279.5, 800.4}, std::nullopt, {1280, 800}},
  };
  for (const auto& [initial, crop, preferred] : cases) {
    WebPinSpec spec = pickedElement();
    spec.target.initialRectInViewport = initial;
    spec.target.cropOffsetInElement = crop;
    auto view = pin(spec);
    EXPECT_EQ(view->preferredContentSize(), preferred) << initial.width();
    view->teardown();
  }
}

TEST_F(WebPinMessageTest, TheDragStripKeepsItsPillCentredAndShowsItOnlyWhileHovered) {
  struct Case {
    double width;
    Rect pill;
  };
  const Case cases[] = {{100, {26, 4, 48, 4}}, {50, {8, 4, 34, 4}}, {30, {5, 4, 20, 4}}, {25, {3, 4, 20, 4}}};
  auto view = pin();
  const auto& strip = view->topDragBar();
  for (const auto& [width, pill] : cases) {
    strip->setFrame({0, 0, width, 12});
    strip->layout();
    EXPECT_EQ(strip->pillLayer()->model().frame(), pill) << width;
  }
  EXPECT_TRUE(strip->pillLayer()->model().isHidden);
  view->setHovered(true);
  EXPECT_FALSE(strip->pillLayer()->model().isHidden);
  EXPECT_FALSE(view->borderLayer()->model().isHidden);
  view->setHovered(false);
  EXPECT_TRUE(strip->pillLayer()->model().isHidden);
  EXPECT_TRUE(view->borderLayer()->model().isHidden);
}

}  // namespace
