// A web pin turned into a capture of its browser tab: the answers of the extension, the search for
// the tab's new window, the target found in it, and the switch that keeps the pin's identity.
#include <gtest/gtest.h>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;
using Fallback = WebPinFallbackResult;

constexpr const char* kBrowser = "com.google.Chrome";
const Rect kTabFrame(200, 100, 1000, 700);

AppWindow browserWindow(std::uint32_t id, Rect frame, std::optional<std::string> bundleID = std::string(kBrowser)) {
  return AppWindow(id, 900, std::move(bundleID), "Chrome", std::string("Orders"), frame, true);
}

WebPickPayload webPick() {
  WebPickPayload payload;
  payload.url = "https://example.com/orders#top";
  payload.title = "Orders";
  payload.profileID = "Default";
  payload.target.selector = "#orders";
  payload.target.viewportSize = Size(1200, 800);
  payload.target.initialRectInViewport = Rect(10, 20, 100, 50);
  payload.sourceTabID = 42;
  payload.session = WebSessionSnapshot{};
  return payload;
}

runtime::Async<WebTabDetachResult> detachAnswer(std::shared_ptr<FakeWindowDirectory> windows,
                                                std::optional<std::vector<AppWindow>> windowsAfter,
                                                WebTabDetachResult answer) {
  if (windowsAfter) windows->show(*windowsAfter);
  co_return answer;
}

runtime::Async<bool> confirmAnswer(bool answer) { co_return answer; }

class PinCoordinatorWebFallbackTest : public CoordinatorTest {
 protected:
  void SetUp() override {
    CoordinatorTest::SetUp();
    start();
  }

  void start() {
    coordinator = makeCoordinator();
    coordinator->restoreSaved();
    env.runUntilIdle();
  }

  PinSpec webPin(WebPickPayload payload = webPick(), std::optional<std::string> bundleID = std::string(kBrowser)) {
    PinSpec made = coordinator->pinWeb(std::move(payload), std::move(bundleID), std::string("Chrome"), Point(30, 40));
    specsChanges.clear();
    // No browser window yet: each case's detached window is new.
    windows->show({});
    return made;
  }

  // The extension's detach: the browser's windows change to `windowsAfter` before it answers.
  PinCoordinator::WebTabDetach detach(WebTabDetachResult answer,
                                      std::optional<std::vector<AppWindow>> windowsAfter = std::nullopt) {
    return [this, answer, windowsAfter](WebPinSpec spec) {
      detachedSpecs.push_back(spec);
      return detachAnswer(windows, windowsAfter, answer);
    };
  }
  PinCoordinator::WebTabDetach detachInto(std::vector<AppWindow> windowsAfter, double zoom = 1,
                                          std::optional<Rect> anchor = std::nullopt) {
    return detach(WebTabDetachResult::detached(kTabFrame, zoom, anchor), std::move(windowsAfter));
  }
  PinCoordinator::WebSourceConfirmation confirm(bool answer) {
    return [this, answer](WebPinSpec) {
      ++confirmations;
      return confirmAnswer(answer);
    };
  }

  std::shared_ptr<std::optional<Fallback>> startFallback(const PinID& id, PinCoordinator::WebTabDetach detachTab,
                                                         PinCoordinator::WebSourceConfirmation confirmSource = {}) {
    auto answer = startInTest(env, coordinator->fallbackWebPinToCapture(id, std::move(detachTab), std::move(confirmSource)));
    env.runUntilIdle();
    return answer;
  }
  std::optional<Fallback> fallback(const PinID& id, PinCoordinator::WebTabDetach detachTab,
                                   PinCoordinator::WebSourceConfirmation confirmSource = {}) {
    auto answer = startFallback(id, std::move(detachTab), std::move(confirmSource));
    env.advance(coordinator->detachedWindowWait() + 1s);
    return *answer;
  }

