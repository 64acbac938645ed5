// AppShellParts: the application delegate's steps done over the real objects: the composition over
// the chosen desktop, the pin coordinator, the status menu, the global hotkeys, the bridge
// controller and its socket server, the log file, and the manager's model with the settings this
// system offers. Made in main with everything it borrows; main actor only, destroyed before the
// desktop is released.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PinEngine/EngineLog.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "PinSystem/AppInstallLocation.hpp"
#include "PinSystem/AppPreferences.hpp"
#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "PinSystem/ChromeEnvironment.hpp"
#include "PinSystem/CursorFence.hpp"
#include "PinSystem/EventTapMagnifyInterceptor.hpp"
#include "PinSystem/EventTapPointerInterceptor.hpp"
#include "PinSystem/SystemCapabilityProbe.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/MenuBarController.hpp"
#include "PinUI/PermissionGuideController.hpp"
#include "PinVirtualDisplayAdapter/DisplayRegistryHealth.hpp"
#include "Platform/Desktop/Subscription.hpp"
#include "Platform/Foundation/SystemProcessRunner.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Zelvora/ActivityNotifier.hpp"
#include "Zelvora/AppShellPorts.hpp"
#include "Zelvora/AppUpdater.hpp"
#include "Zelvora/BridgeChromeLinks.hpp"
#include "Zelvora/BrowserBridgeController.hpp"
#include "Zelvora/ChromeExtensionController.hpp"
#include "Zelvora/Composition.hpp"
#include "Zelvora/DebugLog.hpp"
#include "Zelvora/DeckParts.hpp"
#include "Zelvora/DesktopChoice.hpp"
#include "Zelvora/DiagnosticsExport.hpp"
#include "Zelvora/FreezePorts.hpp"
#include "Zelvora/HotkeySettings.hpp"
#include "Zelvora/LoginItemController.hpp"
#include "Zelvora/ManagerWindowParts.hpp"
#include "Zelvora/PermissionSettings.hpp"
#include "Zelvora/PermissionGuideStart.hpp"
#include "Zelvora/PickerAdapter.hpp"
#include "Zelvora/PinWindowParts.hpp"
#include "Zelvora/WebPinParts.hpp"

namespace zelvora {

class AppShellParts final : public AppShellPorts, public PickingPorts, public FreezePorts {
 public:
  // What the parts borrow from main; all of it outlives them.
  struct Borrowed {
    runtime::Env& env;
    ui::UiContext& ui;
    L10n& l10n;
    DesktopChoice& desktop;
    AppPreferences& preferences;
    foundation::UserDefaults defaults;
    DebugLog& debugLog;
    const foundation::SystemLog& systemLog;
    EngineLog engineLog;
    EnvironmentLookup environment;
    // How the program was started, to find Tessarine beside it.
    std::optional<std::string> argv0;
    InstallLocationFacts installLocationFacts;
    // Where the bridge listens (BridgeSocketPath::defaultSocketPath() for the program).
    std::string bridgeSocketPath;
    // Below which the browsers' native-messaging manifests go; the user's folder when absent.
    std::optional<std::string> browserConfigFolder;
    // The version and build the About page shows; none for a development build.
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildNumber;
    // What the build says about updates, and what makes the updater when it allows one (nothing
    // in our builds: the program has no updater).
    UpdateConfiguration updates = UpdateConfiguration::ofThisBuild();
    AppUpdater::Maker makeUpdater{};
    // The desktop's application icons, which the toolkit reads from desktop entries; null for the
    // headless placeholder.
    const ui::FileIcons* fileIcons = nullptr;
    // Where the login item looks for the program and the user's configuration; this process's
    // when absent.
    std::optional<LoginItemController::Place> loginItemPlace{};
    // The desktop's notification service for the pins' activity; null: none is posted.
    ui::UserNotifications* notifications = nullptr;
  };

  explicit AppShellParts(Borrowed borrowed);
  ~AppShellParts() override;

  MenuBarController& menuBar() { return *menuBar_; }
  BrowserBridgeController& bridge() { return *bridge_; }
  PermissionGuideController& permissionGuide() { return *permissionGuide_; }
  // The browser extension's rows, install guide and tip; made at the first use.
  ChromeExtensionController& chromeExtension();
  // The manager's model: its settings are filled when the manager is configured and kept current
  // at every refresh of the system state.
  ManagerModel& managerModel() { return manager_; }
  // None on every build of ours.
  const std::shared_ptr<AppUpdater>& updater() const { return updater_; }
  // The manager window, none before the manager was first shown.
  ManagerWindowParts* shownManagerWindow() { return managerWindow_.get(); }

