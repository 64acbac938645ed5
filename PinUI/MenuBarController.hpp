// MenuBarController: the application's status item and its menu, the permanent way in: start
// picking, hide or show all pins, jump to a pin or a deck, open the manager and the settings, quit.
// It keeps no model of its own: at every opening it throws the old items away and builds the menu
// again from what its providers answer (each read once), and every choice leaves through a callback
// read at the moment of the choice. Its owner sets the callbacks and providers right after making
// it; unset ones give their neutral value, and an item whose callback is unset does nothing. Items
// hold the controller weakly. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PinCore/Capability.hpp"
#include "PinCore/Hotkey.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class MenuBarController : public std::enable_shared_from_this<MenuBarController> {
 public:
  // A pin as the menu lists it.
  struct Pin {
    PinSpec spec;
    PinState state;
  };
  // A deck as the menu lists it: its member count and the colour of its dot.
  struct Deck {
    PinDeck deck;
    std::int64_t count = 0;
    StatusIndicator indicator = StatusIndicator::neutral;
  };

  // Makes the status item with the "pin" symbol and its empty menu, rebuilt at every opening.
  // `frozenTimeZone` names the zone of the frozen-at times ("UTC"); empty means the system's.
  static std::shared_ptr<MenuBarController> make(ui::UiContext& ui, L10n& l10n, std::string_view frozenTimeZone = {});
  MenuBarController(const MenuBarController&) = delete;
  MenuBarController& operator=(const MenuBarController&) = delete;

  std::function<void()> onStartPicking;
  std::function<void()> onToggleAllPins;
  std::function<void()> onDisableAllClickThrough;
  std::function<void(const PinID&)> onSelectPin;
  std::function<void()> onToggleHidePinsInScreenshots;
  std::function<void()> onOpenManager;
  std::function<void()> onOpenSettings;
  // When unset at an opening, the menu has no check-for-updates item.
  std::function<void()> onCheckForUpdates;
  // The quit item asks the application to end through this; the shell decides when its loop ends.
  std::function<void()> onQuit;

  // Every pin with its runtime state, in menu order.
  std::function<std::vector<Pin>()> pinsProvider;
  // The decks to list, in menu order.
  std::function<std::vector<Deck>()> decksProvider;
  // The submenu of a deck's item.
  std::function<std::shared_ptr<ui::Menu>(const PinDeck&)> deckMenuProvider;
  std::function<CapabilityTable()> pinCapabilitiesProvider;
  // True while all pins are hidden.
  std::function<bool()> pinsHiddenProvider;
  std::function<bool()> hidePinsInScreenshotsProvider;
  // Whether any pin lets clicks through; when unset, the pins' own display settings decide.
  std::function<bool()> hasClickThroughPinsProvider;
  std::function<std::optional<Hotkey>()> startPickingHotkeyProvider;

  const std::shared_ptr<ui::StatusItem>& statusItem() const { return item_; }
  const std::shared_ptr<ui::Menu>& menu() const { return menu_; }

  // The status symbol: "pin.fill" while the picker is active, "pin" otherwise.
  void setPicking(bool picking);

  // Builds the menu again from the providers; runs just before the menu opens.
  void menuNeedsUpdate(ui::Menu& menu);

  // Asks whether to remove all website data; true only when the user chose the clear button.
  static bool confirmClearWebData(ui::UiContext& ui, const L10n& l10n);

 private:
  struct Passkey {};

 public:
  MenuBarController(Passkey, ui::UiContext& ui, L10n& l10n, std::string_view frozenTimeZone);

 private:
  // A menu item that runs `call` on the controller when chosen, as long as the controller lives.
  std::shared_ptr<ui::MenuItem> makeItem(std::string title, std::function<void(MenuBarController&)> call);
  // The item that calls `callback` (read when chosen).
  std::shared_ptr<ui::MenuItem> makeItem(std::string title, std::function<void()> MenuBarController::*callback);
  void setSymbol(const char* name);

  void addStartPicking(ui::Menu& menu);
  void addDecks(ui::Menu& menu, const std::vector<Deck>& decks);
  void addPins(ui::Menu& menu, const std::vector<Pin>& pins, const std::vector<Deck>& decks);
  std::shared_ptr<ui::MenuItem> deckItem(const Deck& entry, bool subtitles);
  std::shared_ptr<ui::MenuItem> pinItem(const Pin& entry, const CapabilityTable& capabilities);
  void addFooter(ui::Menu& menu);

  ui::UiContext& ui_;
  L10n& l10n_;
  std::unique_ptr<FrozenTimeFormat> frozenTimes_;
  std::shared_ptr<ui::StatusItem> item_;
  std::shared_ptr<ui::Menu> menu_;
};

}  // namespace zelvora
