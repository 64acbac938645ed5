// DeckMenu: the deck entries of menus. cardItems gives the two entries a pin's card menu carries
// (join, create or leave a deck; dock the deck, or keep a docked deck where it is), which send
// their choice as a PinAction; stateTitle names a deck's mode for summaries. Built on demand from
// the values passed in; nothing outlives the menu. Main actor only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinUI/DeckMenuContext.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinMenuEntry.hpp"
#include "Platform/UI/Model/Menu.hpp"

namespace zelvora {

// "deck.state.pinned", "deck.state.docked" or "deck.state.hidden" for the mode's case.
std::string stateTitle(const DeckMode& mode, const L10n& l10n);

struct DeckMenu {
  DeckMenu() = delete;

  // Exactly two items, in this order: a submenu item ("deck.menu.inDeck" with the deck's name for
  // a pin in a named deck, else "deck.menu.join") listing the decks to join (the pin's own on, each
  // with its summary as tooltip), a separator when there are decks, "deck.menu.new" and, for a pin
  // in a deck, "deck.menu.leave"; then "deck.menu.pinHere" when the pin's deck is docked, else the
  // dock item ("deck.menu.dockDeck" with a named deck's name, else "deck.menu.dock").
  static std::vector<std::shared_ptr<ui::MenuItem>> cardItems(const DeckMenuContext& context,
                                                              const PinActionSink& perform, const L10n& l10n);
};

}  // namespace zelvora
