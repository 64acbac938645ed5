#include "Zelvora/Composition.hpp"

#include "PinEngine/HiddenWindowStore.hpp"
#include "PinEngine/SourceHidingManagerPort.hpp"
#include "PinEngine/SourceHidingTiming.hpp"
#include "PinSkyLight/VisionTextRecognizer.hpp"
#include "PinSystem/AccessibilityElementTree.hpp"
#include "PinSystem/AccessibilityWindowControl.hpp"
#include "PinSystem/BrowserScripting.hpp"
#include "PinSystem/CaptureServices.hpp"
#include "PinSystem/Permissions.hpp"
#include "PinSystem/SkyLightOcclusionSwitch.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "PinSystem/SystemWorkspaceObserver.hpp"
#include "PinVirtualDisplayAdapter/SystemVirtualDisplayFactory.hpp"
#include "PinVirtualDisplayAdapter/VirtualDisplayStage.hpp"
#include "Zelvora/LoggingCaptureProvider.hpp"
#include "Zelvora/LoggingElementTree.hpp"

namespace zelvora {

namespace {

const CapabilityStatus kAccessibilityMissing =
    CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility));

}  // namespace

std::unique_ptr<Composition> Composition::make(runtime::Env& env, DesktopChoice& desktop, AppPreferences& preferences,
                                               EnvironmentLookup environment, std::shared_ptr<HotkeyRegistry> hotkeys,
                                               const DebugLog& debugLog, EngineLog log) {
  return make(env, desktop.interfaces(), preferences, std::move(environment), std::move(hotkeys), debugLog,
              std::move(log));
}

std::unique_ptr<Composition> Composition::make(runtime::Env& env, const DesktopInterfaces& desktop,
                                               AppPreferences& preferences, EnvironmentLookup environment,
                                               std::shared_ptr<HotkeyRegistry> hotkeys, const DebugLog& debugLog,
                                               EngineLog log) {
  const EngineDataFolder dataFolder = EngineDataFolder::decide(DataFolderInputs::fromProcess(environment));
  std::unique_ptr<Composition> composition(
      new Composition(env, desktop, CompositionSwitches(std::move(environment), preferences)));
  composition->buildElementTree(debugLog);
  composition->buildCapture(debugLog, log);
  if (composition->stageAvailable_) composition->buildSourceHiding(dataFolder, std::move(hotkeys), log);
  composition->buildCoveredSources(dataFolder, log);
  return composition;
}

Composition::Composition(runtime::Env& env, const DesktopInterfaces& desktop, CompositionSwitches switches)
    : env_(env),
      desktop_(desktop),
      switches_(std::move(switches)),
      stageAvailable_(VirtualDisplayStage::isAvailable(desktop.virtualDisplays)),
      processRunner_(env),
      windowNumbers_(desktop.accessibility),
      appInfo_(desktop.workspace, env.concurrent()),
      occlusion_(desktop.windowServer),
      windows_(std::make_shared<WindowServerDirectory>(env, desktop.windowServer, appInfo_, occlusion_,
                                                       desktop.workspace.currentProcessID())),
      services_(windows_, nullptr, nullptr, std::make_shared<VisionTextRecognizer>(env)) {}

Composition::~Composition() = default;

void Composition::buildElementTree(const DebugLog& debugLog) {
  BrowserScripting scripting(processRunner_, desktop_.browserAutomation);
  auto tree = std::make_shared<AccessibilityElementTree>(
      env_, AccessibilityElementTree::Desktop{desktop_.accessibility, desktop_.displays}, scripting);
  if (debugLog.isVerbose()) {
    // One object serves both ports, wrapped or not.
    auto logging = std::make_shared<LoggingElementTree>(tree, debugLog);
    services_.elements = logging;
    services_.webElements = logging;
  } else {
    services_.elements = tree;
    services_.webElements = tree;
  }
}

void Composition::buildCapture(const DebugLog& debugLog, const EngineLog& log) {
  // The keepalive finds the main display through `displays`.
  CaptureServices services{&env_,     &desktop_.screenCapture, &occlusion_, windows_.get(), log.logger("capture"),
                           &desktop_.displays};
  provider_ = ScreenCaptureProvider::create(services, desktop_.workspace);
  if (debugLog.isVerbose()) {
    services_.capture = std::make_shared<LoggingCaptureProvider>(provider_, debugLog);
  } else {
    services_.capture = provider_;
  }
}

