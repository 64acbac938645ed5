// The sleep of hidden web pins on the manual clock, over recorded web views: when a hidden pin
// falls asleep and on which still, how it wakes under its cover, and what the policy, freezing and
// new specs do to it.
#include <gtest/gtest.h>

#include "PinUI/StaticImageCoverView.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"

namespace zelvora {
// Names the phase in failure messages.
void PrintTo(PinWindowController::WebSleepPhase phase, std::ostream* out) {
  static constexpr const char* names[] = {"awake", "sleeping", "waking"};
  *out << names[static_cast<int>(phase)];
}
}  // namespace zelvora

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;

namespace {

using Phase = PinWindowController::WebSleepPhase;

struct SleepFixture : PinWindowFixture {
  explicit SleepFixture(PinSpec spec = webPin("https://example.com"),
                        std::optional<WebSessionSnapshot> session = std::nullopt) {
    pin = open(at(std::move(spec), {100, 800}), nullptr, std::move(session));
  }

  FakeWebPinContent& view() { return *webViews.back(); }

  // Hides the pin while its page can be drawn (the hide still); later snapshots give the delay still.
  void hide() {
    if (!webViews.empty()) view().snapshot = hideStill;
    pin->setVisible(false);
    if (!webViews.empty()) view().snapshot = delayStill;
  }
  void show() { pin->setVisible(true); }
  void failSnapshots() { view().snapshot = nullptr; }

  // The still a sleeping pin shows; null when its content shows none.
  ImageRef shownStill() const {
    auto capture = pin->captureContent();
    return capture && capture->currentFrame() ? capture->currentFrame()->contents.pixelSurface() : nullptr;
  }

  std::shared_ptr<StaticImageCoverView> cover() const {
    if (!pin->content()) return nullptr;
    for (const auto& subview : pin->content()->subviews()) {
      if (auto cover = std::dynamic_pointer_cast<StaticImageCoverView>(subview)) return cover;
    }
    return nullptr;
  }

  // Hidden for the whole default delay: asleep on the delay still.
  void fallAsleep() {
    hide();
    test.advance(10min);
    ASSERT_EQ(pin->webSleepPhase(), Phase::sleeping);
  }

  ImageRef hideStill = stillImage(320, 200);
  ImageRef delayStill = stillImage(320, 200);
  std::shared_ptr<PinWindowController> pin;
};

}  // namespace