  // The element the web locator finds, with its handle.
  void findElement(std::uint64_t handle) {
    ElementFingerprint found = buttonFingerprint();
    found.web = WebLocator{"#found-by-port", "https://example.com/other"};
    webElements->onFindWebAnchor.answer(ElementCandidate{ElementHandle{handle}, found, Rect(300, 200, 80, 24)});
  }

  void expectStillWeb(const PinSpec& made) {
    EXPECT_EQ(coordinator->spec(made.id), made);
    EXPECT_TRUE(runtimes.of(made.id).empty());
  }

  std::vector<WebPinSpec> detachedSpecs;
  int confirmations = 0;
};

TEST_F(PinCoordinatorWebFallbackTest, OnlyAWebPinWithASourceTabIsDetached) {
  const PinSpec capturePin = coordinator->pin(regionPick(1), Point(0, 0));
  EXPECT_EQ(fallback(capturePin.id, detachInto({})), Fallback::pinGone);
  EXPECT_EQ(fallback(PinID(Uuid::random()), detachInto({})), Fallback::pinGone);
  EXPECT_TRUE(detachedSpecs.empty());

  WebPickPayload noTab = webPick();
  noTab.sourceTabID.reset();
  const PinSpec made = webPin(noTab);
  const std::size_t listings = windows->onWindows.callCount();
  EXPECT_EQ(fallback(made.id, detachInto({})), Fallback::noSourceTab);
  EXPECT_EQ(windows->onWindows.callCount(), listings);
  EXPECT_TRUE(detachedSpecs.empty());
}

TEST_F(PinCoordinatorWebFallbackTest, EveryRefusalOfTheExtensionIsAnsweredAtOnceAndChangesNothing) {
  const PinSpec made = webPin();
  const std::pair<WebTabDetachResult::Kind, Fallback> cases[] = {
      {WebTabDetachResult::Kind::refused, Fallback::tabRefused},
      {WebTabDetachResult::Kind::timedOut, Fallback::timedOut},
      {WebTabDetachResult::Kind::unavailable, Fallback::extensionUnavailable},
      {WebTabDetachResult::Kind::unsupported, Fallback::extensionOutdated},
      {WebTabDetachResult::Kind::sourceChanged, Fallback::sourceChanged},
  };
  for (const auto& [kind, expected] : cases) {
    auto answer = startFallback(made.id, detach(WebTabDetachResult::of(kind)), confirm(true));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, expected);
  }
  ASSERT_EQ(detachedSpecs.size(), 5u);
  EXPECT_EQ(detachedSpecs[0], *made.webPin());
  EXPECT_EQ(confirmations, 0);
  expectStillWeb(made);
  EXPECT_TRUE(specsChanges.empty());
}

TEST_F(PinCoordinatorWebFallbackTest, OnlyANewBrowserWindowWithinEightPointsOfTheReportedFrameIsTaken) {
  const AppWindow before = browserWindow(10, kTabFrame);
  const AppWindow otherApp = browserWindow(11, kTabFrame, std::string("com.example.editor"));
  struct Case {
    const char* name;
    Rect frame;
    std::optional<Fallback> expected;  // nothing: switched to the new window
  };
  const std::vector<Case> cases{
      {"8 off in x", kTabFrame.offsetBy(8, 0), std::nullopt},
      {"8 off in y and height", Rect(200, 92, 1000, 708), std::nullopt},
      {"8.5 off in x", kTabFrame.offsetBy(8.5, 0), Fallback::windowNotFound},
      {"8.5 narrower", Rect(200, 100, 991.5, 700), Fallback::windowNotFound},
  };
  webElements->onWebViewportOrigin.answer(Point(0, 74));
  for (const Case& tried : cases) {
    WebPickPayload page = webPick();
    page.target.selector.reset();
    const PinSpec made = webPin(page);
    windows->show({before, otherApp});
    const AppWindow fresh = browserWindow(12, tried.frame);

    auto answer = startFallback(made.id, detachInto({before, otherApp, fresh}));
    if (!tried.expected) {
      ASSERT_TRUE(answer->has_value()) << tried.name;
      EXPECT_EQ(**answer, Fallback::switched) << tried.name;
      EXPECT_EQ(runtimes.latest(made.id)->setup.window, fresh) << tried.name;
      continue;
    }
    // Looked for until the wait is over, never settled on the old window.
    env.advance(1900ms);
    EXPECT_FALSE(answer->has_value()) << tried.name;
    env.advance(100ms);
    ASSERT_TRUE(answer->has_value()) << tried.name;
    EXPECT_EQ(**answer, *tried.expected) << tried.name;
    expectStillWeb(made);
  }
}

