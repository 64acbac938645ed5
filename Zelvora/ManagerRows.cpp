#include "Zelvora/ManagerRows.hpp"

#include <algorithm>
#include <cstddef>

namespace zelvora {

namespace {

// The group number of every named deck: its place among the named decks.
std::map<PinDeckID, std::size_t> namedDeckGroups(const std::vector<PinDeck>& decks) {
  std::map<PinDeckID, std::size_t> groups;
  for (const auto& deck : decks) {
    if (!deck.isAnonymous()) groups.emplace(deck.id, groups.size());
  }
  return groups;
}

}  // namespace

std::vector<PinRow> managerRows(const ManagerRowInputs& inputs) {
  const auto groups = namedDeckGroups(inputs.decks);
  auto groupOf = [&](const PinSpec& spec) {
    if (!spec.deckID) return groups.size();
    const auto found = groups.find(*spec.deckID);
    return found == groups.end() ? groups.size() : found->second;
  };
  std::vector<const PinSpec*> ordered;
  ordered.reserve(inputs.specs.size());
  for (const auto& spec : inputs.specs) ordered.push_back(&spec);
  std::ranges::stable_sort(ordered, {}, [&](const PinSpec* spec) { return groupOf(*spec); });

  std::vector<PinRow> rows;
  rows.reserve(ordered.size());
  for (const PinSpec* spec : ordered) {
    std::optional<PinListStatus> status;
    if (!spec->isFrozen()) {
      const auto known = inputs.states.find(spec->id);
      status = PinListStatus::of(known == inputs.states.end() ? PinState::binding : known->second);
    }
    const bool sourceHidden = !spec->isFrozen() && inputs.hiddenSources.contains(spec->id);
    rows.emplace_back(*spec, sourceHidden, status, inputs.thumbnail ? inputs.thumbnail(spec->id) : nullptr);
  }
  return rows;
}

}  // namespace zelvora
