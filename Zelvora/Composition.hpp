// Composition: the one place where the platform adapters are chosen and wired behind the engine's
// ports, over whichever desktop runs (the same code for the X11 desktop and the simulated one).
// Built once at launch and kept for the life of the process: the pin coordinator, the picker model
// and the shell take what they need of the platform from it. It is partial: source hiding exists
// only where the desktop can make virtual displays for the stage, and the covered-source keeper only
// where occlusion notifications can be switched; every consumer treats both as optional.
//
// With verbose logging the engine's element tree and capture provider are the logging wrappers;
// source hiding always gets the plain provider. Nothing inside is replaced after launch.
//
// Made and read on the main actor; the objects it hands out take any executor, as their ports say.
// The desktop, the debug log and the hotkey registry outlive it; whoever holds the objects it hands
// out (the coordinator, the picker, the shell) lets them go before it.
#pragma once

#include <chrono>
#include <memory>

#include "PinCore/Capability.hpp"
#include "PinCore/EngineServices.hpp"
#include "PinCore/InputPorts.hpp"
#include "PinCore/WindowPorts.hpp"
#include "PinEngine/CoordinatorHidingPort.hpp"
#include "PinEngine/CoveredSourceKeeper.hpp"
#include "PinEngine/CoveredSourceKeeping.hpp"
#include "PinEngine/EngineDataFolder.hpp"
#include "PinEngine/EngineLog.hpp"
#include "PinEngine/SourceHidingManager.hpp"
#include "PinSystem/AXWindowNumber.hpp"
#include "PinSystem/AppInfoCache.hpp"
#include "PinSystem/AppPreferences.hpp"
#include "PinSystem/ScreenCaptureProvider.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Foundation/SystemProcessRunner.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Zelvora/CompositionSwitches.hpp"
#include "Zelvora/DebugLog.hpp"
#include "Zelvora/DesktopChoice.hpp"
#include "Zelvora/DesktopInterfaces.hpp"

namespace zelvora {

class Composition {
 public:
  // The retry interval of the covered-source keeper's journal work.
  static constexpr auto kCoveredSourcesRetryInterval = std::chrono::seconds(2);
  // The refresh rate of the stage's virtual displays, in hertz.
  static constexpr double kStageRefreshRate = 60;

  // Builds everything the desktop allows; nothing fails, what is missing is absent. `environment`
  // is where the switches and the data folder are read ("PIN_DATA_DIR" among them), `hotkeys` the
  // application's one registry (source hiding registers its key there), `log` the shell's engine
  // log, which the stores and source hiding share.
  static std::unique_ptr<Composition> make(runtime::Env& env, DesktopChoice& desktop, AppPreferences& preferences,
                                           EnvironmentLookup environment, std::shared_ptr<HotkeyRegistry> hotkeys,
                                           const DebugLog& debugLog, EngineLog log);
  // The same over any set of desktop interfaces.
  static std::unique_ptr<Composition> make(runtime::Env& env, const DesktopInterfaces& desktop,
                                           AppPreferences& preferences, EnvironmentLookup environment,
                                           std::shared_ptr<HotkeyRegistry> hotkeys, const DebugLog& debugLog,
                                           EngineLog log);

  Composition(const Composition&) = delete;
  Composition& operator=(const Composition&) = delete;
  ~Composition();

  // The window list, also the engine's window directory.
  const std::shared_ptr<WindowServerDirectory>& windows() const { return windows_; }
  // The element tree the picker uses: the engine's very element tree and web-element locator.
  const std::shared_ptr<ElementTree>& elements() const { return services_.elements; }
  // The ports handed to the pin coordinator and every pin runtime.
  const EngineServices& services() const { return services_; }
  // The capture provider itself, never wrapped (the engine's capture may be its logging wrapper).
  const std::shared_ptr<ScreenCaptureProvider>& captureProvider() const { return provider_; }
  // Present only with a stage. The shell starts it, recovers from a crash, and observes the stage
  // and the suppressed pins through it.
  const std::shared_ptr<SourceHidingManager>& hiding() const { return hiding_; }
  // Present only where occlusion notifications can be switched.
  const std::shared_ptr<CoveredSourceKeeper>& coveredSources() const { return coveredSources_; }
  // The coordinator's ports over the two objects above; null where the object is absent.
  const std::shared_ptr<SourceHidingPort>& hidingPort() const { return hidingPort_; }
  const std::shared_ptr<CoveredSourceKeeping>& coveredSourcesPort() const { return coveredSourcesPort_; }
  // Whether a display is one of the stage's own virtual displays. Any thread.
  bool isOwnVirtualDisplay(desktop::DisplayID display) const;
  // Whether the desktop can make the stage at all.
  bool hasStage() const { return stageAvailable_; }

  const CompositionSwitches& switches() const { return switches_; }

  // The control that brings a pin's source window to the front.
  std::shared_ptr<WindowControl> makeWindowControl() const;

  // Writes the two hiding entries: unsupported without a stage; with one, what the element-tree
  // entry says of Accessibility (missing trust is copied, anything else makes them available).
  // No other entry changes.
  void applyBuildCapabilities(CapabilityTable& table) const;
  // The shell's stored table after its element-tree entry follows the live Accessibility trust
  // (re-deriving the hiding entries when it changed); the screen-recording entry stays as it is.
  CapabilityTable pinCapabilities(CapabilityTable& stored) const;

 private:
  Composition(runtime::Env& env, const DesktopInterfaces& desktop, CompositionSwitches switches);

  void buildElementTree(const DebugLog& debugLog);
  void buildCapture(const DebugLog& debugLog, const EngineLog& log);
  void buildSourceHiding(const EngineDataFolder& dataFolder, std::shared_ptr<HotkeyRegistry> hotkeys,
                         const EngineLog& log);
  void buildCoveredSources(const EngineDataFolder& dataFolder, const EngineLog& log);

  runtime::Env& env_;
  DesktopInterfaces desktop_;
  CompositionSwitches switches_;
  bool stageAvailable_;
  foundation::SystemProcessRunner processRunner_;
  AXWindowNumber windowNumbers_;
  AppInfoCache appInfo_;
  WindowOcclusion occlusion_;
  std::shared_ptr<WindowServerDirectory> windows_;
  std::shared_ptr<ScreenCaptureProvider> provider_;
  EngineServices services_;
  std::shared_ptr<SourceHidingManager> hiding_;
  std::shared_ptr<CoveredSourceKeeper> coveredSources_;
  std::shared_ptr<SourceHidingPort> hidingPort_;
  std::shared_ptr<CoveredSourceKeeping> coveredSourcesPort_;
};

}  // namespace zelvora
