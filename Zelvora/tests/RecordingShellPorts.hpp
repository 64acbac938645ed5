// RecordingPorts: the application delegate's ports as a recording fake: every step in one list of
// calls, the handlers it was given kept for the test to call. Test thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Runtime/SharedResult.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Zelvora/AppShellPorts.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/tests/FakePickingPorts.hpp"
#include "Zelvora/tests/RecordingFreezePorts.hpp"
#include "Zelvora/tests/RecordingDeckPorts.hpp"
#include "Zelvora/tests/RecordingPinWindowPorts.hpp"

namespace zelvora::testing {

// Records every step the delegate takes, in one list, and keeps the handlers it was given.
class RecordingPorts final : public AppShellPorts {
 public:
  explicit RecordingPorts(runtime::Env& env) : freezing(env, pinWindows), env_(env) {}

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
  runtime::Duration shutdownTakes{};
  // Set to log through a real log file while shutting down, and to flush it.
  LogFile* logFile = nullptr;

  std::function<void(std::vector<Rect>)> stageHandler;
  std::function<CapabilityTable()> capabilitiesProvider;
  std::function<void()> connectionLossHandler;
  std::function<void()> displayChangeHandler;
  std::function<void()> languageHandler;
  std::function<void(const std::vector<PinSpec>&)> specsHandler;
  std::function<void(const PinEvent&)> eventHandler;
  std::function<void(const HiddenSourcesSnapshot&)> hiddenSourcesHandler;
  std::function<void(const std::vector<PinDeck>&)> decksHandler;
  StatusMenuHandlers menu;
  BridgeHandlers bridge;
  std::vector<std::vector<Rect>> fences;

  void setWindowDisplayNames(std::string desktopWidget, std::string unknownApp) override {
    calls.push_back("displayNames " + desktopWidget + " " + unknownApp);
  }
  void observeLanguageChanges(std::function<void()> onChange) override {
    calls.push_back("observeLanguageChanges");
    languageHandler = std::move(onChange);
  }
  std::string appLanguageName() override { return "english"; }
  void relabelPicker() override { calls.push_back("relabelPicker"); }
  void refreshLanguageSettings() override { calls.push_back("refreshLanguageSettings"); }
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
  void observeDisplayChanges(std::function<void()> onChange) override {
    calls.push_back("observeDisplayChanges");
    displayChangeHandler = std::move(onChange);
  }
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
  void onSpecsChanged(std::function<void(const std::vector<PinSpec>&)> handler) override {
    calls.push_back("onSpecsChanged");
    specsHandler = std::move(handler);
  }
  void observeSuppressedPins(std::function<void(std::set<PinID>)>) override {
    calls.push_back("observeSuppressedPins");
  }
  void onDecksChanged(std::function<void(const std::vector<PinDeck>&)> handler) override {
    calls.push_back("onDecksChanged");
    decksHandler = std::move(handler);
  }
  void onHiddenSourcesChanged(std::function<void(const HiddenSourcesSnapshot&)> handler) override {
    calls.push_back("onHiddenSourcesChanged");
    hiddenSourcesHandler = std::move(handler);
  }
  void connectPicker(PickerHandlers handlers) override {
    calls.push_back("connectPicker");
    picker = std::move(handlers);
  }
  void onSelectionActiveChange(std::function<void(bool)>) override { calls.push_back("selection.onActiveChange"); }
  void connectStatusMenu(StatusMenuHandlers handlers) override {
    calls.push_back("connectStatusMenu");
    menu = std::move(handlers);
  }
  void setPicking(bool picking) override { calls.push_back(picking ? "picking on" : "picking off"); }
  void registerHotkeys(std::function<void()> startPicking, std::function<void()> toggleAllPins) override {
    calls.push_back("registerHotkeys");
    startPickingHotkey = std::move(startPicking);
    toggleAllPinsHotkey = std::move(toggleAllPins);
  }
  bool makeUpdater() override {
    calls.push_back("makeUpdater");
    return false;
  }
  void configureManager() override { calls.push_back("configureManager"); }
  void setManagerActions(ManagerActions actions) override { managerActions = std::move(actions); }
  ManagerActions managerActions;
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
  std::vector<PinSpec> allSpecs() override { return pinWindows.specs; }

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

  // The pin windows' steps go to the same list of calls.
  RecordingPinWindowPorts pinWindows{calls};
  PinWindowPorts& pinWindowPorts() override { return pinWindows; }
  // So do the decks', answered from the pin windows' specs and decks.
  RecordingDeckPorts decks{calls, pinWindows};
  DeckPorts& deckPorts() override { return decks; }

  // The freeze commands' steps, over the pin windows' pins.
  RecordingFreezePorts freezing;
  FreezePorts& freezePorts() override { return freezing; }

  PickingPorts& pickingPorts() override { return picking; }
  FakePickingPorts picking;
  PickerHandlers picker;
  std::function<void()> startPickingHotkey;
  std::function<void()> toggleAllPinsHotkey;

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

}  // namespace zelvora::testing
