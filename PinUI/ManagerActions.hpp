// ManagerActions: the callbacks through which every decision of the manager leaves it. The views
// call one; the application does the work and writes the outcome back into the manager model. A
// fresh value does nothing (the three hotkey setters answer no error). Main actor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "PinCore/Capability.hpp"
#include "PinCore/DisplaySpec.hpp"
#include "PinCore/Hotkey.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinID.hpp"
#include "PinUI/AppLanguage.hpp"
#include "PinUI/ChromeExtensionRow.hpp"

namespace zelvora {

// A pin's command (PinUI/PinAction.hpp) and a deck's command (the deck interface's own). The
// callbacks below only pass them on.
class PinAction;
class DeckCommand;

struct ManagerActions {
  // An error text to show beside the control, or none when the change was made.
  using HotkeyResult = std::optional<std::string>;

  std::function<void(PinID)> showPin = [](PinID) {};
  std::function<void(PinID)> showSource = [](PinID) {};
  std::function<void(PinID, const PinAction&)> perform = [](PinID, const PinAction&) {};
  std::function<void(PinID, const std::string&)> rename = [](PinID, const std::string&) {};
  std::function<void()> toggleAllPins = [] {};
  std::function<void()> startPicking = [] {};
  std::function<void(bool)> setHidePinsInScreenshots = [](bool) {};
  std::function<void(bool)> setDefaultKeepOnTop = [](bool) {};
  std::function<void(Opacity)> setDefaultOpacity = [](Opacity) {};
  std::function<void(bool)> setLaunchAtLogin = [](bool) {};
  std::function<void(AppLanguage)> setAppLanguage = [](AppLanguage) {};
  std::function<void(bool)> setDeckPopsOnChange = [](bool) {};
  std::function<void(bool)> setWebCardAutoSleepEnabled = [](bool) {};
  std::function<void(std::int64_t)> setWebCardAutoSleepMinutes = [](std::int64_t) {};
  std::function<void()> openLoginItemsSettings = [] {};
  std::function<HotkeyResult(std::optional<Hotkey>)> setStartPickingHotkey = [](std::optional<Hotkey>) {
    return HotkeyResult();
  };
  std::function<HotkeyResult(std::optional<Hotkey>)> setToggleAllPinsHotkey = [](std::optional<Hotkey>) {
    return HotkeyResult();
  };
  std::function<void(bool)> setTakeOverSystemHiding = [](bool) {};
  std::function<void(bool)> setKeepCoveredSourcesDrawing = [](bool) {};
  std::function<void(bool)> setVirtualDisplayRetina = [](bool) {};
  std::function<void()> restoreAllHiddenSources = [] {};
  std::function<void()> clearWebData = [] {};  // after the user confirmed
  std::function<void(const ChromeExtensionRowAction&)> performChromeExtensionAction =
      [](const ChromeExtensionRowAction&) {};
  std::function<void()> refreshBrowserExtensionState = [] {};
  std::function<void(Permission)> openPermissionSettings = [](Permission) {};
  std::function<void()> refreshSystemState = [] {};
  std::function<void()> exportLogs = [] {};
  std::function<void()> checkForUpdates = [] {};
  std::function<void(bool)> setAutomaticallyChecksForUpdates = [](bool) {};
  std::function<void(PinDeckID, const DeckCommand&)> deckCommand = [](PinDeckID, const DeckCommand&) {};
  std::function<HotkeyResult(PinDeckID, std::optional<Hotkey>)> setDeckHotkey = [](PinDeckID, std::optional<Hotkey>) {
    return HotkeyResult();
  };
  std::function<void(PinID, std::optional<PinDeckID>)> moveToDeck = [](PinID, std::optional<PinDeckID>) {};
  std::function<void(PinID)> createDeck = [](PinID) {};
};

}  // namespace zelvora