TEST(PinWindowSleep, AHiddenWebPinSleepsAfterTheDelayOnTheBestStillItHas) {
  using Action = std::function<void(SleepFixture&)>;
  const auto wait = [](runtime::Duration duration) { return Action([duration](SleepFixture& f) { f.test.advance(duration); }); };
  const Action hide = [](SleepFixture& f) { f.hide(); };
  const Action show = [](SleepFixture& f) { f.show(); };
  const Action fail = [](SleepFixture& f) { f.failSnapshots(); };
  const auto policy = [](bool enabled, int minutes) {
    return Action([=](SleepFixture& f) { f.pin->setAutoSleepPolicy(WebCardAutoSleepPolicy(enabled, minutes)); });
  };
  enum class Still { none, takenWhenHidden, atTheEnd };
  struct Step {
    const char* what;
    Action act;
    Phase phase;
  };
  struct Case {
    const char* name;
    PinSpec spec;
    std::vector<Step> steps;
    Still still;
    std::size_t viewsMade;
  };
  const PinSpec web = webPin("https://example.com");
  const std::vector<Case> cases{
      {"hidden 9 min, then shown: the page stays and the timer is cancelled", web,
       {{"hide", hide, Phase::awake}, {"9 min", wait(9min), Phase::awake}, {"show", show, Phase::awake},
        {"20 min", wait(20min), Phase::awake}},
       Still::none, 1},
      {"hidden 10 min: asleep on the still taken then", web,
       {{"hide", hide, Phase::awake}, {"9:59", wait(9min + 59s), Phase::awake}, {"10 min", wait(1s), Phase::sleeping}},
       Still::atTheEnd, 1},
      {"the still at the end fails: the still taken when hidden", web,
       {{"hide", hide, Phase::awake}, {"fail", fail, Phase::awake}, {"10 min", wait(10min), Phase::sleeping}},
       Still::takenWhenHidden, 1},
      {"both stills fail: awake, and again after another full delay", web,
       {{"fail", fail, Phase::awake},
        {"hide", [](SleepFixture& f) { f.pin->setVisible(false); }, Phase::awake},
        {"19 min", wait(19min), Phase::awake},
        {"drawable again", [](SleepFixture& f) { f.view().snapshot = f.delayStill; }, Phase::awake},
        {"20 min", wait(1min), Phase::sleeping}},
       Still::atTheEnd, 1},
      {"shown while asleep and hidden again before the page settled: asleep at once on the same still", web,
       {{"hide", hide, Phase::awake}, {"10 min", wait(10min), Phase::sleeping}, {"show", show, Phase::waking},
        {"hide", [](SleepFixture& f) { f.pin->setVisible(false); }, Phase::sleeping}},
       Still::atTheEnd, 2},
      {"disabled while hidden, then enabled: a full delay from then", web,
       {{"hide", hide, Phase::awake}, {"5 min", wait(5min), Phase::awake}, {"disable", policy(false, 10), Phase::awake},
        {"15 min", wait(10min), Phase::awake}, {"enable", policy(true, 10), Phase::awake},
        {"24 min", wait(9min), Phase::awake}, {"25 min", wait(1min), Phase::sleeping}},
       Still::atTheEnd, 1},
      {"disabling drops the still taken when hidden", web,
       {{"hide", hide, Phase::awake}, {"disable", policy(false, 10), Phase::awake}, {"enable", policy(true, 10), Phase::awake},
        {"fail", fail, Phase::awake}, {"10 min", wait(10min), Phase::awake}},
       Still::none, 1},
      {"the policy in force given again while hidden: the delay runs on from the hide", web,
       {{"hide", hide, Phase::awake}, {"5 min", wait(5min), Phase::awake}, {"same policy", policy(true, 10), Phase::awake},
        {"9:59", wait(4min + 59s), Phase::awake}, {"10 min", wait(1s), Phase::sleeping}},
       Still::atTheEnd, 1},
      {"10 to 5 minutes while hidden: 5 minutes from the change", web,
       {{"hide", hide, Phase::awake}, {"2 min", wait(2min), Phase::awake}, {"5 min policy", policy(true, 5), Phase::awake},
        {"6:59", wait(4min + 59s), Phase::awake}, {"7 min", wait(1s), Phase::sleeping}},
       Still::atTheEnd, 1},
      {"a frozen web pin never sleeps", frozen(web, {320, 200}),
       {{"hide", hide, Phase::awake}, {"30 min", wait(30min), Phase::awake}}, Still::none, 0},
      {"a capture pin never sleeps", capturePin(),
       {{"hide", hide, Phase::awake}, {"30 min", wait(30min), Phase::awake}}, Still::none, 0},
  };
  for (const Case& c : cases) {
    SleepFixture f(c.spec);
    const Rect frame = f.pin->frame();
    for (const Step& step : c.steps) {
      step.act(f);
      EXPECT_EQ(f.pin->webSleepPhase(), step.phase) << c.name << ", after " << step.what;
    }
    const ImageRef expected = c.still == Still::takenWhenHidden ? f.hideStill : c.still == Still::atTheEnd ? f.delayStill : nullptr;
    if (c.still != Still::none) {
      EXPECT_EQ(f.shownStill(), expected) << c.name;
      EXPECT_EQ(f.pin->webContent(), nullptr) << c.name << ": no page while asleep";
    }
    EXPECT_EQ(f.webViews.size(), c.viewsMade) << c.name;
    int teardowns = 0;
    for (const auto& view : f.webViews) teardowns += view->teardowns;
    EXPECT_EQ(teardowns, c.still == Still::none ? 0 : int(c.viewsMade)) << c.name << ": each page torn down once";
    EXPECT_EQ(f.pin->frame(), frame) << c.name << ": the window keeps its size";
  }
}

TEST(PinWindowSleep, TheStillHasTheContentSizeOfTheMomentTheDelayEnded) {
  SleepFixture f;
  f.view().holdSnapshots = true;
  f.hide();
  f.test.advance(10min);
  ASSERT_EQ(f.view().heldSnapshots.size(), 2u) << "the hide still and the one at the end of the delay";
  f.view().heldSnapshots[0]();
  f.view().reportContentSize({400, 250});
  f.view().heldSnapshots[1]();

  ASSERT_EQ(f.pin->webSleepPhase(), Phase::sleeping);
  auto still = f.pin->captureContent();
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->isFrozen());
  EXPECT_EQ(still->currentFrame()->region, (Rect{0, 0, 320, 200}));
  EXPECT_EQ(f.pin->frame().size, (Size{400, 250})) << "the window keeps the size it has";
  EXPECT_EQ(f.pin->panel()->contentView(), f.pin->content());
  ASSERT_TRUE(f.pin->content()->contextMenuProvider()) << "the card menu, with its close item";
  EXPECT_NE(f.pin->content()->contextMenuProvider()(), nullptr);
  EXPECT_EQ(f.pin->clickThroughBadge()->superview(), f.pin->content());
}

TEST(PinWindowSleep, ASnapshotThatArrivesAfterThePinWasShownDoesNotPutItToSleep) {
  SleepFixture f;
  f.view().holdSnapshots = true;
  f.hide();
  f.test.advance(10min);
  f.show();
  for (const auto& answer : f.view().heldSnapshots) answer();
  EXPECT_EQ(f.pin->webSleepPhase(), Phase::awake);
  EXPECT_EQ(f.view().teardowns, 0);
}

