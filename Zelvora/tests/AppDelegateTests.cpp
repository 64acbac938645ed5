#include "Zelvora/AppDelegate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/Runtime/ShutdownSequence.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"
#include "Zelvora/tests/RecordingShellPorts.hpp"

namespace zelvora {
namespace {

using testing::RecordingPorts;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The steps of the launch with a source-hiding manager, in order.
const std::vector<std::string> kLaunchWithHiding{
    "displayNames window.desktopWidget window.unknownApp",
    "observeLanguageChanges",
    "makeComposition",
    "log",
    "startSourceHiding",
    "observeStage",
    "observeDisplayChanges",
    "makeCoordinator",
    "setPinCapabilities",
    "permissionGuide.onGranted",
    "readSavedArchive",
    "makePicker",
    "makeSelection",
    "onEvent",
    "onPersistError",
    "onSpecsChanged",
    "observeSuppressedPins",
    "onDecksChanged",
    "onHiddenSourcesChanged",
    "connectPicker",
    "selection.onActiveChange",
    "connectStatusMenu",
    "registerHotkeys",
    "makeUpdater",
    // The decks: the presenter's answers, its screenshot flag as stored, the deck hotkeys' presses,
    // the status menu's deck rows and the stored decks' hotkeys; then the manager's actions set
    // the pop-on-change setting.
    "deckPresenter.connect",
    "deckPresenter.setHiddenFromScreenshots",
    "deckHotkeys.onPress",
    "statusMenu.decks",
    "deckHotkeys.sync 0",
    "manager.deckPopsOnChange true",
    "configureManager",
    "connectBridge",
    "bridge.start",
    "observeConnectionLoss",
    // The launch task.
    "probe",
    "applyBuildCapabilities",
    "refreshSystemState",
    "recoverFromCrash",
    "displayRegistryCheck",
    "restoreSaved",
};

std::vector<std::string> without(std::vector<std::string> steps, const std::vector<std::string>& removed) {
  std::erase_if(steps, [&](const std::string& step) { return std::ranges::find(removed, step) != removed.end(); });
  return steps;
}

class AppDelegateTest : public ::testing::Test {
 protected:
  runtime::TestEnv env;
  std::shared_ptr<RecordingPorts> ports = std::make_shared<RecordingPorts>(env);
  int quitRequests = 0;
  std::shared_ptr<AppDelegate> delegate =
      AppDelegate::make(env, ports, {"1.2 (34)", [this] { ++quitRequests; }});

