// DeckSectionHeader: the head of one deck's section in the manager's pin list: the deck's name (or
// "deck.manager.otherPins" for the pins in no listed deck) with the section's count, and for a deck
// a menu of its three modes titled by its state, its hotkey, and a menu of rename, hotkey and
// dissolve; every choice goes out as a deck command. It takes dropped pin identifiers (the text a
// dragged row carries): a pin from another deck, or from none, moves into this deck, or out of its
// deck on the header without one. It is highlighted while a drag is over it. Node builder; main
// actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct DeckSectionHeader {
  // Identities of the parts inside a header, for painters and tests.
  static constexpr const char* titleId = "deckHeader.title";
  static constexpr const char* countId = "deckHeader.count";
  static constexpr const char* modeMenuId = "deckHeader.modeMenu";
  static constexpr const char* hotkeyId = "deckHeader.hotkey";
  static constexpr const char* commandMenuId = "deckHeader.commandMenu";

  struct ModeEntry {
    DeckMode mode;
    std::string title;
    friend bool operator==(const ModeEntry&, const ModeEntry&) = default;
  };

  const ManagerModel& model;
  // None for the section of pins in no listed deck.
  std::optional<PinDeck> deck;
  std::int64_t count = 0;
  // Whether a drag of pins is over the header now, and where it hears that change.
  bool isTargeted = false;
  std::function<void(bool)> onTargeted = {};
  const L10n& l10n;

  // Docked (at the deck's placement, else its last docked one, else the right edge at 0.35),
  // pinned, hidden: always these three, in this order.
  static std::vector<ModeEntry> modes(const PinDeck& deck, const L10n& l10n);
  // The mode menu: one item a mode entry, the one of the deck's mode kind checked.
  std::shared_ptr<ui::Menu> modeMenu() const;
  // "deck.rename", "deck.hotkey", a separator, "deck.dissolve".
  std::shared_ptr<ui::Menu> commandMenu() const;
  // A dropped text: moves the pin it names into this header's deck unless it is there already.
  // Always taken, also when it names no pin.
  bool takeDrop(const std::string& text) const;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
