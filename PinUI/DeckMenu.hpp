// DeckMenu: the deck entries of menus. menu is a deck's context menu (its three modes, then, for a
// named deck, rename, hotkey and dissolve), which sends its choice as a DeckCommand; cardItems gives the two entries a pin's card menu carries
// (join, create or leave a deck; dock the deck, or keep a docked deck where it is), which send
// their choice as a PinAction; stateTitle names a deck's mode for summaries. Built on demand from
// the values passed in; nothing outlives the menu. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinCore/Hotkey.hpp"
#include "PinUI/DeckCommand.hpp"
#include "PinUI/DeckMenuContext.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinMenuEntry.hpp"
#include "Platform/UI/Model/Menu.hpp"

namespace zelvora {

// "deck.state.pinned", "deck.state.docked" or "deck.state.hidden" for the mode's case.
std::string stateTitle(const DeckMode& mode, const L10n& l10n);

// Where a "deck.mode.docked" choice docks the deck: where it is docked now, else where it was last
// docked, else the right edge at 0.35. Taken as stored, never clamped.
DockPlacement dockedItemPlacement(const PinDeck& deck);

// 0 for pinned, 1 for docked, 2 for hidden: two modes of the same case share it, wherever docked.
int kind(const DeckMode& mode);

// The menu's modifier marks of a hotkey's modifiers (command, option, control, shift), each on its
// own.
std::uint32_t menuModifierMask(Hotkey::Modifiers modifiers);

// Shows the hotkey beside the item when it has a menu key equivalent; leaves the item as it is
// otherwise.
void showKeyEquivalent(ui::MenuItem& item, const std::optional<Hotkey>& hotkey);

using DeckCommandSink = std::function<void(const DeckCommand&)>;

struct DeckMenu {
  DeckMenu() = delete;

  // The deck's context menu, no automatic enabling: "deck.mode.docked", "deck.mode.pinned" and
  // "deck.mode.hidden" (the one of the deck's mode kind on); for a named deck then a separator,
  // "deck.rename", "deck.hotkey" (with the deck hotkey's key equivalent), a separator and
  // "deck.dissolve". The docked item sends the deck's placement, else the last collapsed one,
  // else the right edge at 0.35.
  static std::shared_ptr<ui::Menu> menu(const PinDeck& deck, const DeckCommandSink& perform, const L10n& l10n);

  // Exactly two items, in this order: a submenu item ("deck.menu.inDeck" with the deck's name for
  // a pin in a named deck, else "deck.menu.join") listing the decks to join (the pin's own on, each
  // with its summary as tooltip), a separator when there are decks, "deck.menu.new" and, for a pin
  // in a deck, "deck.menu.leave"; then "deck.menu.pinHere" when the pin's deck is docked, else the
  // dock item ("deck.menu.dockDeck" with a named deck's name, else "deck.menu.dock").
  static std::vector<std::shared_ptr<ui::MenuItem>> cardItems(const DeckMenuContext& context,
                                                              const PinActionSink& perform, const L10n& l10n);
};

}  // namespace zelvora