  // Launches and lets the launch task run as far as it can without the probe's answer.
  void launch() {
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
  }
  void answerProbe() {
    ports->probeAnswer.fulfil(CapabilityTable{});
    env.runUntilIdle();
  }
};

TEST_F(AppDelegateTest, LaunchRunsEveryStepInOrderAndTheLaunchTaskAfterIt) {
  launch();
  answerProbe();
  EXPECT_THAT(ports->calls, ElementsAreArray(kLaunchWithHiding));
  EXPECT_THAT(ports->logLines, ElementsAre("launch: version=1.2 (34) lite=false takeOverHiding=true "
                                           "keepCoveredDrawing=false screenRecording=false accessibility=true"));
}

TEST_F(AppDelegateTest, WithoutSourceHidingNothingOfTheStageIsInstalledOrRecovered) {
  ports->withHiding = false;
  launch();
  answerProbe();
  EXPECT_THAT(ports->calls, ElementsAreArray(without(kLaunchWithHiding,
                                                     {"startSourceHiding", "observeStage", "observeDisplayChanges",
                                                      "observeSuppressedPins", "recoverFromCrash"})));
}

TEST(LaunchLine, WritesEveryFieldWithLiteAlwaysFalse) {
  EXPECT_EQ(launchLine("1.2 (34)", {true, true, false, true}),
            "launch: version=1.2 (34) lite=false takeOverHiding=true keepCoveredDrawing=true screenRecording=false "
            "accessibility=true");
  EXPECT_EQ(launchLine("0.1.0 (1)", {}),
            "launch: version=0.1.0 (1) lite=false takeOverHiding=false keepCoveredDrawing=false "
            "screenRecording=false accessibility=false");
}

TEST_F(AppDelegateTest, OpensTheManagerOnlyOnAPageNamedExactly) {
  struct Case {
    std::optional<std::string> value;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases{
      {"shortcuts", {"shortcuts"}}, {"about", {"about"}}, {"Shortcuts", {}}, {"", {}}, {"nowhere", {}}, {{}, {}}};
  for (const auto& c : cases) {
    auto casePorts = std::make_shared<RecordingPorts>(env);
    if (c.value) casePorts->variables["PIN_OPEN_MANAGER"] = *c.value;
    auto caseDelegate = AppDelegate::make(env, casePorts, {"1", [] {}});
    caseDelegate->applicationDidFinishLaunching();
    EXPECT_EQ(casePorts->shownPages, c.shown) << c.value.value_or("(unset)");
  }
}

TEST_F(AppDelegateTest, ScreenRecordingIsRequestedOnceAfterTheRestoreOnlyForCapturePinsWithoutPermission) {
  struct Case {
    bool capturePins;
    bool permission;
    bool requested;
  };
  for (const auto c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    auto casePorts = std::make_shared<RecordingPorts>(env);
    casePorts->capturePins = c.capturePins;
    casePorts->screenRecording = c.permission;
    auto caseDelegate = AppDelegate::make(env, casePorts, {"1", [] {}});
    caseDelegate->applicationDidFinishLaunching();
    casePorts->probeAnswer.fulfil(CapabilityTable{});
    env.runUntilIdle();
    const auto requests = std::ranges::count(casePorts->calls, std::string("requestScreenRecording"));
    EXPECT_EQ(requests, c.requested ? 1 : 0);
    if (c.requested) {
      EXPECT_EQ(casePorts->calls.back(), "requestScreenRecording");
    }
  }
}

TEST_F(AppDelegateTest, ATemporaryLocationIsLoggedAndOfferedAfterTheRestoreAndQuitRequestsQuit) {
  ports->location = {AppInstallLocation::translocated, "/tmp/unpacked/x"};
  ports->alertResponse = ui::alertFirstButtonReturn;
  launch();
  answerProbe();
  const std::vector<std::string> tail(ports->calls.end() - 3, ports->calls.end());
  EXPECT_THAT(tail, ElementsAre("restoreSaved", "log", "alert"));
  EXPECT_EQ(ports->logLines.back(), "install location: translocated path=/tmp/unpacked/x");
  ASSERT_EQ(ports->alerts.size(), 1u);
  EXPECT_EQ(ports->alerts[0].message, "installLocation.title");
  EXPECT_EQ(ports->alerts[0].informative, "installLocation.message");
  EXPECT_THAT(ports->alerts[0].buttons, ElementsAre("installLocation.quit", "installLocation.continue"));
  EXPECT_EQ(quitRequests, 1);
}

TEST_F(AppDelegateTest, ContinuingFromATemporaryLocationOrANormalOneDoesNotQuit) {
  for (auto location : {AppInstallLocation::readOnlyVolume, AppInstallLocation::normal}) {
    auto casePorts = std::make_shared<RecordingPorts>(env);
    casePorts->location = {location, "/media/disk/x"};
    int quits = 0;
    auto caseDelegate = AppDelegate::make(env, casePorts, {"1", [&quits] { ++quits; }});
    caseDelegate->warnIfRunningFromTemporaryLocation();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(casePorts->alerts.size(), location == AppInstallLocation::normal ? 0u : 1u);
  }
}

TEST_F(AppDelegateTest, AQuitWhileTheProbeRunsStopsTheLaunchTaskBeforeTheRestore) {
  launch();
  bool done = false;
  runtime::TaskBody quit = [this, &done]() -> runtime::Async<void> {
    co_await delegate->applicationShouldTerminate();
    done = true;
  };
  runtime::spawn(env, env.mainActor(), "quit", std::move(quit));
  env.runUntilIdle();
  EXPECT_TRUE(done);
  answerProbe();
  EXPECT_THAT(ports->calls, ::testing::Not(::testing::Contains("restoreSaved")));
  EXPECT_THAT(ports->calls, ::testing::Not(::testing::Contains("applyBuildCapabilities")));
}

TEST_F(AppDelegateTest, TheConnectionLossIsLoggedAndRequestsQuitOnce) {
  launch();
  ports->connectionLossHandler();
  ports->connectionLossHandler();
  EXPECT_EQ(ports->logLines.back(), "desktop: X connection lost");
  EXPECT_EQ(std::ranges::count(ports->logLines, std::string("desktop: X connection lost")), 1);
  EXPECT_EQ(quitRequests, 1);
}

TEST_F(AppDelegateTest, StatusMenuAndBridgeCallbacksReachTheDelegate) {
  launch();
  ports->menu.onQuit();
  EXPECT_EQ(quitRequests, 1);
  ports->bridge.onPickingChange(true);
  EXPECT_EQ(ports->calls.back(), "picking on");
  EXPECT_FALSE(ports->menu.pinsHiddenProvider());
  ports->stageHandler({Rect{0, 0, 100, 100}});
  EXPECT_EQ(delegate->virtualStageRects().size(), 1u);
  EXPECT_EQ(ports->fences.size(), 1u);
}

// The hotkeys pick from the keyboard, the status menu from the menu bar; both hide all pins, the
// menu's pins are chosen and the bridge's picks become web pins, and nothing of it once the delegate
// is gone.
TEST_F(AppDelegateTest, HotkeysStatusMenuAndBridgeReachThePickingCommands) {
  launch();
  auto& picking = ports->picking;
  picking.connectedBrowsers = {700};
  picking.chromiumTarget = desktop::RunningApplication{.pid = 700, .bundleID = "com.google.Chrome"};
  ports->startPickingHotkey();
  ports->menu.onStartPicking();
  ports->toggleAllPinsHotkey();
  EXPECT_TRUE(ports->menu.pinsHiddenProvider());
  ports->menu.onToggleAllPins();
  ports->menu.onSelectPin(PinID(Uuid::random()));
  ports->bridge.onPinTarget(WebPickPayload{}, BridgeClient{});
  EXPECT_EQ(ports->picker.placement(Size{100, 100}), delegate->picking().initialOrigin(Size{100, 100}));
  EXPECT_THAT(picking.calls,
              ElementsAre("bridge.targetChromiumApp hotkey", "bridge.startPick 700", "bridge.targetChromiumApp menu",
                          "bridge.startPick 700", "presenter.setAllHidden 1", "setCapturePaused 1",
                          "manager.pinsHidden 1", "presenter.setAllHidden 0", "setCapturePaused 0",
                          "manager.pinsHidden 0", "bringSourceToFront", "pinWeb"));

  delegate.reset();
  picking.calls.clear();
  ports->startPickingHotkey();
  ports->toggleAllPinsHotkey();
  ports->menu.onStartPicking();
  ports->menu.onSelectPin(PinID(Uuid::random()));
  ports->bridge.onPinTarget(WebPickPayload{}, BridgeClient{});
  EXPECT_EQ(ports->picker.placement(Size{100, 100}), (Point{0, 0}));
  EXPECT_THAT(picking.calls, IsEmpty());
}

TEST_F(AppDelegateTest, CallbacksHandedOutDoNothingOnceTheDelegateIsGone) {
  launch();
  delegate.reset();
  env.runUntilIdle();
  ports->menu.onQuit();
  ports->connectionLossHandler();
  ports->bridge.onPickingChange(true);
  ports->eventHandler(PinEvent::state(PinID(Uuid()), PinState::live));
  EXPECT_EQ(quitRequests, 0);
  EXPECT_EQ(ports->capabilitiesProvider(), CapabilityTable{});
  EXPECT_TRUE(ports->menu.pinCapabilitiesProvider() == CapabilityTable{});
  EXPECT_THAT(ports->menu.pinsProvider(), IsEmpty());
  EXPECT_FALSE(ports->menu.pinsHiddenProvider());
  EXPECT_THAT(ports->calls, ::testing::Not(::testing::Contains("picking on")));
  // The probe answering later finds nobody to continue the launch.
  answerProbe();
  EXPECT_THAT(ports->calls, ::testing::Not(::testing::Contains("restoreSaved")));
  // The fence still follows the stage while the parts live.
  ports->stageHandler({Rect{0, 0, 10, 10}});
  EXPECT_EQ(ports->fences.size(), 1u);
}

// A real change of language, in order: the log line, the special windows' names, the picker, the
// language choice and version, then the system state; nothing once the delegate is gone.
TEST_F(AppDelegateTest, ALanguageChangeRelabelsInOrderThenRefreshesTheSystemState) {
  launch();
  answerProbe();
  ports->calls.clear();
  ports->logLines.clear();
  ports->languageHandler();
  EXPECT_THAT(ports->logLines, ElementsAre("language: english"));
  EXPECT_THAT(ports->calls, ElementsAre("log", "displayNames window.desktopWidget window.unknownApp",
                                        "relabelPicker", "refreshLanguageSettings", "refreshSystemState"));
  delegate.reset();
  ports->calls.clear();
  ports->languageHandler();
  EXPECT_THAT(ports->calls, IsEmpty());
}

// --- Termination, through the application's quit sequence on the manual clock ---

struct SilentHost : runtime::ShutdownHost {
  int leaves = 0;
  void leaveMainLoop() override { ++leaves; }
  void joinPool() override {}
  void destroyMainContext() override {}
};

class TerminationTest : public AppDelegateTest {
 protected:
  SilentHost host;
  std::unique_ptr<runtime::ShutdownSequence> shutdown;

  void makeSequence() {
    runtime::TaskBody body = [weak = std::weak_ptr<AppDelegate>(delegate)]() -> runtime::Async<void> {
      if (auto self = weak.lock()) co_await self->applicationShouldTerminate();
    };
    shutdown = std::make_unique<runtime::ShutdownSequence>(env, host, 5s, std::move(body));
  }
  // Launched to the end of the launch task.
  void launchFully() {
    launch();
    answerProbe();
    ports->calls.clear();
  }
};

TEST_F(TerminationTest, BeforeTheCoordinatorExistsItReturnsAtOnceAfterTheRemovalsAndTheBridgeStop) {
  makeSequence();
  shutdown->requestQuit();
  env.runUntilIdle();
  EXPECT_EQ(host.leaves, 1);
  EXPECT_THAT(ports->calls, ElementsAre("removeLanguageObservers", "stopExtensionGuide", "bridge.stop"));
}

TEST_F(TerminationTest, TheReturnComesWhenTheShutdownEndsOrAtThreeSeconds) {
  struct Case {
    runtime::Duration shutdownTakes;
    runtime::Duration returnsAt;
  };
  for (const auto c : {Case{500ms, 500ms}, Case{10s, 3s}}) {
    runtime::TestEnv caseEnv;
    auto casePorts = std::make_shared<RecordingPorts>(caseEnv);
    casePorts->shutdownTakes = c.shutdownTakes;
    auto caseDelegate = AppDelegate::make(caseEnv, casePorts, {"1", [] {}});
    caseDelegate->applicationDidFinishLaunching();
    casePorts->probeAnswer.fulfil(CapabilityTable{});
    caseEnv.runUntilIdle();
    SilentHost caseHost;
    runtime::TaskBody body = [caseDelegate]() -> runtime::Async<void> {
      co_await caseDelegate->applicationShouldTerminate();
    };
    runtime::ShutdownSequence sequence(caseEnv, caseHost, 5s, std::move(body));
    sequence.requestQuit();
    caseEnv.runUntilIdle();
    caseEnv.advance(c.returnsAt - 1ms);
    EXPECT_EQ(caseHost.leaves, 0);
    caseEnv.advance(1ms);
    EXPECT_EQ(caseHost.leaves, 1);
    // A second request adds nothing, and the outer watchdog never fires.
    sequence.requestQuit();
    caseEnv.advance(10s);
    EXPECT_EQ(caseHost.leaves, 1);
    EXPECT_FALSE(sequence.watchdogFired());
    EXPECT_EQ(std::ranges::count(casePorts->calls, std::string("shutdownEngine")), 1);
    EXPECT_EQ(std::ranges::count(casePorts->calls, std::string("flushLog")), 1);
  }
}

TEST_F(TerminationTest, ALineLoggedDuringTheShutdownIsInTheLogFileWhenTheQuitReturns) {
  testing::TemporaryFolder folder;
  LogFile logFile(folder.path(), LogFile::standardMaxBytes, LogFile::standardMaxFiles, env);
  ports->logFile = &logFile;
  ports->shutdownTakes = 1s;
  launchFully();
  makeSequence();
  shutdown->requestQuit();
  env.advance(1s);
  ASSERT_EQ(host.leaves, 1);
  EXPECT_THAT(testing::readFile(logFile.fileURL(0)), HasSubstr("error [persist] StoreError: disk full"));
  EXPECT_THAT(ports->calls, ElementsAre("removeDisplayObserver", "removeLanguageObservers", "stopExtensionGuide",
                                        "bridge.stop", "shutdownEngine", "flushLog"));
}

}  // namespace
}  // namespace zelvora