TEST(PinWindowSleep, AWakingPinLoadsAFreshPageUnderItsStillUntilThePageSettles) {
  struct Case {
    PinState state;
    bool endsWaking;
  };
  const std::vector<Case> cases{{PinState::live, true},          {PinState::needsLogin, true},
                                {PinState::needsVerification, true}, {PinState::loadFailed, true},
                                {PinState::sourceLost, true},    {PinState::binding, false},
                                {PinState::searching, false}};
  for (const Case& c : cases) {
    SleepFixture f(webPin("https://example.com"), WebSessionSnapshot{});
    ASSERT_TRUE(f.webViews[0]->made.initialSession);
    f.fallAsleep();
    f.show();
    ASSERT_EQ(f.webViews.size(), 2u);
    EXPECT_FALSE(f.view().made.initialSession) << "a fresh page, without the initial session";
    EXPECT_EQ(f.pin->webContent().get(), &f.view());
    auto cover = f.cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->imageLayer()->surface.get(), f.delayStill);
    EXPECT_EQ(cover->frame(), f.pin->content()->bounds());
    EXPECT_EQ(f.pin->content()->subviews().back(), cover) << "on top of the page";

    f.view().reportState(c.state);
    EXPECT_EQ(f.pin->webSleepPhase(), c.endsWaking ? Phase::awake : Phase::waking) << int(c.state);
    EXPECT_EQ(f.cover() == nullptr, c.endsWaking) << int(c.state);
  }
}

TEST(PinWindowSleep, APageThatSettledWhileItWasMadeLiftsTheCoverAtOnce) {
  SleepFixture f;
  f.fallAsleep();
  const auto make = f.runtime.makeWebContent;
  f.runtime.makeWebContent = [&f, make](const Rect& frame, const PinID& pin, const WebPinSpec& spec, double zoom,
                                        const std::optional<WebSessionSnapshot>& session, PinUIRuntime& runtime) {
    auto view = make(frame, pin, spec, zoom, session, runtime);
    f.view().currentState = PinState::loadFailed;  // settled before anyone listened
    return view;
  };
  f.show();
  EXPECT_EQ(f.webViews.size(), 2u);
  EXPECT_EQ(f.pin->webSleepPhase(), Phase::awake);
  EXPECT_EQ(f.cover(), nullptr);
}

TEST(PinWindowSleep, TheCoverLetsClicksThroughToThePageAndResizesWithIt) {
  SleepFixture f;
  f.fallAsleep();
  f.show();
  auto page = f.pin->content();
  auto cover = f.cover();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(page->hitTest({page->frame().midX(), page->frame().midY()}), page);

  f.view().reportContentSize({500, 300});
  EXPECT_EQ(page->bounds().size, (Size{500, 300}));
  EXPECT_EQ(cover->frame(), page->bounds());
  cover->layoutSubtreeIfNeeded();
  EXPECT_EQ(cover->imageLayer()->model().frame(), (Rect{0, 0, 500, 300}));
}

TEST(PinWindowSleep, ASleepingPinStaysAsleepThroughNewSpecsAnswersItsStillAndWakesWhenFrozen) {
  SleepFixture f;
  f.fallAsleep();
  PinSpec spec = f.pin->spec();
  spec.display.setZoom(1.2);
  f.pin->apply(spec);
  EXPECT_EQ(f.pin->webSleepPhase(), Phase::sleeping) << "a new spec does not wake it";
  EXPECT_EQ(f.webViews.size(), 1u);

  std::optional<std::pair<ImageRef, Size>> answered;
  f.pin->captureFreezeSnapshot([&](ImageRef image, Size size) { answered.emplace(std::move(image), size); });
  ASSERT_TRUE(answered) << "at once";
  EXPECT_EQ(answered->first, f.delayStill);
  EXPECT_EQ(answered->second, (Size{320, 200}));

  f.pin->showFrozenImage(f.delayStill);
  f.pin->apply(frozen(spec, {320, 200}));
  EXPECT_EQ(f.pin->webSleepPhase(), Phase::awake);
  f.show();
  EXPECT_EQ(f.webViews.size(), 1u) << "a frozen pin shows its still, not a page";
  EXPECT_TRUE(f.pin->captureContent()->isFrozen());
}

TEST(PinWindowSleep, ClosingAWakingPinRemovesItsCoverAndStopsItsTimer) {
  SleepFixture f;
  f.fallAsleep();
  f.show();
  auto cover = f.cover();
  ASSERT_NE(cover, nullptr);
  f.pin->close();
  EXPECT_EQ(cover->superview(), nullptr);

  SleepFixture hidden;
  hidden.hide();
  hidden.pin->close();
  hidden.test.advance(30min);
  EXPECT_EQ(hidden.pin->webSleepPhase(), Phase::awake);
  EXPECT_EQ(hidden.view().teardowns, 1) << "only the close's";
}