TEST_F(PinCoordinatorWebFallbackTest, TwoMatchingWindowsAreNeverChosenBetween) {
  const std::vector<AppWindow> twins{browserWindow(12, kTabFrame), browserWindow(13, kTabFrame.offsetBy(2, 2))};
  const std::pair<std::optional<bool>, Fallback> cases[] = {
      {std::nullopt, Fallback::windowNotFound},
      {true, Fallback::windowNotFound},
      {false, Fallback::sourceChanged},
  };
  for (const auto& [confirmed, expected] : cases) {
    const PinSpec made = webPin();
    windows->show({});
    confirmations = 0;
    auto answer = startFallback(made.id, detachInto(twins), confirmed ? confirm(*confirmed) : nullptr);
    env.advance(1900ms);
    EXPECT_FALSE(answer->has_value());
    env.advance(100ms);
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, expected);
    EXPECT_EQ(confirmations, confirmed ? 1 : 0);
    expectStillWeb(made);
  }
  // About one listing every 0.1 s, and one of the windows from before.
  EXPECT_GE(windows->onWindows.callCount(), 3u * 20u);
  EXPECT_LE(windows->onWindows.callCount(), 3u * 23u);
}

TEST_F(PinCoordinatorWebFallbackTest, AWebPinWithoutABrowserIdentifierLooksAtEveryApplicationsWindows) {
  WebPickPayload page = webPick();
  page.target.selector.reset();
  const PinSpec made = webPin(page, std::nullopt);
  webElements->onWebViewportOrigin.answer(Point(0, 0));
  const AppWindow anyApp = browserWindow(14, kTabFrame, std::nullopt);

  EXPECT_EQ(fallback(made.id, detachInto({anyApp})), Fallback::switched);
  EXPECT_EQ(runtimes.latest(made.id)->setup.window, anyApp);
}

TEST_F(PinCoordinatorWebFallbackTest, APinClosedOrChangedDuringTheSearchIsGone) {
  findElement(7);
  const AppWindow fresh = browserWindow(12, kTabFrame);
  {
    const PinSpec made = webPin();
    auto answer = startFallback(made.id, detachInto({}));
    coordinator->close(made.id);
    windows->show({fresh});
    env.advance(100ms);
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, Fallback::pinGone);
  }
  {
    const PinSpec made = webPin();
    auto answer = startFallback(made.id, detachInto({}), confirm(true));
    coordinator->toggleIsolateWebSession(made.id);
    windows->show({fresh});
    env.advance(100ms);
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, Fallback::pinGone);
    EXPECT_EQ(confirmations, 0);
  }
  {
    const PinSpec made = webPin();
    auto answer = startFallback(made.id, detachInto({}));
    coordinator->close(made.id);
    env.advance(2s);
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, Fallback::windowNotFound);
  }
  EXPECT_TRUE(elements->releasedHandles().empty());
}

