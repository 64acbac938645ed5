#include "Zelvora/AppShellParts.hpp"

#include <unistd.h>

#include <utility>

#include "PinBridge/NativeMessagingManifestInstaller.hpp"
#include "PinBridge/UnixSocketBridgeServer.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/PinStore.hpp"
#include "PinSystem/Permissions.hpp"
#include "PinUI/UserDefaultsLanguagePreference.hpp"
#include "Zelvora/AppVersion.hpp"
#include "Zelvora/DisplayRegistryCheck.hpp"
#include "Zelvora/ManagerSettingsFilling.hpp"
#include "Zelvora/PermissionGuideEnvironment.hpp"
#include "Zelvora/SourceHidingCalls.hpp"

namespace zelvora {

namespace {

// How often the bridge server checks that its hosts still answer.
constexpr auto kBridgeKeepalive = std::chrono::seconds(20);

// Runs `work` on the main actor, later.
void onMainActor(runtime::Env& env, std::string_view label, std::function<void()> work) {
  runtime::TaskBody body = [work = std::move(work)]() -> runtime::Async<void> {
    work();
    co_return;
  };
  runtime::spawn(env, env.mainActor(), label, std::move(body));
}

// Installs an observer of the source-hiding manager on its executor; each report reaches `handler`
// on the main actor.
template <class Value>
void observeOnManager(runtime::Env& env, std::shared_ptr<SourceHidingManager> hiding, std::string_view label,
                      void (SourceHidingManager::*observe)(std::function<void(const Value&)>),
                      std::function<void(Value)> handler) {
  std::function<void(const Value&)> observer = [&env, label, handler](const Value& value) {
    onMainActor(env, label, [handler, value] { handler(value); });
  };
  runtime::TaskBody install = [hiding, observe, observer]() -> runtime::Async<void> {
    ((*hiding).*observe)(observer);
    co_return;
  };
  runtime::spawn(env, hiding->executor(), label, std::move(install));
}

runtime::Async<void> shutDownCoordinator(std::shared_ptr<PinCoordinator> coordinator) {
  co_await coordinator->shutdown();
}

}  // namespace

AppShellParts::AppShellParts(Borrowed borrowed)
    : b_(std::move(borrowed)),
      dataFolder_(EngineDataFolder::decide(DataFolderInputs::fromProcess(b_.environment))),
      processRunner_(b_.env),
      chrome_(b_.env,
              ChromeEnvironment::Desktop{b_.desktop.applications(), b_.desktop.workspace(), b_.desktop.windowServer(),
                                         b_.desktop.displays(), b_.desktop.browserAutomation()},
              processRunner_),
      cursorFence_(b_.env, CursorFence::Desktop{b_.desktop.eventMonitors(), b_.desktop.cursor(), b_.desktop.displays()}),
      hotkeyRegistry_(CarbonHotkeyRegistry::make(b_.env, b_.desktop.hotKeys())),
      hotkeys_(HotkeySettings::make(hotkeyRegistry_, b_.defaults, b_.debugLog)),
      probe_(b_.env, b_.desktop.privacyAccess(), b_.desktop.accessibility()),
      menuBar_(MenuBarController::make(b_.ui, b_.l10n)),
      permissionGuide_(
          PermissionGuideController::make(b_.ui, b_.l10n, permissionGuideEnvironment(b_.desktop, b_.argv0))),
      manager_(b_.ui.observation(), b_.l10n),
      pinWindowParts_(std::make_unique<PinWindowParts>(
          PinWindowParts::Borrowed{b_.env, b_.ui, b_.l10n, b_.desktop, b_.preferences, b_.debugLog, manager_,
                                   processRunner_, b_.fileIcons})),
      deckParts_(std::make_unique<DeckParts>(DeckParts::Borrowed{b_.ui, b_.l10n, b_.defaults, b_.debugLog, manager_,
                                                                 *menuBar_, pinWindowParts_->deckPresenter(),
                                                                 hotkeyRegistry_, *hotkeys_})) {
  const auto hostExecutable = NativeMessagingManifestInstaller::defaultHostExecutablePath(b_.argv0);
  auto server = std::make_unique<UnixSocketBridgeServer>(
      b_.env, b_.bridgeSocketPath,
      BrowserBridgeController::peerPolicy(b_.environment("PIN_BRIDGE_ALLOW_ANY_PEER"), hostExecutable),
      kBridgeKeepalive, dataFolder_.path.string());
  auto facts = b_.installLocationFacts;
  bridge_ = BrowserBridgeController::make(
      {.env = b_.env,
       .workspace = b_.desktop.workspace(),
       .displays = b_.desktop.displays(),
       .onScreenWindows = [this] { return composition_ ? composition_->windows()->onScreenWindows() : std::vector<AppWindow>{}; },
       .log = b_.debugLog,
       .systemLog = b_.systemLog.logger("bridge"),
       .isNormalInstallLocation = [facts] { return !AppInstallLocation::current(facts).isTemporary(); },
       .installManifests =
           [hostExecutable, folder = b_.browserConfigFolder](bool force) {
             return folder ? NativeMessagingManifestInstaller::installIfNeeded(hostExecutable, {}, force, *folder)
                           : NativeMessagingManifestInstaller::installIfNeeded(hostExecutable, {}, force);
           },
       .activateChrome = [this] { chrome_.activateChrome(); }},
      std::move(server));
  makeWebPins();
  if (b_.notifications) {
    notifier_ = std::make_unique<ActivityNotifier>(b_.env, b_.l10n, *b_.notifications);
    pinWindowParts_->notifier = notifier_.get();
  }
}

AppShellParts::~AppShellParts() {
  // The coordinator and everything over the desktop go before the composition that serves them.
  connectionLoss_ = {};
  displayObserver_ = {};
  stageDisplayObserver_ = {};
  permissionGuide_->stop();
  if (selection_) selection_->end();
  selection_.reset();
  pointerInterceptor_.reset();
  magnifyInterceptor_.reset();
  picker_.reset();
  pickerModel_.reset();
  windowControl_.reset();
  pinWindowParts_->setCoordinator(nullptr);
  pinWindowParts_->setComposition(nullptr);
  deckParts_->setCoordinator(nullptr);
  webPins_->setCoordinator(nullptr);
  pinWindowParts_->webData = nullptr;
  pinWindowParts_->notifier = nullptr;
  coordinator_.reset();
  bridge_.reset();
  composition_.reset();
}

// --- Launch ---

void AppShellParts::setWindowDisplayNames(std::string desktopWidget, std::string unknownApp) {
  displayNames_ = WindowServerDirectory::DisplayNames{std::move(desktopWidget), std::move(unknownApp)};
  if (composition_) composition_->windows()->setDisplayNames(*displayNames_);
}

void AppShellParts::makeComposition() {
  composition_ = Composition::make(b_.env, b_.desktop, b_.preferences, b_.environment, hotkeyRegistry_, b_.debugLog,
                                   b_.engineLog);
  if (displayNames_) composition_->windows()->setDisplayNames(*displayNames_);
  pinWindowParts_->setComposition(composition_.get());
}

bool AppShellParts::hasSourceHiding() const { return composition_ && composition_->hiding(); }

LaunchFacts AppShellParts::launchFacts() {
  return LaunchFacts{
      .takeOverHiding = composition_->switches().takeOverSystemHiding(),
      .keepCoveredDrawing = composition_->coveredSources() && composition_->coveredSources()->isEnabled(),
      .screenRecording = hasScreenRecording(),
      .accessibility = Permissions::hasAccessibility(b_.desktop.accessibility()),
  };
}

void AppShellParts::appendToLogFile(std::string_view line) {
  b_.debugLog.logFile().append(line, b_.env.wallNow(), b_.debugLog.isVerbose());
}

void AppShellParts::startSourceHiding() { composition_->hiding()->start(); }

void AppShellParts::observeStage(std::function<void(std::vector<Rect>)> onStage) {
  observeOnManager(b_.env, composition_->hiding(), "stage", &SourceHidingManager::observeStage, std::move(onStage));
}

void AppShellParts::observeDisplayChanges(std::function<void()> onChange) {
  // The interface's screens, and on X11 the monitors too: the stage's is one, which the toolkit
  // need not list as a screen.
  if (auto* x11 = b_.desktop.x11()) stageDisplayObserver_ = x11->observeDisplayChanges(b_.env.mainActor(), onChange);
  displayObserver_ = b_.ui.screens().observe(std::move(onChange));
}

void AppShellParts::fenceCursor(std::vector<Rect> rectangles) {
  stageRects_ = rectangles;
  cursorFence_.fence(std::move(rectangles));
}

void AppShellParts::makeCoordinator() {
  auto& env = b_.env;
  PinStore store(PinStore::defaultURL(dataFolder_), [&env] { return env.wallNow(); });
  coordinator_ = PinCoordinator::make(
      env, PinCoordinator::Setup{composition_->services(), std::move(store), PinRuntime::factory(env), b_.engineLog,
                                 std::nullopt, std::nullopt, composition_->hidingPort(),
                                 composition_->coveredSourcesPort()});
  coordinator_->setNewPinDefaults(b_.preferences.newPinDefaults());
  pinWindowParts_->setCoordinator(coordinator_.get());
  webPins_->setCoordinator(coordinator_.get());
  deckParts_->setCoordinator(coordinator_.get());
}

void AppShellParts::setPinCapabilitiesProvider(std::function<CapabilityTable()> provider) {
  pinCapabilities_ = provider;
  coordinator_->setPinCapabilities(std::move(provider));
}

void AppShellParts::onPermissionGranted(std::function<void()> handler) {
  permissionGuide_->onGranted = [handler = std::move(handler)](Permission) { handler(); };
}

void AppShellParts::readSavedArchive() { coordinator_->readSavedArchive(); }

void AppShellParts::onCoordinatorEvent(std::function<void(const PinEvent&)> handler) {
  coordinator_->onEvent = std::move(handler);
}

void AppShellParts::logPersistErrors() {
  const DebugLog& log = b_.debugLog;
  coordinator_->onPersistError = [&log](const StoreError& error) {
    log.logError("persist", {"StoreError", error.description});
  };
}

void AppShellParts::onSpecsChanged(std::function<void(const std::vector<PinSpec>&)> handler) {
  coordinator_->onSpecsChanged = std::move(handler);
}

void AppShellParts::observeSuppressedPins(std::function<void(std::set<PinID>)> handler) {
  observeOnManager(b_.env, composition_->hiding(), "suppressedPins", &SourceHidingManager::observeSuppressedPins,
                   std::move(handler));
}

void AppShellParts::onDecksChanged(std::function<void(const std::vector<PinDeck>&)> handler) {
  coordinator_->onDecksChanged = std::move(handler);
}

void AppShellParts::onHiddenSourcesChanged(std::function<void(const HiddenSourcesSnapshot&)> handler) {
  coordinator_->onHiddenSourcesChanged = std::move(handler);
}

void AppShellParts::connectStatusMenu(StatusMenuHandlers handlers) {
  auto& menu = *menuBar_;
  // What the parts answer themselves: the saved start-picking hotkey and the click-through reset.
  if (!handlers.startPickingHotkeyProvider) handlers.startPickingHotkeyProvider = savedStartPickingHotkey();
  if (!handlers.onDisableAllClickThrough) {
    std::weak_ptr<PinCoordinator> coordinator = coordinator_;
    handlers.onDisableAllClickThrough = [coordinator] {
      if (auto pins = coordinator.lock()) pins->disableAllClickThrough();
    };
  }
  menu.onStartPicking = std::move(handlers.onStartPicking);
  menu.onToggleAllPins = std::move(handlers.onToggleAllPins);
  menu.onDisableAllClickThrough = std::move(handlers.onDisableAllClickThrough);
  menu.onSelectPin = std::move(handlers.onSelectPin);
  menu.onOpenManager = std::move(handlers.onOpenManager);
  menu.onOpenSettings = std::move(handlers.onOpenSettings);
  menu.startPickingHotkeyProvider = std::move(handlers.startPickingHotkeyProvider);
  menu.pinsHiddenProvider = std::move(handlers.pinsHiddenProvider);
  menu.hidePinsInScreenshotsProvider = std::move(handlers.hidePinsInScreenshotsProvider);
  menu.onToggleHidePinsInScreenshots = std::move(handlers.onToggleHidePinsInScreenshots);
  menu.pinCapabilitiesProvider = std::move(handlers.pinCapabilitiesProvider);
  menu.pinsProvider = std::move(handlers.pinsProvider);
  menu.onQuit = std::move(handlers.onQuit);
}

void AppShellParts::setPicking(bool picking) {
  menuBar_->setPicking(picking);
  if (!picking) restoreManagerAfterPicking();
}

void AppShellParts::registerHotkeys(std::function<void()> startPicking, std::function<void()> toggleAllPins) {
  hotkeys_->registerAll({{HotkeyAction::startPicking, std::move(startPicking)},
                         {HotkeyAction::toggleAllPins, std::move(toggleAllPins)}});
}

void AppShellParts::configureManager() {
  connectManagerThumbnails();
  const auto& keeper = composition_->coveredSources();
  const ConfiguredSettings configured{
      .hidePinsInScreenshots = b_.preferences.hidePinsInScreenshots(),
      .newPinDefaults = b_.preferences.newPinDefaults(),
      .startPickingHotkey = hotkeys_->hotkey(HotkeyAction::startPicking),
      .toggleAllPinsHotkey = hotkeys_->hotkey(HotkeyAction::toggleAllPins),
      .selectionKeys = selection_ ? selection_->keys() : SelectionKeys::standard(),
      .takeOverSystemHiding = composition_->switches().takeOverSystemHiding(),
      .keepCoveredSourcesDrawing = keeper ? std::optional<bool>(keeper->isEnabled()) : std::nullopt,
      .virtualDisplayRetina = b_.preferences.virtualDisplayRetina(),
      .hiddenSourceCount = coordinator_ ? coordinator_->hiddenSources().windowCount : 0,
      .appLanguage = AppLanguage::current(UserDefaultsLanguagePreference(b_.defaults)),
      .webCardAutoSleep = b_.preferences.webCardAutoSleepPolicy(),
      .versionString = AppVersion::versionString(b_.shortVersion, b_.buildNumber, b_.l10n),
      .automaticallyChecksForUpdates =
          updater_ ? std::optional<bool>(updater_->automaticallyChecksForUpdates()) : std::nullopt,
  };
  manager_.modifySettings([&configured](ManagerSettings& settings) { fillConfiguredSettings(settings, configured); });
  refreshSystemState();
}

std::optional<std::string> AppShellParts::environment(std::string_view name) const { return b_.environment(name); }

void AppShellParts::connectBridge(BridgeHandlers handlers) {
  auto& bridge = *bridge_;
  // What the parts answer themselves: the extension's rows follow every change of the bridge, and
  // the browser extension's hello ends the install guide's wait and the tip recommending it.
  if (!handlers.onConnectionStateChanged) {
    handlers.onConnectionStateChanged = [this](bool) { chromeExtension().refresh(); };
  }
  if (!handlers.onChromeExtensionConnected) {
    handlers.onChromeExtensionConnected = [this] {
      auto& extension = chromeExtension();
      extension.guide().notifyChromeExtensionConnected();
      extension.pinTip().dismiss();
    };
  }
  if (!handlers.onChromeBridgeActivity) handlers.onChromeBridgeActivity = [this] { chromeExtension().refresh(); };
  bridge.onPickingChange = std::move(handlers.onPickingChange);
  bridge.onConnectionStateChanged = std::move(handlers.onConnectionStateChanged);
  bridge.onChromeExtensionConnected = std::move(handlers.onChromeExtensionConnected);
  bridge.onChromeBridgeActivity = std::move(handlers.onChromeBridgeActivity);
  bridge.onExtensionConnected = std::move(handlers.onExtensionConnected);
  bridge.onExtensionDisconnected = std::move(handlers.onExtensionDisconnected);
  bridge.onPinTarget = std::move(handlers.onPinTarget);
}

void AppShellParts::startBridge() { bridge_->start(); }

void AppShellParts::observeConnectionLoss(std::function<void()> handler) {
  if (auto* x11 = b_.desktop.x11()) connectionLoss_ = x11->observeConnectionLoss(b_.env.mainActor(), std::move(handler));
}

// --- The launch task ---

runtime::Async<CapabilityTable> AppShellParts::probeCapabilities() {
  return probe_.probe();
}

void AppShellParts::applyBuildCapabilities(CapabilityTable& table) { composition_->applyBuildCapabilities(table); }

CapabilityTable AppShellParts::pinCapabilities(CapabilityTable& stored) {
  return composition_ ? composition_->pinCapabilities(stored) : stored;
}

void AppShellParts::refreshSystemState() {
  b_.l10n.reload();
  const CapabilityTable capabilities = pinCapabilities_ ? pinCapabilities_() : CapabilityTable{};
  const SystemState state{
      .appLanguage = AppLanguage::current(UserDefaultsLanguagePreference(b_.defaults)),
      .screenRecording = hasScreenRecording(),
      .accessibility = Permissions::isAccessibilityEffective(b_.desktop.accessibility(), b_.desktop.eventTaps()),
      .takeOverSystemHiding = capabilities[Capability::takeOverSystemHiding],
      .hasSourceHiding = hasSourceHiding(),
  };
  manager_.setPinCapabilities(capabilities);
  manager_.modifySettings([&state](ManagerSettings& settings) { fillSystemState(settings, state); });
  readLoginItemState();
  chromeExtension().refresh();
}

std::function<std::optional<Hotkey>()> AppShellParts::savedStartPickingHotkey() const {
  std::weak_ptr<HotkeySettings> hotkeys = hotkeys_;
  return [hotkeys]() -> std::optional<Hotkey> {
    auto settings = hotkeys.lock();
    return settings ? settings->hotkey(HotkeyAction::startPicking) : std::nullopt;
  };
}

ChromeExtensionController& AppShellParts::chromeExtension() {
  if (chromeExtension_) return *chromeExtension_;
  const auto configHome = b_.environment("XDG_CONFIG_HOME");
  const std::string userData =
      ChromeEnvironment::defaultUserDataDirectory(configHome, b_.environment("HOME").value_or(""));
  chromeLinks_ = std::make_unique<BridgeChromeLinks>(*bridge_, chrome_, userData);
  chromeExtension_ = ChromeExtensionController::make(
      {b_.ui, b_.l10n, b_.env, *chromeLinks_, manager_, b_.preferences, savedStartPickingHotkey()});
  return *chromeExtension_;
}

runtime::Async<void> AppShellParts::recoverFromCrash() {
  return callOnHidingManager(composition_->hiding(), &SourceHidingManager::recoverFromCrash);
}

runtime::Async<void> AppShellParts::runDisplayRegistryCheck() {
  const bool canRunAsAdministrator = ::access(DisplayRegistryCheck::privilegeProgram.data(), X_OK) == 0;
  DisplayRegistryCheck::Services services{
      b_.l10n,
      displayRegistryScan_ ? displayRegistryScan_
                           : std::function<DisplayRegistryHealth()>(
                                 [] { return DisplayRegistryHealth::scan(LocalRegistryFileSystem{}); }),
      [this](const std::string& line) { appendToLogFile(line); },
      [this](const ui::AlertSpec& alert) { return runAlert(alert); },
      [this] { b_.desktop.workspace().activate(static_cast<std::int32_t>(::getpid())); },
      canRunAsAdministrator ? &processRunner_ : nullptr,
  };
  runtime::Async<void> check = DisplayRegistryCheck::runOnLaunch(std::move(services));
  co_await std::move(check);
}

void AppShellParts::restoreSaved() { coordinator_->restoreSaved(); }

InstallLocationReport AppShellParts::installLocation() {
  const auto& facts = b_.installLocationFacts;
  return InstallLocationReport{AppInstallLocation::current(facts), facts.bundlePath().value_or("")};
}

std::string AppShellParts::text(std::string_view key) { return b_.l10n.string(key); }

int AppShellParts::runAlert(const ui::AlertSpec& alert) {
  return b_.ui.alerts().runModal(alert).response;
}

bool AppShellParts::hasCapturePins() { return coordinator_->hasCapturePins(); }
bool AppShellParts::hasScreenRecording() { return Permissions::hasScreenRecording(b_.desktop.privacyAccess()); }
void AppShellParts::requestScreenRecording() { Permissions::requestScreenRecording(b_.desktop.privacyAccess()); }
std::vector<PinSpec> AppShellParts::allSpecs() { return coordinator_ ? coordinator_->allSpecs() : std::vector<PinSpec>{}; }

// --- Termination ---

void AppShellParts::removeDisplayObserver() {
  displayObserver_ = {};
  stageDisplayObserver_ = {};
}

// Neither the guide nor the tip can be showing when the extension controller was never made.
void AppShellParts::stopExtensionGuide() {
  if (!chromeExtension_) return;
  chromeExtension_->guide().stop();
  chromeExtension_->pinTip().dismiss();
}

void AppShellParts::stopBridge() { bridge_->stop(); }

runtime::Async<void> AppShellParts::shutdownEngine() { return shutDownCoordinator(coordinator_); }

runtime::Async<void> AppShellParts::flushLog() { return b_.debugLog.logFile().flush(); }

}  // namespace zelvora
