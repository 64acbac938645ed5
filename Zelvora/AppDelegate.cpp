#include "Zelvora/AppDelegate.hpp"

#include <utility>

#include "Platform/Runtime/WaitWithTimeout.hpp"

namespace zelvora {

namespace {

const char* text(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string launchLine(std::string_view version, const LaunchFacts& facts) {
  std::string line = "launch: version=";
  line += version;
  line += " lite=false takeOverHiding=";
  line += text(facts.takeOverHiding);
  line += " keepCoveredDrawing=";
  line += text(facts.keepCoveredDrawing);
  line += " screenRecording=";
  line += text(facts.screenRecording);
  line += " accessibility=";
  line += text(facts.accessibility);
  return line;
}

std::shared_ptr<AppDelegate> AppDelegate::make(runtime::Env& env, std::shared_ptr<AppShellPorts> ports, Setup setup) {
  return std::make_shared<AppDelegate>(Passkey{}, env, std::move(ports), std::move(setup));
}

AppDelegate::AppDelegate(Passkey, runtime::Env& env, std::shared_ptr<AppShellPorts> ports, Setup setup)
    : env_(env),
      ports_(std::move(ports)),
      setup_(std::move(setup)),
      hidePinsInScreenshots_(ports_->pinWindowPorts().hidePinsInScreenshotsPreference()),
      picking_(PickingCommands::make(ports_->pickingPorts())),
      freezing_(FreezeCommands::make(env, ports_->freezePorts(), pinWindows_, picking_->pendingAutoFreeze())) {}

// --- Launch ---

void AppDelegate::applicationDidFinishLaunching() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto& ports = *ports_;
  ports.setWindowDisplayNames(ports.text("window.desktopWidget"), ports.text("window.unknownApp"));
  ports.observeLanguageChanges([weak] {
    if (auto self = weak.lock()) self->languageDidChange();
  });
  ports.makeComposition();
  ports.appendToLogFile(launchLine(setup_.version, ports.launchFacts()));

  if (ports.hasSourceHiding()) {
    ports.startSourceHiding();
    // The fence follows every report, also one that arrives after the delegate is gone.
    const std::weak_ptr<AppShellPorts> fencePorts = ports_;
    ports.observeStage([weak, fencePorts](std::vector<Rect> frames) {
      if (auto self = weak.lock()) self->virtualStageRects_ = frames;
      if (auto fence = fencePorts.lock()) fence->fenceCursor(std::move(frames));
    });
    ports.observeDisplayChanges([weak] {
      if (auto self = weak.lock()) self->refreshVirtualStageAfterDisplayChange();
    });
    displayObserverInstalled_ = true;
  }

  ports.makeCoordinator();
  ports.setPinCapabilitiesProvider([weak] {
    auto self = weak.lock();
    return self ? self->pinCapabilities() : CapabilityTable{};
  });
  ports.onPermissionGranted([weak] {
    if (auto self = weak.lock()) self->ports_->refreshSystemState();
  });
  ports.readSavedArchive();
  ports.makePicker();
  ports.makeSelection();
  connectCoordinator();
  ports.connectPicker(picking_->pickerHandlers());
  ports.onSelectionActiveChange([weak](bool picking) {
    if (auto self = weak.lock()) self->handlePickingChange(picking);
  });
  connectStatusMenu();
  const std::weak_ptr<PickingCommands> picking = picking_;
  ports.registerHotkeys(
      [picking] {
        if (auto commands = picking.lock()) commands->startPicking(false);
      },
      [picking] {
        if (auto commands = picking.lock()) commands->toggleAllPins();
      });
  ports.makeUpdater();
  configureDecks();
  ports.setManagerActions(makeManagerActions());
  ports.configureManager();
  openManagerIfAsked();
  connectBridge();
  ports.startBridge();
  ports.observeConnectionLoss([weak] {
    if (auto self = weak.lock()) self->handleConnectionLoss();
  });
  launch_ = runtime::spawn(env_, env_.mainActor(), "launch", launchTask(weak));
}

void AppDelegate::connectCoordinator() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto& ports = *ports_;
  connectPinWindows();
  ports.onCoordinatorEvent([weak](const PinEvent& event) {
    if (auto self = weak.lock()) self->handle(event);
  });
  ports.logPersistErrors();
  ports.onSpecsChanged([weak](const std::vector<PinSpec>& specs) {
    if (auto self = weak.lock()) self->sync(specs);
  });
  if (ports.hasSourceHiding()) {
    ports.observeSuppressedPins([weak](std::set<PinID> pins) {
      if (auto self = weak.lock()) self->applySuppressedPins(std::move(pins));
    });
  }
  ports.onDecksChanged([weak](const std::vector<PinDeck>& decks) {
    auto self = weak.lock();
    if (!self) return;
    self->syncDecks();
    self->deckPorts().syncDeckHotkeys(decks);
    self->refreshManagerRows();
  });
  // The settings' count follows every report; the rows mark the pins whose sources stand hidden.
  ports.onHiddenSourcesChanged([weak](const HiddenSourcesSnapshot& snapshot) {
    auto self = weak.lock();
    if (!self) return;
    self->pinWindowPorts().setManagerHiddenSourceCount(snapshot.windowCount);
    self->refreshManagerRows();
  });
}

void AppDelegate::connectStatusMenu() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  const std::weak_ptr<PickingCommands> picking = picking_;
  StatusMenuHandlers handlers;
  handlers.onStartPicking = [picking] {
    if (auto commands = picking.lock()) commands->startPicking(true);
  };
  handlers.onToggleAllPins = [picking] {
    if (auto commands = picking.lock()) commands->toggleAllPins();
  };
  handlers.onSelectPin = [picking](const PinID& pin) {
    if (auto commands = picking.lock()) commands->selectPin(pin);
  };
  handlers.pinsHiddenProvider = [picking] {
    auto commands = picking.lock();
    return commands && commands->pinsHidden();
  };
  handlers.pinCapabilitiesProvider = [weak] {
    auto self = weak.lock();
    return self ? self->pinCapabilities() : CapabilityTable{};
  };
  handlers.pinsProvider = [weak] {
    auto self = weak.lock();
    return self ? self->statusMenuPins() : std::vector<MenuBarController::Pin>{};
  };
  handlers.onQuit = [weak] {
    if (auto self = weak.lock()) self->setup_.requestQuit();
  };
  // The manager: its pins from "Open manager", its first settings page from "Settings…".
  handlers.onOpenManager = [weak] {
    if (auto self = weak.lock()) self->ports_->showManager(ManagerPage::pins);
  };
  handlers.onOpenSettings = [weak] {
    if (auto self = weak.lock()) self->ports_->showManager(ManagerPage::general);
  };
  connectPinWindowMenuItems(handlers);
  ports_->connectStatusMenu(std::move(handlers));
}

