// ManagerRows: the manager's pin rows, in list order: the pins of named decks first, deck by deck
// in the decks' order, then every other pin (no deck, an anonymous deck or one not found); within
// each group the pin order stays. Each row carries the pin's list status (none for a frozen pin; a
// pin with no reported state counts as binding), whether its source is hidden (never for a frozen
// pin) and its thumbnail. Pure; main actor for the thumbnails it reads.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "PinCore/PinDeck.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinUI/PinRow.hpp"

namespace zelvora {

struct ManagerRowInputs {
  const std::vector<PinSpec>& specs;  // in pin order
  const std::vector<PinDeck>& decks;  // in the coordinator's order
  const std::set<PinID>& hiddenSources;
  const std::map<PinID, PinState>& states;
  std::function<ImageRef(const PinID&)> thumbnail;
};

std::vector<PinRow> managerRows(const ManagerRowInputs& inputs);

}  // namespace zelvora
