// AppShellPorts: everything the application delegate drives outside itself, one call per step of
// the launch, the launch task and termination. The delegate decides the order and the conditions;
// the production parts (AppShellParts) do each step over the real composition, coordinator, status
// menu and bridge, and tests record the calls on a fake. Main actor only; handlers given here are
// called on the main actor.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/Capability.hpp"
#include "PinCore/HiddenSourcesSnapshot.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinBridge/BridgeClient.hpp"
#include "PinSystem/AppInstallLocation.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Model/Alert.hpp"
#include "PinUI/ManagerActions.hpp"
#include "PinUI/ManagerPage.hpp"
#include "PinUI/MenuBarController.hpp"
#include "Zelvora/FreezePorts.hpp"
#include "Zelvora/PickingPorts.hpp"
#include "Zelvora/PinWindowPorts.hpp"
#include "Zelvora/DeckPorts.hpp"

namespace zelvora {

// The facts of the launch line besides the version.
struct LaunchFacts {
  bool takeOverHiding = false;
  bool keepCoveredDrawing = false;
  bool screenRecording = false;
  bool accessibility = false;
};

// The status menu's callbacks and providers, as the delegate answers them.
struct StatusMenuHandlers {
  std::function<void()> onStartPicking;
  std::function<void()> onToggleAllPins;
  std::function<void()> onDisableAllClickThrough;
  std::function<void(const PinID&)> onSelectPin;
  std::function<void()> onOpenManager;
  std::function<void()> onOpenSettings;
  std::function<std::optional<Hotkey>()> startPickingHotkeyProvider;
  std::function<bool()> pinsHiddenProvider;
  std::function<bool()> hidePinsInScreenshotsProvider;
  std::function<void()> onToggleHidePinsInScreenshots;
  std::function<CapabilityTable()> pinCapabilitiesProvider;
  std::function<std::vector<MenuBarController::Pin>()> pinsProvider;
  std::function<void()> onQuit;
};

// The bridge controller's callbacks, as the delegate answers them.
struct BridgeHandlers {
  std::function<void(bool)> onPickingChange;
  std::function<void(bool)> onConnectionStateChanged;
  std::function<void()> onChromeExtensionConnected;
  std::function<void()> onChromeBridgeActivity;
  std::function<void()> onExtensionConnected;
  std::function<void()> onExtensionDisconnected;
  // A browser pick to make a web pin of.
  std::function<void(const WebPickPayload&, const BridgeClient&)> onPinTarget;
};

// Where the program runs from, and the folder it runs from.
struct InstallLocationReport {
  AppInstallLocation location = AppInstallLocation::normal;
  std::string path;
};

class AppShellPorts {
 public:
  virtual ~AppShellPorts() = default;

