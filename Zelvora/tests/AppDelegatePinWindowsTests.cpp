// The delegate's pin windows over recording fakes: one window per pin of the coordinator's list,
// the engine's events, the windows' requests, the screens and the hide-from-screenshots switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/tests/RecordingShellPorts.hpp"

namespace zelvora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::capturePin;
using testing::RecordingPorts;

PinSpec named(std::string title, PinSpec spec = capturePin()) {
  spec.title = std::move(title);
  return spec;
}

PinSpec frozen(PinSpec spec) {
  spec.frozen = FrozenSnapshot{Size{64, 48}, Date{}};
  return spec;
}

CapturedFrame someFrame() {
  return CapturedFrame(std::make_shared<const PixelImage>(4, 4), Rect{0, 0, 4, 4}, 0, std::nullopt);
}

class AppDelegatePinWindowsTest : public ::testing::Test {
 protected:
  AppDelegatePinWindowsTest() {
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
    ports->calls.clear();
  }

  // The coordinator reports its pins.
  void report(std::vector<PinSpec> specs) {
    windows.specs = std::move(specs);
    delegate->sync(windows.specs);
  }
  std::vector<std::string> windowKeys() const {
    std::vector<std::string> keys;
    for (const auto& [pin, window] : delegate->pinWindows()) keys.push_back(windows.label(pin));
    return keys;
  }
  std::vector<std::string> takeCalls() { return std::exchange(ports->calls, {}); }

  runtime::TestEnv env;
  std::shared_ptr<RecordingPorts> ports = std::make_shared<RecordingPorts>(env);
  testing::RecordingPinWindowPorts& windows = ports->pinWindows;
  std::shared_ptr<AppDelegate> delegate = AppDelegate::make(env, ports, {"1.2 (34)", [] {}});
  PinSpec a = named("A");
  PinSpec b = named("B");
  PinSpec c = named("C");
};

TEST_F(AppDelegatePinWindowsTest, SyncClosesVanishedWindowsFirstThenTellsTheSessionsThenMakesNewOnesHidden) {
  report({a, c});
  takeCalls();
  ports->logLines.clear();

  report({c, b});

  EXPECT_THAT(takeCalls(), ElementsAreArray<std::string>({
                               "log",  // pin closed
                               "thumbnails.remove A",
                               "webSessions.removeTicket A",
                               "window A close",
                               "webSessions.sync C",
                               "window C apply",
                               "DebugLog.logPinAdded B",
                               "takePendingWebSession B",
                               "makePinWindow B",
                               "window B autoSleep",
                               "window B hiddenFromScreenshots(false)",
                               "window B setVisible(false)",
                               "window B suppressed(false)",
                               "deckPresenter.update",
                               "startMagnifyInterceptionIfNeeded",
                               "manager.rows",
                               "updateWebDataCleanup",
                           }));
  EXPECT_THAT(ports->logLines, ElementsAre("pin closed " + pinTag(a.id.rawValue())));
  EXPECT_THAT(windowKeys(), ::testing::UnorderedElementsAre("B", "C"));
  EXPECT_EQ(windows.made.at(b.id)->sleepPolicy, windows.sleepPolicy);
}

TEST_F(AppDelegatePinWindowsTest, AnEmptyListClosesEveryWindowDropsTheirStatesAndStillRunsEveryStep) {
  const PinSpec web = named("W", testing::webPin("https://example.com"));
  report({a, web});
  delegate->handle(PinEvent::state(a.id, PinState::live));
  takeCalls();

  report({});

  EXPECT_THAT(delegate->pinWindows(), IsEmpty());
  EXPECT_THAT(delegate->pinStates(), IsEmpty());
  ASSERT_TRUE(delegate->liveWebStores().has_value());
  EXPECT_THAT(*delegate->liveWebStores(), IsEmpty());
  ASSERT_TRUE(windows.cleanedWith.has_value());
  const auto calls = takeCalls();
  for (const char* step : {"window A close", "window W close", "deckPresenter.update", "startMagnifyInterceptionIfNeeded",
                           "manager.rows", "updateWebDataCleanup"}) {
    EXPECT_THAT(calls, Contains(step));
  }
}

