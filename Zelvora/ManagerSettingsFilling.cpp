#include "Zelvora/ManagerSettingsFilling.hpp"

namespace zelvora {

void fillConfiguredSettings(ManagerSettings& settings, const ConfiguredSettings& configured) {
  settings.hidePinsInScreenshots = configured.hidePinsInScreenshots;
  settings.defaultKeepOnTop = configured.newPinDefaults.keepOnTop;
  settings.defaultOpacity = configured.newPinDefaults.opacity;
  settings.startPickingHotkey = configured.startPickingHotkey;
  settings.toggleAllPinsHotkey = configured.toggleAllPinsHotkey;
  settings.canRecordHotkeys = true;
  settings.selectionKeys = configured.selectionKeys;
  settings.takeOverSystemHiding = configured.takeOverSystemHiding;
  settings.canKeepCoveredSourcesDrawing = configured.keepCoveredSourcesDrawing.has_value();
  settings.keepCoveredSourcesDrawing = configured.keepCoveredSourcesDrawing.value_or(false);
  settings.virtualDisplayRetina = configured.virtualDisplayRetina;
  settings.hiddenSourceCount = configured.hiddenSourceCount;
  settings.appLanguage = configured.appLanguage;
  settings.webCardAutoSleep = configured.webCardAutoSleep;
  settings.versionString = configured.versionString;
  settings.canExportLogs = true;
  settings.automaticallyChecksForUpdates = configured.automaticallyChecksForUpdates;
}

bool offersHidingSettings(const CapabilityStatus& takeOverSystemHiding, bool hasSourceHiding) {
  if (!hasSourceHiding) return false;
  const auto reason = takeOverSystemHiding.unavailableReason();
  if (!reason) return true;
  return reason->kind() != UnavailableReason::Kind::systemUnsupported &&
         reason->kind() != UnavailableReason::Kind::notIncludedInThisBuild;
}

void fillSystemState(ManagerSettings& settings, const SystemState& state) {
  settings.appLanguage = state.appLanguage;
  settings.permissions = {{Permission::screenRecording, state.screenRecording},
                          {Permission::accessibility, state.accessibility}};
  const bool offered = offersHidingSettings(state.takeOverSystemHiding, state.hasSourceHiding);
  settings.canTakeOverSystemHiding = offered;
  settings.canConfigureVirtualDisplay = offered;
  if (state.loginItem) {
    settings.launchAtLogin = state.loginItem->state;
    if (state.loginItem->state == LaunchAtLoginState::unavailable) {
      settings.launchAtLoginError = state.loginItem->unavailableReason;
    }
  }
}

}  // namespace zelvora