void AppDelegate::connectBridge() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  BridgeHandlers handlers;
  handlers.onPickingChange = [weak](bool picking) {
    if (auto self = weak.lock()) self->handlePickingChange(picking);
  };
  const std::weak_ptr<PickingCommands> picking = picking_;
  handlers.onPinTarget = [picking](const WebPickPayload& payload, const BridgeClient& client) {
    if (auto commands = picking.lock()) commands->pinWebTarget(payload, client);
  };
  ports_->connectBridge(std::move(handlers));
}

void AppDelegate::openManagerIfAsked() {
  const auto value = ports_->environment("PIN_OPEN_MANAGER");
  if (!value) return;
  if (const auto page = managerPageFromRawValue(*value)) ports_->showManager(*page);
}

runtime::Async<void> AppDelegate::launchTask(std::weak_ptr<AppDelegate> weak) {
  // After each await the delegate may be gone, or the quit sequence may have begun and put the
  // sources back: restoring the pins then would hide them again with nobody left to undo it.
  // Nothing is held across an await, so that the delegate and its parts end when main lets them go.
  auto stillLaunching = [&weak]() -> std::shared_ptr<AppDelegate> {
    auto self = weak.lock();
    return self && !self->terminating_ ? self : nullptr;
  };
  auto self = stillLaunching();
  if (!self) co_return;
  runtime::Async<CapabilityTable> probe = self->ports_->probeCapabilities();
  self.reset();
  CapabilityTable probed = co_await std::move(probe);
  self = stillLaunching();
  if (!self) co_return;
  self->capabilities_ = std::move(probed);
  self->ports_->applyBuildCapabilities(self->capabilities_);
  self->ports_->refreshSystemState();
  if (self->ports_->hasSourceHiding()) {
    runtime::Async<void> recovery = self->ports_->recoverFromCrash();
    self.reset();
    co_await std::move(recovery);
    self = stillLaunching();
    if (!self) co_return;
  }
  runtime::Async<void> registryCheck = self->ports_->runDisplayRegistryCheck();
  self.reset();
  co_await std::move(registryCheck);
  self = stillLaunching();
  if (!self) co_return;
  auto& ports = *self->ports_;
  ports.restoreSaved();
  self->warnIfRunningFromTemporaryLocation();
  if (self->terminating_) co_return;
  if (ports.hasCapturePins() && !ports.hasScreenRecording()) ports.requestScreenRecording();
}