TEST_F(AppDelegatePinWindowsTest, TheLiveWebStoresAreTheWebPinsDataStores) {
  const PinSpec web = named("W", testing::webPin("https://example.com"));
  report({a, web});
  ASSERT_TRUE(delegate->liveWebStores().has_value());
  EXPECT_THAT(*delegate->liveWebStores(), ElementsAre(web.content.web()->dataStoreIdentifier(web.id)));
}

TEST_F(AppDelegatePinWindowsTest, NewWindowsStartAsTheirPinIs) {
  const PinSpec loads = named("F", frozen(capturePin()));
  const PinSpec lost = named("L", frozen(capturePin()));
  const PinSpec expanded = named("S");
  const auto still = std::make_shared<const PixelImage>(64, 48);
  windows.frozenImages[loads.id] = still;
  delegate->applySuppressedPins({expanded.id});
  takeCalls();

  report({loads, lost, expanded});

  EXPECT_EQ(windows.made.at(loads.id)->frozenImage, still);
  EXPECT_EQ(windows.made.at(lost.id)->frozenImage, nullptr);
  EXPECT_THAT(windows.thumbnailsSet, ElementsAre("F"));
  EXPECT_TRUE(windows.made.at(expanded.id)->suppressed);
  EXPECT_FALSE(windows.made.at(loads.id)->suppressed);
  for (const auto& [pin, window] : windows.made) EXPECT_FALSE(window->visible) << window->name;
}

TEST_F(AppDelegatePinWindowsTest, AnExistingWindowReceivesOnlyTheSpec) {
  report({a});
  takeCalls();
  PinSpec moved = a;
  moved.display.setOrigin({300, 200});
  report({moved});
  std::vector<std::string> windowCalls;
  for (const auto& call : takeCalls()) {
    if (call.starts_with("window A")) windowCalls.push_back(call);
  }
  EXPECT_THAT(windowCalls, ElementsAre("window A apply"));
}

TEST_F(AppDelegatePinWindowsTest, TheSuppressedPinsReachEveryWindow) {
  report({a, b});
  delegate->applySuppressedPins({b.id});
  EXPECT_FALSE(windows.made.at(a.id)->suppressed);
  EXPECT_TRUE(windows.made.at(b.id)->suppressed);
  delegate->applySuppressedPins({});
  EXPECT_FALSE(windows.made.at(b.id)->suppressed);
}

TEST_F(AppDelegatePinWindowsTest, TheCoordinatorsListReachesSyncThroughItsCallback) {
  windows.specs = {a};
  ports->specsHandler(windows.specs);
  EXPECT_THAT(windowKeys(), ElementsAre("A"));
}

TEST_F(AppDelegatePinWindowsTest, TheDeckPresenterPlacesTheWindowsInPinOrderOnTheUsableScreens) {
  windows.screenList.setScreens({{{0, 0, 1440, 900}, {0, 0, 1440, 875}, std::nullopt}});
  report({c, a, b});
  std::vector<std::string> placed;
  for (const auto& entry : windows.deckWindows()) placed.push_back(windows.label(entry.pin));
  EXPECT_THAT(placed, ElementsAre("C", "A", "B"));
  EXPECT_THAT(windows.deckScreens(), ElementsAre(Rect{0, 0, 1440, 875}));
}

