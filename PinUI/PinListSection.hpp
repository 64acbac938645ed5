// PinListSection: the rows of one named deck in the manager's list, or the rows in no named deck.
// Plain value; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinUI/PinRow.hpp"

namespace zelvora {

struct PinListSection {
  std::optional<PinDeck> deck;  // none for the rows in no named deck
  std::vector<PinRow> rows;

  // "other" for the section without a deck, else the deck identifier's upper-case text.
  std::string id() const { return deck ? deck->id.description() : std::string("other"); }
};

}  // namespace zelvora
