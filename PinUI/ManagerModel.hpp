// ManagerModel: the one observable state behind the manager window: the page, the pin rows and
// decks, the selection and rename target, the all-hidden flag, the capability table, the settings
// values and the callbacks. Reading a property inside an observation scope registers the reader;
// every write of an observed property notifies its readers once, also when the value is equal.
// The views write only the page, the selection and the rename target. Main actor.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "PinCore/Capability.hpp"
#include "PinCore/PinDeck.hpp"
#include "PinCore/PinID.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/ManagerActions.hpp"
#include "PinUI/ManagerPage.hpp"
#include "PinUI/ManagerSettings.hpp"
#include "PinUI/PinListSection.hpp"
#include "PinUI/PinRow.hpp"
#include "Platform/UI/Model/Observation.hpp"

namespace zelvora {

class ManagerModel {
 public:
  // The pins page, no rows, decks, selection or rename, an empty capability table, default
  // settings (their texts from `l10n`) and callbacks that do nothing.
  ManagerModel(ui::ObservationCenter& observation, const L10n& l10n);
  ManagerModel(const ManagerModel&) = delete;
  ManagerModel& operator=(const ManagerModel&) = delete;

  ManagerPage page() const { return page_.get(); }
  void setPage(ManagerPage page) { page_.set(page); }

  // One row per pin, in list order. Every write (also an in-place change) then rewrites the
  // selection through PinListSelection::reconcile, notifying its readers even when it stays, and
  // ends a rename whose pin is no longer listed.
  const std::vector<PinRow>& rows() const { return rows_.get(); }
  void setRows(std::vector<PinRow> rows) { rows_.set(std::move(rows)); }
  template <class Change>
  void modifyRows(Change change) {
    rows_.modify(std::move(change));
  }

  // After a write of the rows, one of them, or none when there are none.
  const std::optional<PinID>& selectedPinID() const { return selectedPinID_.get(); }
  void setSelectedPinID(std::optional<PinID> id) { selectedPinID_.set(std::move(id)); }

  bool pinsHidden() const { return pinsHidden_.get(); }
  void setPinsHidden(bool hidden) { pinsHidden_.set(hidden); }

  const std::vector<PinDeck>& decks() const { return decks_.get(); }
  void setDecks(std::vector<PinDeck> decks) { decks_.set(std::move(decks)); }

  const CapabilityTable& pinCapabilities() const { return pinCapabilities_.get(); }
  void setPinCapabilities(CapabilityTable table) { pinCapabilities_.set(std::move(table)); }

  // Change one field at a time through modifySettings: each change is one notification of every
  // reader of the settings.
  const ManagerSettings& settings() const { return settings_.get(); }
  void setSettings(ManagerSettings settings) { settings_.set(std::move(settings)); }
  template <class Change>
  void modifySettings(Change change) {
    settings_.modify(std::move(change));
  }

  // Not observed: replacing the callbacks notifies nobody.
  const ManagerActions& actions() const { return actions_; }
  void setActions(ManagerActions actions) { actions_ = std::move(actions); }

  // The pin whose title is being edited in place; at most one.
  const std::optional<PinID>& renaming() const { return renaming_.get(); }
  void setRenaming(std::optional<PinID> id) { renaming_.set(std::move(id)); }

  // The list's sections: one per named deck (also without members), in deck order, then the rows
  // in no named deck; just that last section, possibly empty, when there is no named deck.
  // Computed on every read; reads the decks and the rows.
  std::vector<PinListSection> sections() const;

  // The selected row, else the first row, else none. Never writes the selection.
  std::optional<PinRow> selectedRow() const;

  // Whether the row's pin belongs to an anonymous deck docked at a screen edge.
  bool isDockedAlone(const PinRow& row) const;

  // Moves the selection `offset` rows down (up when negative), stopping at either end.
  void selectNeighbor(std::int64_t offset);

 private:
  void rowsDidChange(const std::vector<PinRow>& rows);

  ui::Observed<ManagerPage> page_;
  ui::Observed<std::optional<PinID>> selectedPinID_;
  ui::Observed<std::optional<PinID>> renaming_;
  ui::Observed<std::vector<PinRow>> rows_;  // after the two it rewrites
  ui::Observed<bool> pinsHidden_;
  ui::Observed<std::vector<PinDeck>> decks_;
  ui::Observed<CapabilityTable> pinCapabilities_;
  ui::Observed<ManagerSettings> settings_;
  ManagerActions actions_;
  std::vector<PinID> rowIDs_;  // the identifiers of the rows as last written
};

}  // namespace zelvora