TEST_F(AppDelegatePinWindowsTest, TheWindowsRequestsReachTheDelegateWhileItLivesAndNothingAfter) {
  report({a, b});
  windows.made.at(b.id)->frameValue = {20, 0, 10, 10};
  const auto requests = windows.made.at(a.id)->delegate.lock();
  ASSERT_NE(requests, nullptr);
  takeCalls();
  requests->perform(a.id, PinAction::relocate());
  EXPECT_THAT(takeCalls(), ElementsAre("coordinator.relocate A"));
  EXPECT_THAT(requests->framesOfOtherPins(a.id), ElementsAre(Rect{20, 0, 10, 10}));

  const auto screensOf = windows.deckScreens;
  delegate.reset();
  requests->perform(a.id, PinAction::relocate());
  requests->didMoveTo(a.id, {1, 2});
  EXPECT_THAT(takeCalls(), IsEmpty());
  EXPECT_THAT(requests->framesOfOtherPins(a.id), IsEmpty());
  EXPECT_THAT(requests->usableScreenVisibleFrames(), IsEmpty());
  EXPECT_THAT(windows.deckWindows(), IsEmpty());
  EXPECT_THAT(screensOf(), IsEmpty());
}

// --- Engine events ---

TEST_F(AppDelegatePinWindowsTest, EventsOfAPinWithoutAWindowStillReachTheStatesThumbnailsDecksAndNotifications) {
  windows.specs = {a};  // known to the coordinator, no window yet
  delegate->handle(PinEvent::state(a.id, PinState::live));
  delegate->handle(PinEvent::frame(a.id, someFrame()));
  delegate->handle(PinEvent::activity(a.id, PinActivity::changed()));
  EXPECT_EQ(delegate->pinStates().at(a.id), PinState::live);
  EXPECT_THAT(takeCalls(), ElementsAreArray<std::string>({
                               "DebugLog.logState A",
                               "deckPresenter.refresh",
                               "manager.rows",
                               "DebugLog.frame A",
                               "thumbnails.offer A",
                               "log",
                               "deckPresenter.noteActivity A",
                               "notifier.post A",
                           }));
}

TEST_F(AppDelegatePinWindowsTest, EventsOfAPinWithAWindowReachItInTheirPlace) {
  report({a});
  takeCalls();
  ports->logLines.clear();
  delegate->handle(PinEvent::frame(a.id, someFrame()));
  delegate->handle(PinEvent::state(a.id, PinState::searching));
  delegate->handle(PinEvent::notice(a.id, PinNotice::refreshDowngraded));
  delegate->handle(PinEvent::activity(a.id, PinActivity::settled(30)));
  EXPECT_THAT(takeCalls(), ElementsAreArray<std::string>({
                               "DebugLog.frame A",
                               "window A show frame",
                               "thumbnails.offer A",
                               "DebugLog.logState A",
                               "window A update",
                               "deckPresenter.refresh",
                               "manager.rows",
                               "log",
                               "window A show notice",
                               "log",
                               "window A show activity",
                               "deckPresenter.noteActivity A",
                               "notifier.post A",
                           }));
  const std::string tag = pinTag(a.id.rawValue());
  EXPECT_THAT(ports->logLines,
              ElementsAre("notice " + tag + " → refreshDowngraded", "activity " + tag + " → settled(seconds: 30)"));
  EXPECT_THAT(windows.posted, ElementsAre(std::pair<std::string, std::string>("A", "A")));
}

TEST_F(AppDelegatePinWindowsTest, AFrameOfAFrozenPinIsOfferedToNoThumbnail) {
  const PinSpec still = named("F", frozen(capturePin()));
  report({still});
  takeCalls();
  delegate->handle(PinEvent::frame(still.id, someFrame()));
  EXPECT_THAT(takeCalls(), Not(Contains("thumbnails.offer F")));
}

TEST_F(AppDelegatePinWindowsTest, AnActivityOfAPinTheCoordinatorNoLongerKnowsIsPostedUnderTheProductsName) {
  delegate->handle(PinEvent::activity(a.id, PinActivity::changed()));
  ASSERT_EQ(windows.posted.size(), 1u);
  EXPECT_EQ(windows.posted[0].first, "Zelvora");
}

