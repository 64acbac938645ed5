// A web pin's light sleep on the manual clock: its window covered by another of our windows for
// 3 s suspends the page's media; shown again, they resume and the tracker measures once more.
#include <gtest/gtest.h>

#include <algorithm>

#include "PinUI/tests/WebPinViewFixture.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

class WebPinSleepTest : public ::testing::Test, protected testing::WebPinViewFixture {
 protected:
  // An opaque window above the pin's window, covering all of it.
  std::shared_ptr<ui::Window> cover() {
    auto window = test.showWindow({0, 0, 800, 600}, ui::testing::UiTestEnvironment::panelStyle(), ui::WindowLevel::floating);
    test.runUntilIdle();
    return window;
  }

  void uncover(ui::Window& window) {
    window.orderOut();
    test.runUntilIdle();
  }

  // The media and tracker calls the page received, in order.
  std::vector<std::string> sleepCalls(const ui::testing::FakeWebView& webView) const {
    std::vector<std::string> found;
    for (const auto& call : webView.calls()) {
      if (call == "suspendMedia" || call == "resumeMedia" || call.find(WebScripts::trackNowScript) != std::string::npos) {
        found.push_back(call == "suspendMedia" || call == "resumeMedia" ? call : "trackNow");
      }
    }
    return found;
  }
};

TEST_F(WebPinSleepTest, OnlyAWindowCoveredForThreeSecondsSleepsAndWakingMeasuresOnce) {
  auto view = make(testing::pickedElement());
  auto webView = page(*view);
  auto above = cover();
  ASSERT_FALSE(windows.front()->isOcclusionVisible());
  test.advance(2s);
  uncover(*above);
  test.advance(10s);
  EXPECT_FALSE(view->isSleeping());
  EXPECT_TRUE(sleepCalls(*webView).empty());

  above = cover();
  test.advance(2999ms);
  EXPECT_FALSE(view->isSleeping());
  test.advance(1ms);
  EXPECT_TRUE(view->isSleeping());
  EXPECT_TRUE(webView->isMediaSuspended());
  // Going to sleep does not measure.
  EXPECT_EQ(sleepCalls(*webView), std::vector<std::string>{"suspendMedia"});

  uncover(*above);
  EXPECT_FALSE(view->isSleeping());
  EXPECT_FALSE(webView->isMediaSuspended());
  EXPECT_EQ(sleepCalls(*webView), (std::vector<std::string>{"suspendMedia", "resumeMedia", "trackNow"}));
}

TEST_F(WebPinSleepTest, ASecondCoveredEvaluationStartsTheDelayAgain) {
  auto view = make(testing::pickedElement());
  auto above = cover();
  test.advance(2s);
  // The view moves to another window, covered as well: evaluated at once, armed anew.
  auto other = test.showWindow({120, 120, 320, 200});
  above->orderFront();
  test.runUntilIdle();
  ASSERT_FALSE(other->isOcclusionVisible());
  windows.front()->setContentView(nullptr);
  other->setContentView(view);
  test.runUntilIdle();
  test.advance(2s);
  EXPECT_FALSE(view->isSleeping());
  test.advance(1s);
  EXPECT_TRUE(view->isSleeping());
}

TEST_F(WebPinSleepTest, AWebViewRebuiltWhileAsleepStartsSuspended) {
  auto view = make(testing::pickedElement());
  auto above = cover();
  test.advance(3s);
  ASSERT_TRUE(view->isSleeping());

  WebPinSpec moved = testing::pickedElement();
  moved.url = "https://example.com/other";
  view->apply(moved, 1);
  test.runUntilIdle();
  auto rebuilt = page(*view);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_TRUE(rebuilt->isMediaSuspended());
  EXPECT_TRUE(view->isSleeping());
}

TEST_F(WebPinSleepTest, ATornDownPinMakesNoFurtherCalls) {
  struct Case {
    const char* name;
    runtime::Duration coveredBeforeTeardown;
  };
  for (const Case& each : {Case{"armed", 1s}, Case{"asleep", 3s}}) {
    auto view = make(testing::pickedElement());
    auto webView = page(*view);
    auto above = cover();
    test.advance(each.coveredBeforeTeardown);
    view->teardown();
    const auto callsAtTeardown = webView->calls();
    test.advance(5s);
    uncover(*above);
    test.advance(5s);
    EXPECT_EQ(webView->calls(), callsAtTeardown) << each.name;
  }
}

TEST_F(WebPinSleepTest, AViewOutOfItsWindowStillSleepsAndWakesAtTheNextVisibleEvaluation) {
  auto view = make(testing::pickedElement());
  auto webView = page(*view);
  auto above = cover();
  test.advance(1s);
  windows.front()->setContentView(nullptr);
  test.runUntilIdle();
  ASSERT_EQ(view->window(), nullptr);
  test.advance(2s);
  EXPECT_TRUE(view->isSleeping());

  // Out of any window it hears nothing: uncovering its old window changes nothing.
  uncover(*above);
  EXPECT_TRUE(view->isSleeping());

  auto shown = test.showWindow({300, 300, 320, 200});
  shown->setContentView(view);
  test.runUntilIdle();
  EXPECT_FALSE(view->isSleeping());
  EXPECT_EQ(sleepCalls(*webView), (std::vector<std::string>{"suspendMedia", "resumeMedia", "trackNow"}));
}

}  // namespace
}  // namespace zelvora
