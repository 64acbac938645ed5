#include <gtest/gtest.h>

#include "PinUI/PinStatusDotImage.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;

namespace {

std::optional<ui::Color> dotColor(const PinWindowController& pin) {
  return pin.badge().dot()->coreLayer()->model().backgroundColor;
}

}  // namespace

TEST(PinWindowFeed, FramesAreShownWithoutCopyingAndTheWindowFollowsTheRegionAtTheZoom) {
  PinWindowFixture f;
  PinSpec spec = at(capturePin(), {100, 800});
  spec.display.setZoom(0.5);
  auto pin = f.open(spec);

  const CapturedFrame first = frameOfRegion({400, 200});
  pin->show(first);
  ASSERT_TRUE(pin->captureContent()->currentFrame());
  EXPECT_EQ(pin->captureContent()->currentFrame()->contents.pixelSurface(), first.contents.pixelSurface());
  EXPECT_EQ(pin->frame(), (Rect{100, 700, 200, 100}));

  pin->panel()->setFrameTopLeftPoint({300, 500});
  pin->show(frameOfRegion({400, 200}));
  EXPECT_EQ(pin->frame(), (Rect{300, 400, 200, 100})) << "the same region size leaves the window alone";

  pin->show(frameOfRegion({600, 300}));
  EXPECT_EQ(pin->contentSize(), (Size{600, 300}));
  EXPECT_EQ(pin->frame(), (Rect{300, 350, 300, 150}));
}

TEST(PinWindowFeed, AFrozenPinKeepsItsStillAndSizeWhileFramesArrive) {
  PinWindowFixture f;
  auto image = stillImage(150, 90);
  auto pin = f.open(frozen(capturePin(), {150, 90}), image);
  pin->show(frameOfRegion({400, 200}));
  EXPECT_EQ(pin->captureContent()->currentFrame()->contents.pixelSurface(), image);
  EXPECT_EQ(pin->contentSize(), (Size{150, 90}));
  EXPECT_EQ(pin->frame().size, (Size{150, 90}));
}

TEST(PinWindowFeed, StatesReachTheContentToolbarAndDotButNotAFrozenBadge) {
  PinWindowFixture f;
  auto pin = f.open(capturePin());
  EXPECT_EQ(dotColor(*pin), f.resolved(statusDotColor(StatusIndicator::neutral)));

  pin->update(PinState::live);
  EXPECT_EQ(pin->captureContent()->state(), PinState::live);
  EXPECT_EQ(pin->toolbar()->state(), PinState::live);
  EXPECT_EQ(dotColor(*pin), f.resolved(statusDotColor(StatusIndicator::live)));

  const PinSpec live = pin->spec();
  pin->apply(frozen(live, {80, 40}));
  pin->update(PinState::sourceLost);
  EXPECT_TRUE(pin->badge().isFrozen);
  EXPECT_TRUE(pin->badge().dot()->model().isHidden);
  EXPECT_EQ(dotColor(*pin), f.resolved(statusDotColor(StatusIndicator::neutral)));

  pin->apply(live);
  EXPECT_FALSE(pin->badge().isFrozen);
  EXPECT_FALSE(pin->badge().dot()->model().isHidden);
  EXPECT_EQ(dotColor(*pin), f.resolved(statusDotColor(StatusIndicator::lost)));
}

TEST(PinWindowFeed, NoticesActivityAndMessagesShowTheirTexts) {
  PinWindowFixture f;
  auto pin = f.open(capturePin());
  auto view = pin->captureContent();

  pin->show(PinActivity::settled(10));
  ASSERT_TRUE(view->notice());
  EXPECT_EQ(view->notice()->text, f.l10n.format("pinActivity.settled", {std::int64_t{10}}));

  pin->show(PinNotice::noTextAnchor);
  EXPECT_EQ(view->notice()->text, f.l10n.string("pinNotice.noTextAnchor"));

  pin->showMessage("Frozen", StatusIndicator::live);
  EXPECT_EQ(view->notice()->text, "Frozen");
  EXPECT_EQ(view->notice()->indicator, StatusIndicator::live);
}

TEST(PinWindowFeed, AWebPinShowsAMessageWithoutItsDotAndTakesNoActivity) {
  PinWindowFixture f;
  auto pin = f.open(webPin("https://example.com"));
  pin->showMessage("Copied", StatusIndicator::live);
  pin->show(PinActivity::changed());
  EXPECT_EQ(f.webViews[0]->notices, std::vector<std::string>{"Copied"});
}