TEST_F(AppDelegatePinWindowsTest, AWebStateEqualToTheLastIsNotLoggedAgainButRefreshesTheRows) {
  report({a});
  takeCalls();
  delegate->didChangeWebState(a.id, PinState::live);
  delegate->didChangeWebState(a.id, PinState::live);
  EXPECT_THAT(takeCalls(), ElementsAreArray<std::string>({
                               "DebugLog.logState A",
                               "manager.rows",
                               "manager.rows",
                           }));
  EXPECT_EQ(delegate->pinStates().at(a.id), PinState::live);
}

TEST_F(AppDelegatePinWindowsTest, TheRowsCarryTheLastStatesAndTheCoordinatorsDecks) {
  const PinDeck named = testing::deck("Work");
  windows.decks = {named};
  report({a, testing::inDeck(b, named.id)});
  delegate->handle(PinEvent::state(a.id, PinState::sourceLost));
  ASSERT_EQ(windows.rows.size(), 2u);
  EXPECT_EQ(windows.rows[0].spec.title, "B");
  EXPECT_EQ(windows.rows[1].status, PinListStatus::of(PinState::sourceLost));
  EXPECT_EQ(windows.rowDecks, std::vector<PinDeck>{named});
}

// --- Requests of the pin windows ---

TEST_F(AppDelegatePinWindowsTest, ZoomRequestsStoreTheClampedZoomAndTheOrigin) {
  struct Case {
    double asked;
    double stored;
  };
  for (const Case& row : {Case{3.0, 1.5}, Case{0.1, 0.2}, Case{std::numeric_limits<double>::quiet_NaN(), 1.0},
                          Case{0.75, 0.75}}) {
    windows.specs = {a};
    delegate->perform(a.id, PinAction::setZoom(row.asked, {120, 340}));
    EXPECT_EQ(windows.specs[0].display.zoom(), row.stored) << row.asked;
    EXPECT_EQ(windows.specs[0].display.origin(), (Point{120, 340}));
  }
}

TEST_F(AppDelegatePinWindowsTest, OnlyAChangeAlertThatIsOnAsksForNotifications) {
  windows.specs = {a};
  delegate->perform(a.id, PinAction::setChangeAlert(ChangeAlert::off()));
  EXPECT_THAT(takeCalls(), ElementsAre("coordinator.setChangeAlert A"));
  delegate->perform(a.id, PinAction::setChangeAlert(ChangeAlert::onChange()));
  delegate->perform(a.id, PinAction::setChangeAlert(ChangeAlert::onSettle(30)));
  EXPECT_THAT(takeCalls(), ElementsAre("notifier.requestAuthorization", "coordinator.setChangeAlert A",
                                       "notifier.requestAuthorization", "coordinator.setChangeAlert A"));
}

