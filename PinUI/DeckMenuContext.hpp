// DeckMenuContext: what a pin's card menu knows about decks: the deck that holds the pin and the
// decks it may join, each with its number of members. The application shell makes it; the pin
// window and the card menu only pass it on. Plain value; main executor.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "PinCore/PinDeck.hpp"

namespace zelvora {

struct DeckMenuContext {
  struct Offer {
    PinDeck deck;
    std::int64_t count = 0;  // member pins

    friend bool operator==(const Offer&, const Offer&) = default;
  };

  DeckMenuContext(std::optional<PinDeck> current, std::vector<Offer> decks)
      : current(std::move(current)), decks(std::move(decks)) {}

  // The deck that contains the pin; none when the pin is in no deck.
  std::optional<PinDeck> current;
  // The decks offered for joining, in display order (the application gives the named ones, in
  // its deck order).
  std::vector<Offer> decks;

  friend bool operator==(const DeckMenuContext&, const DeckMenuContext&) = default;
};

}  // namespace zelvora
