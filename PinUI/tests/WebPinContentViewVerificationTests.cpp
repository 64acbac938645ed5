// A web pin's view showing a verification page over the fake engine: entering it from the
// tracker's report, the window size and region it asks for, repeated and changed reports, the
// expanded pin, and the ways a challenge ends.
#include <gtest/gtest.h>

#include "PinUI/tests/WebPinViewFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;
namespace web_event = ui::web_event;

namespace {

// A challenge widget of 300 x 65 centred at x 640, from y 500 to 565.
constexpr const char* kChallenge =
    R"({"status":"challenge","widget":{"x":490,"y":500,"width":300,"height":65},"automatic":false})";

class WebPinVerificationTest : public ::testing::Test, public WebPinViewFixture {
 protected:
  // An element of 200 x 100 at (200, 300) in a 1280 x 800 viewport.
  std::shared_ptr<WebPinContentView> pin() {
    WebPinSpec spec = pickedElement();
    spec.target.initialRectInViewport = {200, 300, 200, 100};
    auto view = make(spec);
    view->onVerificationLayoutChange = [this] { ++layoutChanges; };
    view->onContentSizeChange = [this](Size size) { sizeRequests.push_back(size); };
    return view;
  }

  int layoutChanges = 0;
  std::vector<Size> sizeRequests;
};

TEST_F(WebPinVerificationTest, AChallengeShowsTheRegionAroundItsWidgetInAWindowSizedForIt) {
  auto view = pin();
  const auto ticket = view->loadTicket();
  report(*view, kChallenge);
  EXPECT_EQ(view->state(), PinState::needsVerification);
  EXPECT_TRUE(ticket->isFinished());
  EXPECT_EQ(view->verificationWindowSize(), (Size{340, 133}));
  EXPECT_EQ(view->verificationRegion(), (Rect{470, 484, 340, 133}));
  EXPECT_EQ(page(*view)->frame(), (Rect{-470, -484, 1280, 800})) << "the page at its own scale from the region";
  EXPECT_EQ(page(*view)->pageZoom(), 1);
  EXPECT_EQ(page(*view)->alpha(), 1);
  EXPECT_EQ(view->capsule()->label()->text(), "Complete the check on the page");
  EXPECT_TRUE(view->capsule()->showsDot());
  EXPECT_EQ(layoutChanges, 1);
}

TEST_F(WebPinVerificationTest, ARepeatedChallengeOnlyPublishesItsStateAgain) {
  auto view = pin();
  report(*view, kChallenge);
  ASSERT_EQ(layoutChanges, 1);
  const Rect shown = page(*view)->frame();
  page(*view)->setFrame({0, 0, 10, 10});
  view->capsule()->update(std::string("marker"), std::nullopt);
  report(*view, kChallenge);
  EXPECT_EQ(view->state(), PinState::needsVerification);
  EXPECT_EQ(states, (std::vector<PinState>{PinState::needsVerification}));
  EXPECT_EQ(layoutChanges, 1);
  EXPECT_EQ(page(*view)->frame(), (Rect{0, 0, 10, 10})) << "no layout";
  EXPECT_EQ(view->capsule()->label()->text(), "marker") << "no visuals refresh";

  // One that passes by itself is another challenge.
  report(*view, R"({"status":"challenge","widget":{"x":490,"y":500,"width":300,"height":65},"automatic":true})");
  EXPECT_EQ(layoutChanges, 2);
  EXPECT_EQ(page(*view)->frame(), shown);
  EXPECT_EQ(view->capsule()->label()->text(), "Verifying automatically…");
}

TEST_F(WebPinVerificationTest, AChallengeWithoutAWidgetShowsTheTopOfThePage) {
  auto view = pin();
  report(*view, R"({"status":"challenge","widget":{"x":490,"y":500,"width":0,"height":65}})");
  EXPECT_EQ(view->verificationWindowSize(), (Size{340, 140}));
  EXPECT_EQ(view->verificationRegion(), (Rect{470, 0, 340, 140}));
  EXPECT_EQ(view->capsule()->label()->text(), "The page wants a check; open the pin to complete it");
}

TEST_F(WebPinVerificationTest, AnExpandedPinKeepsTheChallengeButNeitherItsSizeNorItsRegion) {
  auto view = pin();
  report(*view, kChallenge);
  view->setExpanded(true);
  EXPECT_TRUE(view->verification());
  EXPECT_FALSE(view->verificationWindowSize());
  EXPECT_FALSE(view->verificationRegion());
  EXPECT_TRUE(view->capsule()->isHidden());
  view->setExpanded(false);
  EXPECT_EQ(view->verificationWindowSize(), (Size{340, 133}));
}

TEST_F(WebPinVerificationTest, FindingTheElementSaysTheChallengeWasPassed) {
  struct Case {
    const char* what;
    const char* found;
    int layoutChanges;  // after the one of entering
    std::size_t sizeRequests;
  };
  const Case cases[] = {
      {"at the size it had", R"({"status":"ok","x":200,"y":300,"width":200,"height":100})", 2, 0},
      {"at another size", R"({"status":"ok","x":200,"y":300,"width":260,"height":100})", 1, 1},
  };
  for (const auto& c : cases) {
    layoutChanges = 0;
    sizeRequests.clear();
    auto view = pin();
    report(*view, kChallenge);
    report(*view, c.found);
    EXPECT_EQ(view->state(), PinState::live) << c.what;
    EXPECT_FALSE(view->verification()) << c.what;
    EXPECT_FALSE(view->verificationWindowSize()) << c.what;
    EXPECT_EQ(view->notice(), "Verified") << c.what;
    EXPECT_EQ(layoutChanges, c.layoutChanges) << c.what;
    EXPECT_EQ(sizeRequests.size(), c.sizeRequests) << c.what;
    EXPECT_EQ(page(*view)->frame().origin, (Point{-200, -300})) << c.what << ": the crop again";
    view->teardown();
  }
}

TEST_F(WebPinVerificationTest, ASearchAfterAChallengeHidesThePageAndItsEndIsStillAPass) {
  auto view = pin();
  report(*view, kChallenge);
  report(*view, R"({"status":"searching"})");
  EXPECT_EQ(view->state(), PinState::searching);
  EXPECT_FALSE(view->verification());
  EXPECT_TRUE(view->isReturningFromVerification());
  EXPECT_EQ(page(*view)->alpha(), 0);
  EXPECT_EQ(layoutChanges, 2);
  EXPECT_EQ(view->capsule()->label()->text(), "Finding the element…");

  report(*view, okReport(200, 300, 200, 100));
  EXPECT_EQ(view->notice(), "Verified");
  EXPECT_EQ(layoutChanges, 2) << "no challenge was shown any more";
}

TEST_F(WebPinVerificationTest, ASignInPageOrALostElementAfterAChallengeIsNoPass) {
  for (const char* missing : {R"({"status":"searching","login":true})", R"({"status":"lost"})"}) {
    auto view = pin();
    report(*view, kChallenge);
    report(*view, R"({"status":"searching"})");
    ASSERT_TRUE(view->isReturningFromVerification());
    report(*view, missing);
    EXPECT_FALSE(view->isReturningFromVerification()) << missing;
    report(*view, okReport(200, 300, 200, 100));
    EXPECT_FALSE(view->notice()) << missing << ": the element came back from elsewhere";
    view->teardown();
  }
}

TEST_F(WebPinVerificationTest, OnAChallengeResponseAMissingElementKeepsTheVerificationView) {
  auto view = pin();
  emit(*view, web_event::ResponsePolicy{0, true, 403});
  report(*view, R"({"status":"lost"})");
  EXPECT_EQ(view->state(), PinState::needsVerification);
  EXPECT_EQ(view->verification(), WebVerification{}) << "an empty challenge when none was reported";
  EXPECT_EQ(view->capsule()->label()->text(), "The page wants a check; open the pin to complete it");

  report(*view, kChallenge);
  report(*view, R"({"status":"searching"})");
  EXPECT_TRUE(view->verification()->widget) << "the reported challenge stays";
  EXPECT_EQ(layoutChanges, 2);

  view->relocate();
  test.runUntilIdle();
  EXPECT_EQ(view->state(), PinState::needsVerification) << "relocating does not search past a challenge";
}

TEST_F(WebPinVerificationTest, LoadingAgainFailingOrLosingThePageEndsTheChallenge) {
  struct Case {
    const char* what;
    std::function<void(WebPinContentView&)> end;
    PinState state;
  };
  const std::vector<Case> cases = {
      {"the user's reload", [](WebPinContentView& view) { view.reload(); }, PinState::binding},
      {"a failed load", [this](WebPinContentView& view) { emit(view, web_event::DidFail{0, "NSURLErrorDomain", -1009}); },
       PinState::loadFailed},
      {"an ended content process", [this](WebPinContentView& view) { emit(view, web_event::ProcessTerminated{}); },
       PinState::binding},
      {"a new address", [](WebPinContentView& view) {
         WebPinSpec spec = view.spec();
         spec.url = "https://example.com/other";
         view.apply(spec, 1);
       },
       PinState::binding},
  };
  for (const auto& [what, end, state] : cases) {
    layoutChanges = 0;
    auto view = pin();
    emit(*view, web_event::ResponsePolicy{0, true, 403});
    report(*view, kChallenge);
    end(*view);
    test.runUntilIdle();
    EXPECT_EQ(view->state(), state) << what;
    EXPECT_FALSE(view->verification()) << what;
    EXPECT_FALSE(view->isChallengeResponse()) << what;
    EXPECT_FALSE(view->isReturningFromVerification()) << what;
    EXPECT_EQ(layoutChanges, 2) << what;
    EXPECT_EQ(page(*view)->alpha(), 0) << what << ": hidden until the element is found";
    view->teardown();
  }
}

}  // namespace