TEST(PinWindowFeed, TheFreezeSnapshotComesFromWhereThePinsPictureIs) {
  struct Result {
    bool hasImage = false;
    Size size;
    bool answered = false;
  };
  auto take = [](PinWindowController& pin) {
    Result result;
    pin.captureFreezeSnapshot([&result](ImageRef image, Size size) { result = {image != nullptr, size, true}; });
    return result;
  };

  {
    PinWindowFixture f;
    auto pin = f.open(frozen(capturePin(), {150, 90}), stillImage(150, 90));
    const Result r = take(*pin);
    EXPECT_TRUE(r.hasImage);
    EXPECT_EQ(r.size, (Size{150, 90})) << "frozen";
  }
  {
    PinWindowFixture f;
    auto pin = f.open(capturePin());
    pin->show(frameOfRegion({300, 100}));
    const Result r = take(*pin);
    EXPECT_TRUE(r.hasImage);
    EXPECT_EQ(r.size, (Size{300, 100})) << "capture with a frame";
  }
  {
    PinWindowFixture f;
    auto pin = f.open(capturePin());
    const Result r = take(*pin);
    EXPECT_FALSE(r.hasImage);
    EXPECT_EQ(r.size, (Size{240, 120})) << "capture without a frame";
  }
  {
    PinWindowFixture f;
    auto pin = f.open(webPin("https://example.com"));
    f.webViews[0]->snapshot = stillImage(320, 200);
    f.webViews[0]->holdSnapshots = true;
    Result r = take(*pin);
    EXPECT_FALSE(r.answered) << "a web pin answers when its snapshot arrives";
    pin->captureFreezeSnapshot([&r](ImageRef image, Size size) { r = {image != nullptr, size, true}; });
    f.webViews[0]->heldSnapshots.back()();
    EXPECT_TRUE(r.hasImage);
    EXPECT_EQ(r.size, (Size{320, 200})) << "web";
  }
  {
    PinWindowFixture f;
    PinSpec spec = webPin("https://example.com");
    spec.display.setZoom(0.5);
    auto pin = f.open(spec);
    f.webViews[0]->expanded = true;
    pin->panel()->setFrame({0, 0, 400, 300});
    const Result r = take(*pin);
    EXPECT_FALSE(r.hasImage) << "a failed snapshot";
    EXPECT_EQ(r.size, (Size{800, 600})) << "expanded web: the panel at zoom 1";
  }
}

TEST(PinWindowFeed, RefreshingAFrozenPinShimmersAndDisablesRefresh) {
  PinWindowFixture f;
  auto pin = f.open(frozen(capturePin(), {80, 40}), stillImage(80, 40));
  pin->setRefreshingFrozen(true);
  EXPECT_TRUE(pin->captureContent()->isShimmering());
  EXPECT_TRUE(pin->toolbar()->isRefreshingFrozen());
  pin->apply(capturePin());
  EXPECT_FALSE(pin->captureContent()->isShimmering()) << "unfreezing ends the refresh";
}

TEST(PinWindowFeed, WebPassThroughsReachOnlyAWebView) {
  PinWindowFixture f;
  auto pin = f.open(webPin("https://example.com"));
  auto& view = *f.webViews[0];
  view.calls.clear();
  view.sessionResult = WebSessionApplyResult::deferred;
  EXPECT_EQ(pin->applyWebSession(WebSessionSnapshot{}), WebSessionApplyResult::deferred);
  pin->reloadWeb();
  pin->applyMirror(WebMirrorEvent{});
  bool thumbnailAnswered = false;
  pin->makeWebThumbnail(200, [&](ImageRef) { thumbnailAnswered = true; });
  EXPECT_TRUE(thumbnailAnswered);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"applySession", "reload", "applyMirror", "takeThumbnail"}));

  pin->apply(frozen(pin->spec(), {64, 48}));
  EXPECT_EQ(pin->applyWebSession(WebSessionSnapshot{}), WebSessionApplyResult::rejected);
  ImageRef thumbnail = stillImage(1, 1);
  pin->makeWebThumbnail(200, [&](ImageRef image) { thumbnail = image; });
  EXPECT_EQ(thumbnail, nullptr);
}

TEST(PinWindowFeed, AWebViewsReportsReachTheDelegateAndTheWindow) {
  PinWindowFixture f;
  auto pin = f.open(at(webPin("https://example.com"), {100, 800}));
  auto& view = *f.webViews[0];
  view.reportState(PinState::needsLogin);
  EXPECT_EQ(f.delegate->webStates, std::vector<PinState>{PinState::needsLogin});
  EXPECT_EQ(pin->lastLiveState(), PinState::needsLogin);
  EXPECT_EQ(dotColor(*pin), f.resolved(statusDotColor(StatusIndicator::stale)));

  view.reportContentSize({200, 50});
  EXPECT_EQ(pin->frame(), (Rect{100, 750, 200, 50}));
  view.onZoomDiagnostic("zoom 1.2");
  EXPECT_EQ(f.delegate->diagnostics, std::vector<std::string>{"zoom 1.2"});
  view.onMirrorRequest();
  EXPECT_EQ(f.delegate->performed, std::vector<PinAction::Kind>{PinAction::Kind::requestMirror});
}

TEST(PinWindowFeed, AStateTheWebPageReachedWhileItsViewWasMadeIsTakenAsAChange) {
  PinWindowFixture f;
  auto makeFake = FakeWebPinContent::maker(f.webViews);
  f.runtime.makeWebContent = [&f, makeFake](const Rect& frame, const PinID& pin, const WebPinSpec& spec, double zoom,
                                            const std::optional<WebSessionSnapshot>& session, PinUIRuntime& runtime) {
    auto view = makeFake(frame, pin, spec, zoom, session, runtime);
    f.webViews.back()->currentState = PinState::sourceLost;  // the page could not load at all
    return view;
  };
  auto pin = f.open(webPin("https://example.com"));
  f.test.runUntilIdle();
  EXPECT_EQ(pin->lastLiveState(), PinState::sourceLost);
  EXPECT_EQ(f.delegate->webStates, std::vector<PinState>{PinState::sourceLost});
}