  // --- Launch ---
  virtual void setWindowDisplayNames(std::string desktopWidget, std::string unknownApp) = 0;
  // Every change of the system's locale and every activation of the application reads the
  // interface language again; `onChange` runs on the main actor, later, after each real change.
  virtual void observeLanguageChanges(std::function<void()> onChange) = 0;
  virtual void makeComposition() = 0;
  // Whether the composition holds a source-hiding manager; false before makeComposition().
  virtual bool hasSourceHiding() const = 0;
  virtual LaunchFacts launchFacts() = 0;
  // Straight to the log file, echoed to standard error when logging is verbose.
  virtual void appendToLogFile(std::string_view line) = 0;
  // The following three only with a source-hiding manager.
  virtual void startSourceHiding() = 0;
  virtual void observeStage(std::function<void(std::vector<Rect>)> onStage) = 0;
  virtual void observeDisplayChanges(std::function<void()> onChange) = 0;
  virtual void fenceCursor(std::vector<Rect> rectangles) = 0;
  virtual void makeCoordinator() = 0;
  virtual bool hasCoordinator() const = 0;
  virtual void setPinCapabilitiesProvider(std::function<CapabilityTable()> provider) = 0;
  virtual void onPermissionGranted(std::function<void()> handler) = 0;
  virtual void readSavedArchive() = 0;
  virtual void makePicker() = 0;
  virtual void makeSelection() = 0;
  virtual void onCoordinatorEvent(std::function<void(const PinEvent&)> handler) = 0;
  // Persist errors go to the log with the tag "persist"; the handler needs nothing of the delegate.
  virtual void logPersistErrors() = 0;
  virtual void onSpecsChanged(std::function<void(const std::vector<PinSpec>&)> handler) = 0;
  virtual void observeSuppressedPins(std::function<void(std::set<PinID>)> handler) = 0;
  virtual void onDecksChanged(std::function<void(const std::vector<PinDeck>&)> handler) = 0;
  virtual void onHiddenSourcesChanged(std::function<void(const HiddenSourcesSnapshot&)> handler) = 0;
  virtual void connectPicker(PickerHandlers handlers) = 0;
  virtual void onSelectionActiveChange(std::function<void(bool)> handler) = 0;
  virtual void connectStatusMenu(StatusMenuHandlers handlers) = 0;
  virtual void setPicking(bool picking) = 0;
  virtual void registerHotkeys(std::function<void()> startPicking, std::function<void()> toggleAllPins) = 0;
  // Answers whether an updater exists; none on this system.
  virtual bool makeUpdater() = 0;
  virtual void configureManager() = 0;
  // Gives the manager its actions: the delegate's own closures are set in `actions`; the parts set
  // the ones they carry out themselves (preferences, hotkeys, the extension rows, the system state).
  virtual void setManagerActions(ManagerActions actions) { static_cast<void>(actions); }
  virtual std::optional<std::string> environment(std::string_view name) const = 0;
  virtual void showManager(ManagerPage page) = 0;
  virtual void connectBridge(BridgeHandlers handlers) = 0;
  virtual void startBridge() = 0;
  // Called once when the desktop can no longer be reached.
  virtual void observeConnectionLoss(std::function<void()> handler) = 0;

  // --- A change of interface language ---
  // The stored choice as the log names it: "system", "simplifiedChinese" or "english".
  virtual std::string appLanguageName() = 0;
  // The picker's texts in the interface language, once the picker exists.
  virtual void relabelPicker() = 0;
  // The settings' language choice and version text, read again.
  virtual void refreshLanguageSettings() = 0;

  // --- The launch task ---
  virtual runtime::Async<CapabilityTable> probeCapabilities() = 0;
  virtual void applyBuildCapabilities(CapabilityTable& table) = 0;
  virtual CapabilityTable pinCapabilities(CapabilityTable& stored) = 0;
  virtual void refreshSystemState() = 0;
  // On the source-hiding manager's executor; only with a source-hiding manager.
  virtual runtime::Async<void> recoverFromCrash() = 0;
  // Ends once its alerts are answered and a removal the user allowed has run.
  virtual runtime::Async<void> runDisplayRegistryCheck() = 0;
  virtual void restoreSaved() = 0;
  virtual InstallLocationReport installLocation() = 0;
  // The text of a key in the interface language.
  virtual std::string text(std::string_view key) = 0;
  // Activates the application, runs the alert modally and answers the chosen button's response.
  virtual int runAlert(const ui::AlertSpec& alert) = 0;
  virtual bool hasCapturePins() = 0;
  virtual bool hasScreenRecording() = 0;
  virtual void requestScreenRecording() = 0;
  virtual std::vector<PinSpec> allSpecs() = 0;

  // --- Termination ---
  virtual void removeDisplayObserver() = 0;
  virtual void removeLanguageObservers() = 0;
  // Stops the browser-extension guide and dismisses its pin tip.
  virtual void stopExtensionGuide() = 0;
  virtual void stopBridge() = 0;
  // The coordinator's shutdown; keeps what it needs alive by itself.
  virtual runtime::Async<void> shutdownEngine() = 0;
  virtual runtime::Async<void> flushLog() = 0;

  // --- Decks ---
  virtual DeckPorts& deckPorts() = 0;
  // --- Picking, hiding all pins, source commands and pinches ---
  virtual PickingPorts& pickingPorts() = 0;
  // --- Pin windows ---
  virtual PinWindowPorts& pinWindowPorts() = 0;
  // --- Freezing pins ---
  virtual FreezePorts& freezePorts() = 0;
};

}  // namespace zelvora