TEST_F(AppDelegatePinWindowsTest, EveryActionReachesItsHandler) {
  struct Case {
    PinAction action;
    std::vector<std::string> calls;
  };
  const std::vector<Case> table{
      {PinAction::setZoom(1.0, {}), {"coordinator.update A"}},
      {PinAction::setOpacity(Opacity::medium), {"coordinator.update A"}},
      {PinAction::setRefresh(RefreshMode::live), {"coordinator.setRefresh A"}},
      {PinAction::setChangeAlert(ChangeAlert::off()), {"coordinator.setChangeAlert A"}},
      {PinAction::setFollowContent(true), {"coordinator.setFollowContent A"}},
      {PinAction::setWebPreferDirectLoad(true), {"coordinator.setWebPreferDirectLoad A"}},
      {PinAction::mirrorInput(7, WebMirrorInput{}), {"webSessions.sendMirrorInput A"}},
      {PinAction::joinDeck(PinDeckID(Uuid::random())), {}},  // no such deck
      {PinAction::relocate(), {"coordinator.relocate A"}},
      {PinAction::bringSourceToFront(), {"expandOrBringSource A"}},
      {PinAction::close(), {"coordinator.close A"}},
      {PinAction::repick(), {"repick A"}},
      {PinAction::toggleKeepOnTop(), {"coordinator.update A"}},
      {PinAction::toggleClickThrough(), {"coordinator.update A"}},
      {PinAction::toggleAutoHideSource(), {"coordinator.toggleAutoHideSource A"}},
      {PinAction::toggleExpandWeb(), {}},
      {PinAction::reloadWeb(), {"window A reloadWeb"}},
      {PinAction::toggleWebDesktopScaledLayout(), {"coordinator.toggleWebDesktopScaledLayout A"}},
      {PinAction::toggleIsolateWebSession(), {"webSessions.invalidateTicket A", "coordinator.toggleIsolateWebSession A"}},
      {PinAction::resyncWebSession(), {"webSessions.resyncSession A"}},
      {PinAction::fallbackToBrowserCapture(), {"webSessions.fallbackToBrowserCapture A"}},
      {PinAction::requestMirror(), {"webSessions.requestMirror A"}},
      // A is live: a freeze asks its window for the still, refreshing and copying have no still.
      {PinAction::freeze(), {"window A captureFreezeSnapshot"}},
      {PinAction::unfreeze(), {"coordinator.unfreeze A"}},
      {PinAction::refreshFrozen(), {}},
      {PinAction::copyFrozenImage(), {}},
      {PinAction::createDeck(), {"deckPrompt.askName deck.newPrompt.title"}},  // cancelled
      {PinAction::leaveDeck(), {"coordinator.leaveDeck A"}},
      {PinAction::dockToEdge(), {}},   // no screen to dock at
      {PinAction::pinDeckHere(), {}},  // in no deck
  };
  ASSERT_EQ(table.size(), PinAction::caseCount);
  report({a});
  for (const auto& row : table) {
    takeCalls();
    delegate->perform(a.id, row.action);
    EXPECT_THAT(takeCalls(), ElementsAreArray(row.calls)) << static_cast<int>(row.action.kind());
  }
}

TEST_F(AppDelegatePinWindowsTest, TogglesFlipTheDisplayAndMovesStoreTheOrigin) {
  windows.specs = {a};
  const bool onTop = a.display.keepOnTop;
  const bool through = a.display.clickThrough;
  delegate->perform(a.id, PinAction::toggleKeepOnTop());
  delegate->perform(a.id, PinAction::toggleClickThrough());
  delegate->perform(a.id, PinAction::setOpacity(Opacity::low));
  delegate->didMoveTo(a.id, {40, 700});
  EXPECT_EQ(windows.specs[0].display.keepOnTop, !onTop);
  EXPECT_EQ(windows.specs[0].display.clickThrough, !through);
  EXPECT_EQ(windows.specs[0].display.opacity, Opacity::low);
  EXPECT_EQ(windows.specs[0].display.origin(), (Point{40, 700}));
}

TEST_F(AppDelegatePinWindowsTest, TheFramesOfOtherPinsCountOnlyWindowsOnScreen) {
  report({a, b, c});
  windows.made.at(a.id)->frameValue = {0, 0, 10, 10};
  windows.made.at(b.id)->frameValue = {20, 0, 10, 10};
  windows.made.at(c.id)->frameValue = {40, 0, 10, 10};
  windows.made.at(c.id)->shownOnScreen = false;
  EXPECT_THAT(delegate->framesOfOtherPins(a.id), ElementsAre(Rect{20, 0, 10, 10}));
}

TEST_F(AppDelegatePinWindowsTest, ADiagnosticIsLoggedAsAZoomLine) {
  windows.specs = {a};
  delegate->didLogDiagnostic(a.id, "pinch 1.2");
  EXPECT_THAT(takeCalls(), ElementsAre("DebugLog.logZoom A pinch 1.2"));
}

// --- Screens and the stage ---