void Composition::buildSourceHiding(const EngineDataFolder& dataFolder, std::shared_ptr<HotkeyRegistry> hotkeys,
                                    const EngineLog& log) {
  const foundation::Logger stageLog = log.logger("stage");
  // The scale is asked again at every reservation, so a changed preference reaches the next display.
  auto pixelScale = [switches = switches_] { return switches.virtualDisplayPixelScale(); };
  auto factory =
      std::make_shared<SystemVirtualDisplayFactory>(env_, *desktop_.virtualDisplays, desktop_.displayRegistry, stageLog);
  auto stage = std::make_shared<VirtualDisplayStage>(env_, std::move(pixelScale), kStageRefreshRate,
                                                     std::move(factory), stageLog);

  // Copies of the reader, so that they stay good for as long as whoever holds them.
  auto windowNumber = [numbers = windowNumbers_](desktop::ElementRef element) { return numbers.read(element); };
  auto isVirtualDisplay = [&displays = desktop_.displays](desktop::DisplayID display) {
    return VirtualDisplayStage::isOwnVirtualDisplay(displays, display);
  };
  auto manipulator = std::make_shared<SystemWindowManipulator>(
      env_,
      SystemWindowManipulator::Desktop{desktop_.accessibility, desktop_.workspace, desktop_.displays, *windows_},
      log.systemLog(), windowNumber, std::move(isVirtualDisplay));
  auto workspace = std::make_shared<SystemWorkspaceObserver>(
      env_,
      SystemWorkspaceObserver::Desktop{desktop_.workspace, desktop_.accessibility, desktop_.accessibilityObservers,
                                       desktop_.eventMonitors, desktop_.displays, desktop_.defaultsSuites},
      windowNumber);

  const bool takeOver = switches_.takeOverSystemHiding();
  HiddenWindowStore store(HiddenWindowStore::defaultURL(dataFolder), log.logger(HiddenWindowStore::kLogCategory));
  hiding_ = SourceHidingManager::make(env_, std::move(stage), std::move(manipulator), std::move(workspace), windows_,
                                      std::move(hotkeys), std::move(store), takeOver, SourceHidingTiming::defaults(),
                                      provider_, log);
  hidingPort_ = std::make_shared<SourceHidingManagerPort>(hiding_);
}

void Composition::buildCoveredSources(const EngineDataFolder& dataFolder, const EngineLog& log) {
  std::optional<SkyLightOcclusionSwitch> occlusionSwitch = SkyLightOcclusionSwitch::make(desktop_.windowServerLibraries);
  if (!occlusionSwitch) return;
  const bool enabled = switches_.keepCoveredSourcesDrawing();
  auto isWindowGone = [windows = windows_](std::uint32_t windowID) { return !windows->windowExists(windowID); };
  coveredSources_ = CoveredSourceKeeper::make(
      env_, std::make_shared<SkyLightOcclusionSwitch>(std::move(*occlusionSwitch)), windows_,
      CoveredSourceKeeper::defaultStoreURL(dataFolder), kCoveredSourcesRetryInterval, enabled, std::move(isWindowGone),
      log);
  coveredSourcesPort_ = std::make_shared<CoveredSourceKeeperPort>(coveredSources_);
}

bool Composition::isOwnVirtualDisplay(desktop::DisplayID display) const {
  return VirtualDisplayStage::isOwnVirtualDisplay(desktop_.displays, display);
}

std::shared_ptr<WindowControl> Composition::makeWindowControl() const {
  auto windowNumber = [numbers = windowNumbers_](desktop::ElementRef element) { return numbers.read(element); };
  return std::make_shared<AccessibilityWindowControl>(
      env_, AccessibilityWindowControl::Desktop{desktop_.accessibility, desktop_.workspace, *windows_},
      std::move(windowNumber));
}

void Composition::applyBuildCapabilities(CapabilityTable& table) const {
  CapabilityStatus hiding = CapabilityStatus::available();
  if (!stageAvailable_) {
    hiding = CapabilityStatus::unavailable(UnavailableReason::systemUnsupported());
  } else if (table[Capability::elementTree] == kAccessibilityMissing) {
    hiding = kAccessibilityMissing;
  }
  table.set(Capability::hideSource, hiding);
  table.set(Capability::takeOverSystemHiding, hiding);
}

CapabilityTable Composition::pinCapabilities(CapabilityTable& stored) const {
  const CapabilityStatus expected =
      Permissions::hasAccessibility(desktop_.accessibility) ? CapabilityStatus::available() : kAccessibilityMissing;
  if (stored[Capability::elementTree] != expected) {
    stored.set(Capability::elementTree, expected);
    applyBuildCapabilities(stored);
  }
  return stored;
}

}  // namespace zelvora