  void setWindowDisplayNames(std::string desktopWidget, std::string unknownApp) override;
  void observeLanguageChanges(std::function<void()> onChange) override;
  void makeComposition() override;
  bool hasSourceHiding() const override;
  LaunchFacts launchFacts() override;
  void appendToLogFile(std::string_view line) override;
  void startSourceHiding() override;
  void observeStage(std::function<void(std::vector<Rect>)> onStage) override;
  void observeDisplayChanges(std::function<void()> onChange) override;
  void fenceCursor(std::vector<Rect> rectangles) override;
  void makeCoordinator() override;
  bool hasCoordinator() const override { return coordinator_ != nullptr; }
  void setPinCapabilitiesProvider(std::function<CapabilityTable()> provider) override;
  void onPermissionGranted(std::function<void()> handler) override;
  void readSavedArchive() override;
  void makePicker() override;
  void makeSelection() override;
  void onCoordinatorEvent(std::function<void(const PinEvent&)> handler) override;
  void logPersistErrors() override;
  void onSpecsChanged(std::function<void(const std::vector<PinSpec>&)> handler) override;
  void observeSuppressedPins(std::function<void(std::set<PinID>)> handler) override;
  void onDecksChanged(std::function<void(const std::vector<PinDeck>&)> handler) override;
  void onHiddenSourcesChanged(std::function<void(const HiddenSourcesSnapshot&)> handler) override;
  void connectPicker(PickerHandlers handlers) override;
  void onSelectionActiveChange(std::function<void(bool)> handler) override;
  void connectStatusMenu(StatusMenuHandlers handlers) override;
  void setPicking(bool picking) override;
  void registerHotkeys(std::function<void()> startPicking, std::function<void()> toggleAllPins) override;
  // Makes the updater when the build allows one; only then the status menu offers the check.
  bool makeUpdater() override;
  void configureManager() override;
  void setManagerActions(ManagerActions actions) override;
  // Records a global hotkey for the manager's recorders: none once stored (and shown in the
  // settings), else the text to show under the recorder.
  std::optional<std::string> setHotkey(std::optional<Hotkey> hotkey, HotkeyAction action);
  std::optional<std::string> environment(std::string_view name) const override;
  void showManager(ManagerPage page) override;
  void connectBridge(BridgeHandlers handlers) override;
  void startBridge() override;
  void observeConnectionLoss(std::function<void()> handler) override;

  runtime::Async<CapabilityTable> probeCapabilities() override;
  void applyBuildCapabilities(CapabilityTable& table) override;
  CapabilityTable pinCapabilities(CapabilityTable& stored) override;
  void refreshSystemState() override;
  runtime::Async<void> recoverFromCrash() override;
  runtime::Async<void> runDisplayRegistryCheck() override;
  void restoreSaved() override;
  InstallLocationReport installLocation() override;
  std::string text(std::string_view key) override;
  int runAlert(const ui::AlertSpec& alert) override;
  bool hasCapturePins() override;
  bool hasScreenRecording() override;
  void requestScreenRecording() override;
  std::vector<PinSpec> allSpecs() override;

  void removeDisplayObserver() override;
  void removeLanguageObservers() override;
  // --- A change of interface language (AppShellPartsLanguage.cpp) ---
  std::string appLanguageName() override;
  void relabelPicker() override;
  void refreshLanguageSettings() override;
  // Asks the system for the permission, opens its settings page and starts the permission guide.
  void showPermissionGuide(Permission permission);
  // Opens a permission's page of the desktop's settings through the desktop's links (none on X11).
  std::function<void(Permission)> openPermissionSettings = [this](Permission permission) {
    openPermissionLinks(permission);
  };
  void stopExtensionGuide() override;
  void stopBridge() override;
  runtime::Async<void> shutdownEngine() override;
  runtime::Async<void> flushLog() override;

