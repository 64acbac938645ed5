// ManagerSidebarView: the manager's list of pages: the Pins row with the number of all pins (also
// 0), then the "manager.settingsHeader" section with the six settings pages. A row draws its
// selection from the model's page and writes the page when chosen, the only navigation state there
// is. Node builder read inside the sidebar's declarative host; main actor only.
#pragma once

#include <string>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/PinInteraction.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

struct ManagerSidebarView {
  static constexpr const char* settingsHeaderId = "manager.sidebar.settingsHeader";

  ManagerModel& model;
  const L10n& l10n;
  const PinInteractionStates& interactions;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

  // The id of a page's whole row (the selection highlight's width); its content inside carries
  // PinSidebarRow::rowId.
  static std::string rowId(ManagerPage page);
  // The system symbol a page's row shows.
  static std::string symbol(ManagerPage page);
};

}  // namespace zelvora