TEST_F(AppDelegatePinWindowsTest, UsableScreensLeaveOutTheStagesDisplaysByNumberAndByBounds) {
  const ui::Screen main{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1u};
  const ui::Screen claimed{{1440, 0, 800, 600}, {1440, 0, 800, 600}, 2u};
  const ui::Screen nearStage{{3000, 0, 800, 600}, {3000, 0, 800, 600}, 3u};
  const ui::Screen unnumbered{{5000, 0, 800, 600}, {5000, 0, 800, 600}, std::nullopt};
  windows.screenList.setScreens({main, claimed, nearStage, unnumbered});
  windows.stageDisplays = {2u};
  windows.bounds = {{1u, main.frame}, {2u, claimed.frame}, {3u, {3001.5, -1.5, 800, 600}}};
  ports->stageHandler({{3000, 0, 800, 600}});
  env.runUntilIdle();

  EXPECT_FALSE(delegate->isOwnVirtualScreen(main));
  EXPECT_TRUE(delegate->isOwnVirtualScreen(claimed));
  EXPECT_TRUE(delegate->isOwnVirtualScreen(nearStage));
  EXPECT_FALSE(delegate->isOwnVirtualScreen(unnumbered));
  EXPECT_THAT(delegate->usableScreens(), ElementsAre(main, unnumbered));
  EXPECT_THAT(delegate->usableScreenVisibleFrames(), ElementsAre(main.visibleFrame, unnumbered.visibleFrame));

  windows.bounds[3u] = {3003, 0, 800, 600};  // beyond 2 points
  EXPECT_FALSE(delegate->isOwnVirtualScreen(nearStage));
}

TEST_F(AppDelegatePinWindowsTest, ADisplayChangeRecordsTheStagesDisplaysFencesThemAndRefreshesTheStage) {
  const ui::Screen main{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1u};
  const ui::Screen stage{{1440, 0, 800, 600}, {1440, 0, 800, 600}, 2u};
  windows.screenList.setScreens({main, stage});
  windows.stageDisplays = {2u};
  windows.bounds = {{1u, main.frame}, {2u, stage.frame}};
  ports->fences.clear();

  ports->displayChangeHandler();

  EXPECT_THAT(delegate->virtualStageRects(), ElementsAre(stage.frame));
  EXPECT_THAT(ports->fences, ElementsAre(ElementsAre(stage.frame)));
  EXPECT_THAT(takeCalls(), ElementsAre("refreshStageArea"));
}

TEST(AppDelegatePinWindowsWithoutHidingTest, DisplayChangesLeaveTheCursorFenceAlone) {
  runtime::TestEnv env;
  auto ports = std::make_shared<RecordingPorts>(env);
  ports->withHiding = false;
  auto delegate = AppDelegate::make(env, ports, {"1.2 (34)", [] {}});
  delegate->applicationDidFinishLaunching();
  env.runUntilIdle();
  EXPECT_FALSE(ports->displayChangeHandler);
  EXPECT_THAT(ports->fences, IsEmpty());
}

// --- Hiding pins from screenshots ---

TEST_F(AppDelegatePinWindowsTest, TheScreenshotToggleWritesThePreferenceThenEveryWindowThePresenterAndTheManager) {
  report({a, b});
  takeCalls();
  EXPECT_FALSE(ports->menu.hidePinsInScreenshotsProvider());

  ports->menu.onToggleHidePinsInScreenshots();

  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], "preferences.hidePinsInScreenshots");
  EXPECT_THAT((std::vector<std::string>{calls[1], calls[2]}),
              ::testing::UnorderedElementsAre("window A hiddenFromScreenshots(true)",
                                              "window B hiddenFromScreenshots(true)"));
  EXPECT_EQ(calls[3], "deckPresenter.setHiddenFromScreenshots");
  EXPECT_EQ(calls[4], "manager.settings");
  EXPECT_TRUE(windows.hidePreference);
  EXPECT_TRUE(ports->menu.hidePinsInScreenshotsProvider());
  report({a, b, c});
  EXPECT_TRUE(windows.made.at(c.id)->hiddenFromScreenshots);
  delegate->setHidePinsInScreenshots(false);
  EXPECT_FALSE(windows.hidePreference);
  EXPECT_FALSE(windows.made.at(a.id)->hiddenFromScreenshots);
}

