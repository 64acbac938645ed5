// ManagerSettings: everything the manager's settings pages show, as one plain value the
// application fills and keeps current (the browser-extension rows also come from the extension
// controller). It has no equality: a page cannot tell which field changed. Main actor.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/Capability.hpp"
#include "PinCore/DisplaySpec.hpp"
#include "PinCore/Hotkey.hpp"
#include "PinCore/NewPinDefaults.hpp"
#include "PinCore/WebCardAutoSleepPolicy.hpp"
#include "PinUI/AppLanguage.hpp"
#include "PinUI/ChromeExtensionRow.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/LaunchAtLoginState.hpp"
#include "PinUI/SelectionKeys.hpp"

namespace zelvora {

struct ManagerSettings {
  // The defaults a page shows until the application has filled the fields; the one extension row
  // says "not installed" in `l10n`'s current language.
  explicit ManagerSettings(const L10n& l10n);

  bool hidePinsInScreenshots = false;
  bool defaultKeepOnTop = NewPinDefaults{}.keepOnTop;
  Opacity defaultOpacity = NewPinDefaults{}.opacity;
  std::optional<LaunchAtLoginState> launchAtLogin;  // none until read
  std::optional<std::string> launchAtLoginError;    // why unavailable, or why the last change failed
  std::optional<Hotkey> startPickingHotkey = Hotkey::startPicking;
  std::optional<Hotkey> toggleAllPinsHotkey;
  std::optional<SelectionKeys> selectionKeys;  // none until the picker supplies them
  bool canRecordHotkeys = false;
  AppLanguage appLanguage = AppLanguage::system;
  bool deckPopsOnChange = true;
  WebCardAutoSleepPolicy webCardAutoSleep = WebCardAutoSleepPolicy::defaultPolicy();
  bool canTakeOverSystemHiding = true;
  bool takeOverSystemHiding = true;
  bool canKeepCoveredSourcesDrawing = true;
  bool keepCoveredSourcesDrawing = true;
  bool canConfigureVirtualDisplay = false;
  bool virtualDisplayRetina = false;
  std::int64_t hiddenSourceCount = 0;
  bool chromeExtensionConnected = false;
  std::vector<ChromeExtensionRow> chromeExtensionRows;
  std::map<Permission, bool> permissions;
  std::string versionString;
  bool canExportLogs = false;
  std::optional<bool> automaticallyChecksForUpdates;  // none when there is no updater
};

}  // namespace zelvora
