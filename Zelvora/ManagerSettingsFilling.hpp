// ManagerSettingsFilling: what the shell writes into the manager's settings from its own parts,
// once when the manager is configured and again at every refresh of the system state. Only facts
// of the running system go in (what the preferences and hotkeys hold, which hiding parts the
// composition has, the permissions as the desktop answers them), so the settings pages show what
// this system offers and leave the rest out. Plain functions over plain values; main actor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PinCore/Capability.hpp"
#include "PinCore/Hotkey.hpp"
#include "PinCore/NewPinDefaults.hpp"
#include "PinCore/WebCardAutoSleepPolicy.hpp"
#include "PinUI/AppLanguage.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerSettings.hpp"
#include "PinUI/SelectionKeys.hpp"

namespace zelvora {

// What the shell holds when it configures the manager.
struct ConfiguredSettings {
  bool hidePinsInScreenshots = false;
  NewPinDefaults newPinDefaults{};
  std::optional<Hotkey> startPickingHotkey{};
  std::optional<Hotkey> toggleAllPinsHotkey{};
  std::optional<SelectionKeys> selectionKeys{};
  bool takeOverSystemHiding = false;
  // The covered-source keeper's switch; none where the composition has no keeper (as on X11).
  std::optional<bool> keepCoveredSourcesDrawing{};
  bool virtualDisplayRetina = false;
  std::int64_t hiddenSourceCount = 0;
  AppLanguage appLanguage = AppLanguage::system;
  WebCardAutoSleepPolicy webCardAutoSleep = WebCardAutoSleepPolicy::defaultPolicy();
  // The version text (AppVersion::versionString).
  std::string versionString{};
  // The updater's automatic check; none without an updater (there is none on Linux).
  std::optional<bool> automaticallyChecksForUpdates{};
};

// Writes every configured field; hotkeys can always be recorded and logs always exported.
void fillConfiguredSettings(ManagerSettings& settings, const ConfiguredSettings& configured);

// The login item's status as read at a refresh.
struct LoginItemReading {
  LaunchAtLoginState state = LaunchAtLoginState::unavailable;
  // Why it is unavailable; only read for an unavailable login item.
  std::string unavailableReason{};
};

// The state of the system as the shell reads it at a refresh.
struct SystemState {
  AppLanguage appLanguage = AppLanguage::system;
  bool screenRecording = false;
  // Trusted and in effect.
  bool accessibility = false;
  // The take-over-hiding entry of the capabilities offered to the interface.
  CapabilityStatus takeOverSystemHiding = CapabilityStatus::unavailable(UnavailableReason::notProbed());
  bool hasSourceHiding = false;
  // None where the login item is not read.
  std::optional<LoginItemReading> loginItem{};
};

// Whether the hiding settings (taking over the system's hiding, the stage's resolution) are
// offered: only with a source-hiding manager, and unless this system or build lacks the feature. A
// missing permission still offers them: granting it makes them work.
bool offersHidingSettings(const CapabilityStatus& takeOverSystemHiding, bool hasSourceHiding);

// Writes the language, exactly the two permissions, whether the hiding settings are offered, and
// the login item when it was read: an unavailable one shows its reason as the error, any other
// state keeps the error of the last failed change.
void fillSystemState(ManagerSettings& settings, const SystemState& state);

}  // namespace zelvora