// The manager's web-card sleep switch and delay reach the preferences, the settings and every
// open window; what one changes keeps the other's stored value, a delay not offered becomes 10, and
// a window opened afterwards starts with the same policy.
TEST_F(AppDelegatePinWindowsTest, TheWebCardSleepSwitchAndDelayReachEveryOpenWindow) {
  windows.sleepPolicy = WebCardAutoSleepPolicy(true, 30);
  report({a, b});
  takeCalls();
  struct Step {
    const char* name;
    std::function<void(const ManagerActions&)> change;
    WebCardAutoSleepPolicy policy;
  };
  const Step steps[] = {
      {"switch off", [](const ManagerActions& act) { act.setWebCardAutoSleepEnabled(false); }, {false, 30}},
      {"5 minutes", [](const ManagerActions& act) { act.setWebCardAutoSleepMinutes(5); }, {false, 5}},
      {"7 minutes", [](const ManagerActions& act) { act.setWebCardAutoSleepMinutes(7); }, {false, 10}},
      {"switch on", [](const ManagerActions& act) { act.setWebCardAutoSleepEnabled(true); }, {true, 10}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(ports->managerActions);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "preferences.webCardAutoSleep");
    EXPECT_EQ(calls[1], "manager.webCardAutoSleep");
    EXPECT_THAT((std::vector<std::string>{calls[2], calls[3]}),
                ::testing::UnorderedElementsAre("window A autoSleep", "window B autoSleep"));
    EXPECT_EQ(windows.sleepPolicy, step.policy);
    EXPECT_EQ(windows.shownSleepPolicy, step.policy);
    EXPECT_EQ(windows.made.at(a.id)->sleepPolicy, step.policy);
    EXPECT_EQ(windows.made.at(b.id)->sleepPolicy, step.policy);
  }
  report({a, b, c});
  EXPECT_EQ(windows.made.at(c.id)->sleepPolicy, WebCardAutoSleepPolicy(true, 10));

  const auto setMinutes = ports->managerActions.setWebCardAutoSleepMinutes;
  delegate.reset();
  takeCalls();
  setMinutes(30);
  EXPECT_THAT(takeCalls(), IsEmpty());
}

TEST_F(AppDelegatePinWindowsTest, TheStatusMenuListsThePinsWithTheirLastState) {
  report({a, b});
  delegate->handle(PinEvent::state(b.id, PinState::live));
  const auto pins = ports->menu.pinsProvider();
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[0].state, PinState::binding);
  EXPECT_EQ(pins[1].state, PinState::live);
}

}  // namespace
}  // namespace zelvora

namespace zelvora {
namespace {

TEST_F(AppDelegatePinWindowsTest, ClearingWebDataReloadsEveryWindowOnlyOnceTheStoresAreWiped) {
  report({a, named("W", testing::webPin("https://example.com"))});
  takeCalls();

  delegate->clearWebData();
  EXPECT_THAT(takeCalls(), ElementsAre("clearWebData"));
  ASSERT_TRUE(windows.reloadAfterClear);
  windows.reloadAfterClear();
  EXPECT_THAT(takeCalls(), ::testing::UnorderedElementsAre("window A reloadWeb", "window W reloadWeb"));

  // A wipe that ends after the delegate went reloads nothing.
  delegate->clearWebData();
  auto reload = std::exchange(windows.reloadAfterClear, nullptr);
  delegate.reset();
  takeCalls();
  reload();
  EXPECT_THAT(takeCalls(), Not(Contains("window A reloadWeb")));
}

}  // namespace
}  // namespace zelvora
