#include "Zelvora/AppDelegate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/ShutdownSequence.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Records every step the delegate takes, in one list, and keeps the handlers it was given.
class RecordingPorts final : public AppShellPorts {
 public:
  explicit RecordingPorts(runtime::Env& env) : env_(env) {}

  std::vector<std::string> calls;
  bool withHiding = true;
  bool capturePins = false;
  bool screenRecording = false;
  InstallLocationReport location;
  int alertResponse = ui::alertFirstButtonReturn + 1;
  std::vector<ui::AlertSpec> alerts;
  std::vector<std::string> logLines;
  std::map<std::string, std::string> variables;
  std::vector<std::string> shownPages;
  // The probe answers when the test fulfils this.
  runtime::SharedResult<CapabilityTable> probeAnswer;
  runtime::Duration shutdownTakes = 0s;
  // Set to log through a real log file while shutting down, and to flush it.
  LogFile* logFile = nullptr;

  std::function<void(std::vector<Rect>)> stageHandler;
  std::function<CapabilityTable()> capabilitiesProvider;
  std::function<void()> connectionLossHandler;
  std::function<void(const PinEvent&)> eventHandler;
  StatusMenuHandlers menu;
  BridgeHandlers bridge;
  std::vector<std::vector<Rect>> fences;

  void setWindowDisplayNames(std::string desktopWidget, std::string unknownApp) override {
    calls.push_back("displayNames " + desktopWidget + " " + unknownApp);
  }
  void observeLanguageChanges(std::function<void()>) override { calls.push_back("observeLanguageChanges"); }
  void makeComposition() override {
    calls.push_back("makeComposition");
    composition_ = true;
  }
  bool hasSourceHiding() const override { return composition_ && withHiding; }
  LaunchFacts launchFacts() override { return {true, false, screenRecording, true}; }
  void appendToLogFile(std::string_view line) override {
    calls.push_back("log");
    logLines.emplace_back(line);
  }
  void startSourceHiding() override { calls.push_back("startSourceHiding"); }
  void observeStage(std::function<void(std::vector<Rect>)> onStage) override {
    calls.push_back("observeStage");
    stageHandler = std::move(onStage);
  }
  void observeDisplayChanges(std::function<void()>) override { calls.push_back("observeDisplayChanges"); }
  void fenceCursor(std::vector<Rect> rectangles) override { fences.push_back(std::move(rectangles)); }
  void makeCoordinator() override {
    calls.push_back("makeCoordinator");
    coordinator_ = true;
  }
  bool hasCoordinator() const override { return coordinator_; }
  void setPinCapabilitiesProvider(std::function<CapabilityTable()> provider) override {
    calls.push_back("setPinCapabilities");
    capabilitiesProvider = std::move(provider);
  }
  void onPermissionGranted(std::function<void()>) override { calls.push_back("permissionGuide.onGranted"); }
  void readSavedArchive() override { calls.push_back("readSavedArchive"); }
  void makePicker() override { calls.push_back("makePicker"); }
  void makeSelection() override { calls.push_back("makeSelection"); }
  void onCoordinatorEvent(std::function<void(const PinEvent&)> handler) override {
    calls.push_back("onEvent");
    eventHandler = std::move(handler);
  }
  void logPersistErrors() override { calls.push_back("onPersistError"); }
  void onSpecsChanged(std::function<void(const std::vector<PinSpec>&)>) override { calls.push_back("onSpecsChanged"); }
  void observeSuppressedPins(std::function<void(std::set<PinID>)>) override {
    calls.push_back("observeSuppressedPins");
  }
  void onDecksChanged(std::function<void(const std::vector<PinDeck>&)>) override { calls.push_back("onDecksChanged"); }
  void onHiddenSourcesChanged(std::function<void(const HiddenSourcesSnapshot&)>) override {
    calls.push_back("onHiddenSourcesChanged");
  }
  void connectPicker() override { calls.push_back("connectPicker"); }
  void onSelectionActiveChange(std::function<void(bool)>) override { calls.push_back("selection.onActiveChange"); }
  void connectStatusMenu(StatusMenuHandlers handlers) override {
    calls.push_back("connectStatusMenu");
    menu = std::move(handlers);
  }
  void setPicking(bool picking) override { calls.push_back(picking ? "picking on" : "picking off"); }
  void registerHotkeys(std::function<void()>, std::function<void()>) override { calls.push_back("registerHotkeys"); }
  bool makeUpdater() override {
    calls.push_back("makeUpdater");
    return false;
  }
  void configureDecks() override { calls.push_back("configureDecks"); }
  void configureManager() override { calls.push_back("configureManager"); }
  std::optional<std::string> environment(std::string_view name) const override {
    const auto found = variables.find(std::string(name));
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  void showManager(ManagerPage page) override { shownPages.emplace_back(rawValue(page)); }
  void connectBridge(BridgeHandlers handlers) override {
    calls.push_back("connectBridge");
    bridge = std::move(handlers);
  }
  void startBridge() override { calls.push_back("bridge.start"); }
  void observeConnectionLoss(std::function<void()> handler) override {
    calls.push_back("observeConnectionLoss");
    connectionLossHandler = std::move(handler);
  }

  runtime::Async<CapabilityTable> probeCapabilities() override {
    calls.push_back("probe");
    return answer(probeAnswer);
  }
  void applyBuildCapabilities(CapabilityTable&) override { calls.push_back("applyBuildCapabilities"); }
  CapabilityTable pinCapabilities(CapabilityTable& stored) override { return stored; }
  void refreshSystemState() override { calls.push_back("refreshSystemState"); }
  runtime::Async<void> recoverFromCrash() override {
    calls.push_back("recoverFromCrash");
    return nothing();
  }
  runtime::Async<void> runDisplayRegistryCheck() override {
    calls.push_back("displayRegistryCheck");
    co_return;
  }
  void restoreSaved() override { calls.push_back("restoreSaved"); }
  InstallLocationReport installLocation() override { return location; }
  std::string text(std::string_view key) override { return std::string(key); }
  int runAlert(const ui::AlertSpec& alert) override {
    calls.push_back("alert");
    alerts.push_back(alert);
    return alertResponse;
  }
  bool hasCapturePins() override { return capturePins; }
  bool hasScreenRecording() override { return screenRecording; }
  void requestScreenRecording() override { calls.push_back("requestScreenRecording"); }
  std::vector<PinSpec> allSpecs() override { return {}; }

  void removeDisplayObserver() override { calls.push_back("removeDisplayObserver"); }
  void removeLanguageObservers() override { calls.push_back("removeLanguageObservers"); }
  void stopExtensionGuide() override { calls.push_back("stopExtensionGuide"); }
  void stopBridge() override { calls.push_back("bridge.stop"); }
  runtime::Async<void> shutdownEngine() override {
    calls.push_back("shutdownEngine");
    return shutDown(env_, shutdownTakes, logFile);
  }
  runtime::Async<void> flushLog() override {
    calls.push_back("flushLog");
    return logFile ? logFile->flush() : nothing();
  }

 private:
  static runtime::Async<CapabilityTable> answer(runtime::SharedResult<CapabilityTable> result) {
    auto value = co_await result.value();
    co_return value ? *value : CapabilityTable{};
  }
  static runtime::Async<void> nothing() { co_return; }
  static runtime::Async<void> shutDown(runtime::Env& env, runtime::Duration takes, LogFile* log) {
    co_await runtime::sleep(env, takes);
    if (log) log->append("error [persist] StoreError: disk full", env.wallNow(), false);
  }

  runtime::Env& env_;
  bool composition_ = false;
  bool coordinator_ = false;
};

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
    "configureDecks",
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
