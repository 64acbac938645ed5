#include "PinUI/ManagerModel.hpp"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "PinUI/PinListSelection.hpp"

namespace zelvora {
namespace {

std::vector<PinID> identifiers(const std::vector<PinRow>& rows) {
  std::vector<PinID> ids;
  ids.reserve(rows.size());
  for (const PinRow& row : rows) ids.push_back(row.id());
  return ids;
}

}  // namespace

ManagerModel::ManagerModel(ui::ObservationCenter& observation, const L10n& l10n)
    : page_(observation, ManagerPage::pins),
      selectedPinID_(observation, std::nullopt),
      renaming_(observation, std::nullopt),
      rows_(observation, {}, [this](std::vector<PinRow>& rows) { rowsDidChange(rows); }),
      pinsHidden_(observation, false),
      decks_(observation, {}),
      pinCapabilities_(observation, CapabilityTable()),
      settings_(observation, ManagerSettings(l10n)) {}

void ManagerModel::rowsDidChange(const std::vector<PinRow>& rows) {
  std::vector<PinID> previousIDs = std::exchange(rowIDs_, identifiers(rows));
  // Written every time, so that the selection's readers hear of every change of the rows.
  selectedPinID_.set(PinListSelection::reconcile(selectedPinID_.get(), previousIDs, rowIDs_));
  const std::optional<PinID>& renamed = renaming_.get();
  if (renamed && std::find(rowIDs_.begin(), rowIDs_.end(), *renamed) == rowIDs_.end()) renaming_.set(std::nullopt);
}

std::vector<PinListSection> ManagerModel::sections() const {
  const std::vector<PinDeck>& allDecks = decks_.get();
  const std::vector<PinRow>& allRows = rows_.get();

  std::vector<PinListSection> result;
  std::set<PinDeckID> namedDecks;
  for (const PinDeck& deck : allDecks) {
    if (deck.isAnonymous()) continue;
    namedDecks.insert(deck.id);
    PinListSection deckSection{deck, {}};
    std::copy_if(allRows.begin(), allRows.end(), std::back_inserter(deckSection.rows),
                 [&deck](const PinRow& row) { return row.spec.deckID == deck.id; });
    result.push_back(std::move(deckSection));
  }

  PinListSection other{std::nullopt, {}};
  for (const PinRow& row : allRows) {
    if (!row.spec.deckID || !namedDecks.contains(*row.spec.deckID)) other.rows.push_back(row);
  }
  if (!other.rows.empty() || result.empty()) result.push_back(std::move(other));
  return result;
}

std::optional<PinRow> ManagerModel::selectedRow() const {
  const std::optional<PinID>& selected = selectedPinID_.get();
  const std::vector<PinRow>& allRows = rows_.get();
  if (selected) {
    const auto found = std::find_if(allRows.begin(), allRows.end(), [&](const PinRow& row) { return row.id() == *selected; });
    if (found != allRows.end()) return *found;
  }
  if (allRows.empty()) return std::nullopt;
  return allRows.front();
}

bool ManagerModel::isDockedAlone(const PinRow& row) const {
  if (!row.spec.deckID) return false;
  const std::vector<PinDeck>& allDecks = decks_.get();
  const auto deck = std::find_if(allDecks.begin(), allDecks.end(), [&](const PinDeck& candidate) {
    return candidate.id == *row.spec.deckID;
  });
  return deck != allDecks.end() && deck->isAnonymous() && deck->mode.isDocked();
}

void ManagerModel::selectNeighbor(std::int64_t offset) {
  selectedPinID_.set(PinListSelection::neighbor(selectedPinID_.get(), rowIDs_, offset));
}

}  // namespace zelvora