TEST_F(PinCoordinatorWebFallbackTest, ThePickedPartOfThePageBecomesTheCaptureTarget) {
  struct Case {
    const char* name;
    std::optional<std::string> selector;
    std::optional<Rect> crop;
    double zoom;
    TargetSpec expected;
    bool holdsHandle;
  };
  ElementFingerprint anchor = buttonFingerprint();
  anchor.web = WebLocator{"#orders", "https://example.com/orders?page=2"};
  const std::vector<Case> cases{
      {"no selector at zoom 1.5", std::nullopt, std::nullopt, 1.5, TargetSpec::fixedRegion(Rect(15, 104, 150, 75)),
       false},
      {"selector with a crop at zoom 2", std::string("#orders"), Rect(4, 8, 200, 100), 2,
       TargetSpec::anchoredRegion(anchor, Rect(8, 16, 400, 200)), true},
      {"selector alone", std::string("#orders"), std::nullopt, 2, TargetSpec::element(anchor), true},
  };
  webElements->onWebViewportOrigin.answer(Point(0, 74));
  findElement(7);
  const std::optional<Rect> measured = Rect(40, 50, 300, 100);
  for (const Case& tried : cases) {
    WebPickPayload page = webPick();
    page.target.selector = tried.selector;
    page.target.cropOffsetInElement = tried.crop;
    page.sourcePageURL = "https://example.com/orders?page=2#row-4";
    const PinSpec made = webPin(page);
    const std::size_t relinquished = elements->onRelinquishUnused.callCount();

    EXPECT_EQ(fallback(made.id, detachInto({browserWindow(12, kTabFrame)}, tried.zoom, measured), confirm(true)),
              Fallback::switched)
        << tried.name;

    const PinSpec switched = *coordinator->spec(made.id);
    ASSERT_NE(switched.capture(), nullptr) << tried.name;
    EXPECT_EQ(switched.capture()->target, tried.expected) << tried.name;
    auto runtime = runtimes.latest(made.id);
    EXPECT_EQ(runtime->setup.handle, tried.holdsHandle ? std::optional<ElementHandle>(ElementHandle{7}) : std::nullopt)
        << tried.name;
    // A handle handed to the runtime stays held; otherwise the lookup's state is given back.
    EXPECT_EQ(elements->onRelinquishUnused.callCount(), relinquished + (tried.holdsHandle ? 0 : 1)) << tried.name;
  }
  EXPECT_TRUE(elements->releasedHandles().empty());
  // The element is looked for with the pick's locator, limited to the rectangle the extension measured.
  const auto lookups = webElements->onFindWebAnchor.calls();
  ASSERT_EQ(lookups.size(), 2u);
  const auto& [locator, viewportRect, window] = lookups[0];
  EXPECT_EQ(locator, (WebLocator{"#orders", "https://example.com/orders?page=2"}));
  EXPECT_EQ(viewportRect, measured);
  EXPECT_EQ(window.id, 12u);
}

TEST_F(PinCoordinatorWebFallbackTest, TheLocatorsPageIsTheSourcePageOrTheAddressWithoutItsFragment) {
  const std::tuple<std::string, std::optional<std::string>, std::string> cases[] = {
      {"https://example.com/a#x#y", std::nullopt, "https://example.com/a"},
      {"https://example.com/a?q=1", std::nullopt, "https://example.com/a?q=1"},
      {"https://example.com/a", std::string("https://example.com/b#part"), "https://example.com/b"},
  };
  for (const auto& [url, sourcePage, expected] : cases) {
    WebPickPayload page = webPick();
    page.url = url;
    page.sourcePageURL = sourcePage;
    const PinSpec made = webPin(page);
    EXPECT_EQ(fallback(made.id, detachInto({browserWindow(12, kTabFrame)})), Fallback::anchorNotFound);
    EXPECT_EQ(std::get<0>(webElements->onFindWebAnchor.calls().back()).pageURL, expected) << url;
  }
}

TEST_F(PinCoordinatorWebFallbackTest, WithoutTheWebElementPortNothingIsFoundAfterTheSourceIsConfirmed) {
  runInTest(env, coordinator->shutdown());
  webElements.reset();
  start();
  const PinSpec made = webPin();

  EXPECT_EQ(fallback(made.id, detachInto({browserWindow(12, kTabFrame)}), confirm(true)), Fallback::anchorNotFound);
  EXPECT_EQ(confirmations, 1);
  EXPECT_EQ(elements->onRelinquishUnused.callCount(), 1u);
  expectStillWeb(made);
}