void AppDelegate::warnIfRunningFromTemporaryLocation() {
  const auto report = ports_->installLocation();
  if (!report.location.isTemporary()) return;
  ports_->appendToLogFile("install location: " + std::string(report.location.name()) + " path=" + report.path);
  ui::AlertSpec alert;
  alert.style = ui::AlertStyle::warning;
  alert.message = ports_->text("installLocation.title");
  alert.informative = ports_->text("installLocation.message");
  alert.buttons = {ports_->text("installLocation.quit"), ports_->text("installLocation.continue")};
  if (ports_->runAlert(alert) == ui::alertFirstButtonReturn) setup_.requestQuit();
}

CapabilityTable AppDelegate::pinCapabilities() { return ports_->pinCapabilities(capabilities_); }

void AppDelegate::languageDidChange() {
  auto& ports = *ports_;
  ports.appendToLogFile("language: " + ports.appLanguageName());
  ports.setWindowDisplayNames(ports.text("window.desktopWidget"), ports.text("window.unknownApp"));
  ports.relabelPicker();
  ports.refreshLanguageSettings();
  ports.refreshSystemState();
}

void AppDelegate::handlePickingChange(bool picking) { ports_->setPicking(picking); }

std::vector<MenuBarController::Pin> AppDelegate::statusMenuPins() {
  std::vector<MenuBarController::Pin> pins;
  for (auto& spec : ports_->allSpecs()) {
    const auto known = pinStates_.find(spec.id);
    const PinState state = known == pinStates_.end() ? PinState::binding : known->second;
    pins.push_back({std::move(spec), state});
  }
  return pins;
}

void AppDelegate::handleConnectionLoss() {
  if (connectionLost_) return;
  connectionLost_ = true;
  ports_->appendToLogFile("desktop: X connection lost");
  setup_.requestQuit();
}

// --- Termination ---

namespace {

runtime::Async<bool> shutDown(std::shared_ptr<AppShellPorts> ports) {
  co_await ports->shutdownEngine();
  co_return true;
}

}  // namespace

runtime::Async<void> AppDelegate::applicationShouldTerminate() {
  terminating_ = true;
  auto ports = ports_;
  if (displayObserverInstalled_) {
    ports->removeDisplayObserver();
    displayObserverInstalled_ = false;
  }
  ports->removeLanguageObservers();
  ports->stopExtensionGuide();
  ports->stopBridge();
  if (!ports->hasCoordinator()) co_return;
  runtime::UniqueFunction<runtime::Async<bool>()> shutdown = [ports] { return shutDown(ports); };
  // A shutdown that hangs is left behind: the hidden-windows record puts the sources back at the
  // next launch.
  co_await runtime::waitWithTimeout<bool>(env_, kTerminationWatchdog, "shutdown", std::move(shutdown));
  co_await ports->flushLog();
}

}  // namespace zelvora