  // --- Decks ---
  DeckPorts& deckPorts() override { return *deckParts_; }
  // --- Picking, hiding all pins, source commands and pinches (AppShellPartsPicking.cpp) ---
  PickingPorts& pickingPorts() override { return *this; }
  // Made by makePicker() and makeSelection().
  const std::shared_ptr<PickerAdapter>& picker() const { return picker_; }
  const std::shared_ptr<SelectionController>& selection() const { return selection_; }
  const std::shared_ptr<PickerModel>& pickerModel() const { return pickerModel_; }
  const Composition* composition() const { return composition_.get(); }
  bool isBrowserPicking() override;
  void cancelBrowserPick() override;
  std::optional<desktop::RunningApplication> targetChromiumApp(bool fromMenuBar) override;
  bool isBrowserConnected(std::int32_t pid) override;
  bool startBrowserPick(const desktop::RunningApplication& browser) override;
  std::optional<desktop::RunningApplication> runningApplication(std::int32_t pid) override;
  bool isSelecting() override;
  void endSelection() override;
  Result<std::monostate, PickerStartError> beginSelection() override;
  std::optional<PinID> replacingPin() override;
  void setReplacingPin(std::optional<PinID> pin) override;
  void hideManagerForPicking() override;
  void restoreManagerAfterPicking() override;
  bool hasAccessibility() override;
  void showAccessibilityGuide() override;
  void log(std::string_view message) override;
  void logError(std::string_view tag, const ErrorDescription& error) override;
  std::optional<PinSpec> pinSpec(const PinID& pin) override;
  PinSpec pinWeb(WebPickPayload payload, std::optional<std::string> browserBundleID,
                 std::optional<std::string> browserName, Point origin) override;
  void setAllPinWindowsHidden(bool hidden) override;
  void setCapturePaused(bool paused) override;
  void setManagerPinsHidden(bool hidden) override;
  void revealPin(const PinID& pin) override;
  void bringSourceToFront(const PinID& pin, std::optional<Rect> pinFrame) override;
  void showPinTipIfNeeded(const PinSpec& spec, std::function<std::optional<Rect>()> frame) override;
  std::optional<Rect> pinWindowFrame(const PinID& pin) override;
  std::vector<Rect> pinWindowFrames() override;
  std::vector<ui::Screen> usableScreens() override;
  std::optional<ui::Screen> primaryScreen() override;
  Point pointerLocation() override;
  Result<RegistrationRef, PointerInterceptionError> beginMagnifyInterception(MagnifyHandler handler) override;
  std::optional<PinID> gesturePinAt(Point point) override;
  bool sendMagnify(const PinID& pin, double magnification, GesturePhase phase) override;
  // --- Pin windows ---
  PinWindowPorts& pinWindowPorts() override { return *pinWindowParts_; }
  PinWindowParts& pinWindowParts() { return *pinWindowParts_; }
  // --- Freezing pins (AppShellPartsFreezing.cpp); the pin's spec, the permission, the log and the
  // texts are the picking ports' ---
  FreezePorts& freezePorts() override { return *this; }
  std::optional<ErrorDescription> freeze(const PinID& pin, const PixelImage& image, Size contentSize,
                                         Date at) override;
  void unfreeze(const PinID& pin) override;
  std::optional<ErrorDescription> updateFrozenSnapshot(const PinID& pin, const PixelImage& image, Size contentSize,
                                                       Date at) override;
  ImageRef storedFrozenImage(const PinID& pin) override;
  std::optional<std::vector<std::uint8_t>> frozenPNGData(const PinID& pin) override;
  runtime::Async<Result<CapturedFrame, FrozenRefreshError>> refreshFrozenCapture(PinID pin,
                                                                               runtime::Duration timeout) override;
  FrozenWebRefresher& webRefresher() override { return webRefresher_; }
  void setFrozenThumbnail(ImageRef image, const PinID& pin) override;
  void writePasteboard(std::vector<ui::PasteboardItem> flavours) override;
  std::string updatedToText(Date at) override;
  // --- Web pins (AppShellPartsWeb.cpp) ---
  // Where web pins get their engine; given in main before the delegate is made. Without it web
  // pins show nothing.
  void setWebEngines(WebEngineSource* engines) { webPins_->setEngines(engines); }
  WebPinParts& webPins() { return *webPins_; }
  // --- The login item and the permission links (AppShellPartsLoginItem.cpp) ---
  LoginItemController& loginItems() { return loginItems_; }
  // Tries the desktop's addresses for the permission, then its settings application.
  void openPermissionLinks(Permission permission);
  // What this desktop opens addresses and folders with.
  const DesktopOpening& opening() const { return opening_; }
  // The scan of the display records the launch check reads; the real one unless replaced.
  void setDisplayRegistryScan(std::function<DisplayRegistryHealth()> scan) { displayRegistryScan_ = std::move(scan); }