TEST_F(PinCoordinatorWebFallbackTest, ASourceThatChangedAfterTheElementWasFoundReleasesTheElement) {
  findElement(7);
  const PinSpec made = webPin();

  EXPECT_EQ(fallback(made.id, detachInto({browserWindow(12, kTabFrame)}), confirm(false)), Fallback::sourceChanged);
  EXPECT_EQ(elements->releasedHandles(), std::vector<ElementHandle>{ElementHandle{7}});
  EXPECT_EQ(elements->onRelinquishUnused.callCount(), 1u);
  expectStillWeb(made);
}

TEST_F(PinCoordinatorWebFallbackTest, AnArchiveThatStillCannotBeReadRefusesTheSwitch) {
  runInTest(env, coordinator->shutdown());
  fs::remove(archive());
  fs::create_directories(archive());
  start();
  findElement(7);
  const PinSpec made = webPin();

  EXPECT_EQ(fallback(made.id, detachInto({browserWindow(12, kTabFrame)})), Fallback::saveFailed);
  expectStillWeb(made);
  EXPECT_TRUE(coordinator->takePendingWebSession(made.id).has_value());
  EXPECT_EQ(elements->releasedHandles(), std::vector<ElementHandle>{ElementHandle{7}});
  EXPECT_EQ(elements->onRelinquishUnused.callCount(), 1u);
}

TEST_F(PinCoordinatorWebFallbackTest, TheSwitchedPinKeepsItsIdentityAndCapturesTheDetachedWindow) {
  findElement(7);
  const PinSpec made = webPin();
  const PinDeckID deck = coordinator->createDeck("Work", {made.id});
  coordinator->update(made.id, [](PinSpec& spec) { spec.frozen = FrozenSnapshot{Size(10, 10), Date{5}}; });
  const PinSpec before = *coordinator->spec(made.id);
  specsChanges.clear();
  const AppWindow fresh = browserWindow(12, kTabFrame);

  EXPECT_EQ(fallback(made.id, detachInto({fresh}), confirm(true)), Fallback::switched);

  const PinSpec after = *coordinator->spec(made.id);
  EXPECT_EQ(after.version, before.version);
  EXPECT_EQ(after.createdAt, before.createdAt);
  EXPECT_EQ(after.title, before.title);
  EXPECT_EQ(after.display, before.display);
  EXPECT_EQ(after.deckID, deck);
  EXPECT_EQ(after.frozen, before.frozen);
  ASSERT_NE(after.capture(), nullptr);
  const CaptureSpec& capture = *after.capture();
  EXPECT_EQ(capture.source, SourceIdentity(fresh));
  EXPECT_FALSE(capture.autoHideSource);
  EXPECT_EQ(capture.refresh, RefreshMode::periodic);
  EXPECT_EQ(capture.alert, ChangeAlert::off());
  EXPECT_FALSE(capture.followsContent);
  EXPECT_EQ(pinStore().load().value(), std::vector<PinSpec>{after});
  ASSERT_EQ(specsChanges.size(), 1u);
  EXPECT_EQ(specsChanges[0], std::vector<PinSpec>{after});
  EXPECT_FALSE(coordinator->takePendingWebSession(made.id).has_value());
  ASSERT_EQ(runtimes.of(made.id).size(), 1u);
  auto runtime = runtimes.latest(made.id);
  EXPECT_EQ(runtime->setup.window, fresh);
  EXPECT_EQ(runtime->setup.capture.refresh, RefreshMode::periodic);
  EXPECT_EQ(runtime->calls, std::vector<std::string>{"start"});
  EXPECT_TRUE(elements->releasedHandles().empty());

  // A second fallback finds a capture pin.
  EXPECT_EQ(fallback(made.id, detachInto({fresh})), Fallback::pinGone);
}

}  // namespace
}  // namespace zelvora::testing
