// PinDetailActionBar: the row of commands under the pin detail's header: for a live pin show it
// (the one primary button), bring its source forward or open a web pin's page, repick or reload,
// and freeze; for a frozen pin unfreeze (then the only primary button), show, refresh the still,
// copy it and, for a web pin, open its page; always last, the destructive close button at the
// trailing end, on a row of its own when the pane is too narrow for one row. Commands that the
// pin window's menu also offers take their titles and actions from the same menu entries. Every
// command goes out through the model's callbacks with the pin's identifier. Node builder; main
// actor only.
#pragma once

#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct PinDetailActionBar {
  static constexpr const char* closeId = "detail.closePin";
  // Ids of the two arrangements, for tests.
  static constexpr const char* oneRowId = "detail.actions.oneRow";
  static constexpr const char* twoRowsId = "detail.actions.twoRows";

  const ManagerModel& model;
  const PinSpec& spec;
  const L10n& l10n;
  const PinInteractionStates& interactions;

  // The buttons before the close button, left to right; each carries its title as its id.
  std::vector<ui::ViewNode> primaryActionButtons(const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode closeButton(const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