 private:
  Borrowed b_;
  EngineDataFolder dataFolder_;
  foundation::SystemProcessRunner processRunner_;
  ChromeEnvironment chrome_;
  CursorFence cursorFence_;
  std::shared_ptr<CarbonHotkeyRegistry> hotkeyRegistry_;
  std::shared_ptr<HotkeySettings> hotkeys_;
  SystemCapabilityProbe probe_;
  std::shared_ptr<MenuBarController> menuBar_;
  std::shared_ptr<PermissionGuideController> permissionGuide_;
  std::shared_ptr<BrowserBridgeController> bridge_;
  ManagerModel manager_;
  std::function<CapabilityTable()> pinCapabilities_;
  std::unique_ptr<Composition> composition_;
  std::shared_ptr<PinCoordinator> coordinator_;
  std::optional<WindowServerDirectory::DisplayNames> displayNames_;
  desktop::Subscription connectionLoss_;
  // The picker, its overlay and the pinch interception; they go before the coordinator.
  std::shared_ptr<PickerModel> pickerModel_;
  std::shared_ptr<PickerAdapter> picker_;
  std::unique_ptr<EventTapPointerInterceptor> pointerInterceptor_;
  std::shared_ptr<SelectionController> selection_;
  std::unique_ptr<EventTapMagnifyInterceptor> magnifyInterceptor_;
  std::shared_ptr<WindowControl> windowControl_;
  // The stage's rectangles as last fenced: new pins keep off those screens.
  std::vector<Rect> stageRects_;
  ui::Registration displayObserver_;
  desktop::Subscription stageDisplayObserver_;
  // After the coordinator and the manager's model in the declarations, so that it is dropped before
  // them: the pin windows' runtime, thumbnails and deck presenter.
  std::unique_ptr<PinWindowParts> pinWindowParts_;
  // After the pin windows' parts, whose deck presenter it drives.
  std::unique_ptr<DeckParts> deckParts_;
  // After the pin windows' parts, whose runtime it gives its maker of web pin views.
  std::unique_ptr<WebPinParts> webPins_;
  // Over the borrowed notification service; the pin windows' parts post through it.
  std::unique_ptr<ActivityNotifier> notifier_;
  std::function<DisplayRegistryHealth()> displayRegistryScan_;
  // Frozen web pins' refreshes: pages cannot be loaded off screen yet.
  UnloadablePageRefresher webRefresher_;
  // The interface language's observers: its changes, the locale's and the application's activation.
  LanguageObservation languageObservation_;
  ui::Registration localeObserver_;
  ui::Registration activationObserver_;
  void makeWebPins();
  // Made the first time the browser extension's rows or tip are needed.
  std::unique_ptr<BridgeChromeLinks> chromeLinks_;
  std::shared_ptr<ChromeExtensionController> chromeExtension_;
  // The start-picking hotkey as saved, read at each call; none once the hotkey settings are gone.
  std::function<std::optional<Hotkey>()> savedStartPickingHotkey() const;
  // --- The manager window (AppShellPartsManager.cpp) ---
  // Made the first time the manager is shown or hidden; dropped before the pin windows' parts,
  // whose icons its Pins page borrows.
  std::unique_ptr<ManagerWindowParts> managerWindow_;
  ManagerWindowParts& managerWindow();
  // A new thumbnail replaces only its pin's row's; the store works only while the manager shows.
  void connectManagerThumbnails();
  // --- Updates (AppShellPartsUpdater.cpp) ---
  std::shared_ptr<AppUpdater> updater_;
  void checkForUpdates();
  void addUpdaterActions(ManagerActions& actions);
  // --- The log export (AppShellPartsLogExport.cpp) ---
  std::unique_ptr<DiagnosticsExport> diagnostics_;
  void addLogExportAction(ManagerActions& actions);
  // --- The login item and the permission links (AppShellPartsLoginItem.cpp) ---
  LoginItemController loginItems_{b_.loginItemPlace ? *b_.loginItemPlace
                                                    : LoginItemController::Place::ofThisProcess(b_.environment),
                                  b_.l10n};
  DesktopOpening opening_ = DesktopOpening::of(b_.desktop, processRunner_, b_.env);
  void addLoginItemActions(ManagerActions& actions);
  // The launch-at-login setting as the login item is now.
  void readLoginItemState();
};

}  // namespace zelvora
